// Sprite frames (named rectangles of a texture) and the cache that loads them
// from atlas descriptions.
//
// Atlas description: a property list whose root dictionary holds
//
//   frames    dict: frame name -> dict
//               width, height   integers, pixels (required, > 0)
//               x, y            integers, pixels in the texture (default 0)
//               rotated         true/false (default false)
//   metadata  dict (optional)
//               textureFileName the texture, relative to the description's
//                               folder (default: the description's name
//                               with ".png" for its extension)
//
// For example:
//   <plist version="1.0"><dict>
//     <key>frames</key><dict>
//       <key>fruit_1_0.png</key>
//       <dict><key>width</key><integer>70</integer><key>height</key><integer>70</integer></dict>
//     </dict>
//     <key>metadata</key><dict><key>textureFileName</key><string>fruit.pvr.ccz</string></dict>
//   </dict></plist>
//
// The texture itself need not exist (headless): the frames load all the same
// and keep the texture's file name. A frame's original size is its width and
// height, its offset zero.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace eng {

class SpriteFrame : public Object {
public:
    // rect in pixels; points = pixels / content scale factor.
    static SpriteFrame* create(const std::string& textureFileName, const Rect& rectInPixels);
    static SpriteFrame* create(const std::string& textureFileName, const Rect& rectInPixels, bool rotated,
                               const Point& offsetInPixels, const Size& originalSizeInPixels);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Point& offsetInPixels, const Size& originalSizeInPixels);
    bool init() { return true; }
    bool initWith(Texture2D* texture, const std::string& textureFileName, const Rect& rectInPixels,
                  bool rotated, const Point& offsetInPixels, const Size& originalSizeInPixels);

    // The name it is cached under ("" when not cached).
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    const Rect& getRect() const { return rect_; }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    void setRect(const Rect& r);
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Point& getOffsetInPixels() const { return offsetInPixels_; }
    const Size& getOriginalSize() const { return originalSize_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    // Null when the texture file is not on this machine.
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    const std::string& getTextureFileName() const { return textureFileName_; }
    SpriteFrame* clone() const;

private:
    std::string name_;
    Rect rect_, rectInPixels_;
    bool rotated_ = false;
    Point offset_, offsetInPixels_;
    Size originalSize_, originalSizeInPixels_;
    Ref<Texture2D> texture_;
    std::string textureFileName_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the description once; later calls for the same
    // file do nothing. A missing or broken file loads nothing (logged).
    void addSpriteFramesWithFile(const std::string& plist);
    // The frames use this texture (it may be null) instead of the one the
    // description names.
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    bool isLoaded(const std::string& plist) const { return loaded_.count(plist) != 0; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null and one log line when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same without the log line, for code that only asks.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that file loaded (unless another file replaced them).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }
    // Changes whenever a frame is added or removed: caches built from the
    // frames compare it to know they are stale.
    uint64_t generation() const { return generation_; }

private:
    SpriteFrameCache() = default;
    void load(const std::string& plist, Texture2D* texture, const std::string* textureFileName);
    struct Entry {
        Ref<SpriteFrame> frame;
        std::string source;  // the description that added it, "" when added by hand
    };
    std::map<std::string, Entry> frames_;
    std::set<std::string> loaded_;
    uint64_t generation_ = 0;
};

}  // namespace eng
