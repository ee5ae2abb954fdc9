// Images and textures, headless: a texture knows its name and pixel size and
// holds no pixels. The size of an image file comes from its PNG or JPEG
// header; any other existing file (a compressed .pvr.ccz pack) counts as 1 x 1.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/Object.h"
#include "engine/Types.h"

namespace eng {

// An image of a known size. Headless it carries no pixel data.
class Image : public Object {
public:
    static Image* create() { return createObject<Image>(); }
    bool init() { return true; }
    // False (and one log line) when the file is missing.
    bool initWithImageFile(const std::string& name);
    bool initWithSize(int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The resolved path, "" for an image made in memory.
    const std::string& getFilePath() const { return path_; }

private:
    int width_ = 0, height_ = 0;
    std::string path_;
};

class Texture2D : public Object {
public:
    Texture2D() = default;
    bool init() { return true; }
    // Takes the image's size; a null image fails with a log line.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, const std::string& name);
    bool initWithSize(int pixelsWide, int pixelsHigh, const std::string& name);

    // The file name (full path) or the name given to a texture made in memory.
    const std::string& getName() const { return name_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSizeInPixels() const {
        return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    }
    // In points: pixels over the director's content scale factor.
    Size getContentSize() const;

    // Sampling mode, kept as state.
    void setAliasTexParameters() { aliased_ = true; }
    void setAntiAliasTexParameters() { aliased_ = false; }
    bool isAliased() const { return aliased_; }
    bool hasPremultipliedAlpha() const { return true; }

private:
    std::string name_;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    bool aliased_ = false;
};

// Textures by file. A file that is missing gives null and one log line.
//
// Keyed texture packs: the game hands over the key of its encrypted packs
// (whole or as four 32-bit parts); it is kept as state (never logged) for the
// pack reader.
class TextureCache {
public:
    static TextureCache* getInstance();

    Texture2D* addImage(const std::string& fileName);
    // Caches an image made in memory under key; null for a null image.
    Texture2D* addImage(Image* image, const std::string& key);
    // By the name given to addImage (or its full path); null when absent.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    void setTexturePackKey(const std::string& key);
    // index 0 to 3; other indexes are logged and ignored.
    void setTexturePackKeyPart(int index, uint32_t part);
    // The key as given, or the four parts as 32 hex digits once all are set;
    // "" when no key is set.
    std::string getTexturePackKey() const;
    bool hasTexturePackKey() const { return !getTexturePackKey().empty(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;
    std::map<std::string, Ref<Texture2D>> textures_;  // by full path or memory key
    std::string packKey_;
    std::array<uint32_t, 4> keyParts_{};
    unsigned keyPartsSet_ = 0;  // bit i: part i was set
};

}  // namespace eng
