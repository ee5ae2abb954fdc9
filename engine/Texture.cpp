/*
 * Finds the pixel size of image files from their headers and caches one texture per resolved path
 * or memory key. Adding a file resolves its name, looks in the map and, on a miss, passes the size
 * through a temporary Image into a new Texture2D. The cache hands out raw pointers backed by its
 * own Ref, so a caller that keeps a texture across a removal needs its own reference. The cache
 * also stores a pack key, given whole or in four parts; setting either form clears the other.
 */
#include "engine/Texture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

namespace {

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as a plain int
// would not fit. Bytes 00 00 02 80 give 2 * 256 + 128 = 640.
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The upper bound of 65536 per side also keeps the casts to int in readImageSize in range.
bool plausibleSize(uint32_t w, uint32_t h) {
    return w > 0 && h > 0 && w <= 1u << 16 && h <= 1u << 16;
}

// Width and height from a JPEG's start-of-frame segment, walking the segments
// before it; false when none is found in the bytes read.
bool jpegSize(const unsigned char* p, size_t n, uint32_t& w, uint32_t& h) {
    size_t i = 2;  // after the start-of-image marker
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return false;
        const unsigned char marker = p[i + 1];
        // Padding may put several 0xFF bytes before a marker; moving on by one makes the last of
        // them the marker's first byte.
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const size_t length = (size_t(p[i + 2]) << 8) | p[i + 3];
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return false;
        // C4, C8 and CC lie inside the frame range but do not start a frame: they are Huffman
        // tables, a reserved code and arithmetic coding conditions.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                  marker != 0xCC;
        if (startOfFrame) {
            // The frame header is read up to its ninth byte: marker 2, length 2, sample precision
            // 1, height 2, width 2. Height comes before width.
            if (i + 9 > n) return false;
            h = (uint32_t(p[i + 5]) << 8) | p[i + 6];
            w = (uint32_t(p[i + 7]) << 8) | p[i + 8];
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // image data before any frame header
        // The length leaves out the two marker bytes. A segment at offset 2 with length 16 puts
        // the next one at 20; a length that runs past the buffer ends the loop.
        i += 2 + length;
    }
    return false;
}

// Width and height from a PNG's IHDR chunk or a JPEG's frame header; 1 x 1
// for anything else. Only the first bytes are read, so large packs cost
// nothing.
void readImageSize(const std::string& path, int& w, int& h) {
    // Set before anything can fail, so each early return leaves 1 x 1.
    w = h = 1;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    // A JPEG may carry long metadata segments before its frame header, so much more is read than
    // the 24 bytes the PNG branch needs.
    std::vector<unsigned char> head(65536);
    size_t n = std::fread(head.data(), 1, head.size(), f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint32_t pw = 0, ph = 0;
    // The signature takes bytes 0 to 7 and the chunk length 8 to 11, so the chunk type is at 12,
    // the width at 16 and the height at 20.
    if (n >= 24 && std::memcmp(head.data(), kSignature, 8) == 0 && std::memcmp(head.data() + 12, "IHDR", 4) == 0) {
        pw = bigEndian32(head.data() + 16);
        ph = bigEndian32(head.data() + 20);
    } else if (n >= 4 && head[0] == 0xFF && head[1] == 0xD8) {
        if (!jpegSize(head.data(), n, pw, ph)) {
            log("Image: %s has no JPEG frame header; taken as 1 x 1", path.c_str());
            return;
        }
    } else {
        return;
    }
    // A header claiming a zero or absurd size is not trusted.
    if (!plausibleSize(pw, ph)) {
        log("Image: %s has a bad header; taken as 1 x 1", path.c_str());
        return;
    }
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
}

}  // namespace

// ---- Image ----

bool Image::initWithImageFile(const std::string& name) {
    path_ = FileUtils::getInstance()->fullPathForFilename(name);
    if (path_.empty()) return false;
    // A file that exists counts as success even when its header gives no size.
    readImageSize(path_, width_, height_);
    return true;
}

bool Image::initWithSize(int width, int height) {
    // One negative side zeroes both, so -1 x 20 becomes 0 x 0, and the call still succeeds.
    if (width < 0 || height < 0) {
        log("Image: negative size %d x %d; taken as 0 x 0", width, height);
        width = height = 0;
    }
    width_ = width;
    height_ = height;
    return true;
}

// ---- Texture2D ----

bool Texture2D::initWithImage(Image* image) {
    // The null test only guards the path lookup; the overload logs the null image and fails.
    return initWithImage(image, image ? image->getFilePath() : "");
}

bool Texture2D::initWithImage(Image* image, const std::string& name) {
    if (!image) {
        log("Texture2D: null image");
        return false;
    }
    return initWithSize(image->getWidth(), image->getHeight(), name);
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh, const std::string& name) {
    name_ = name;
    // Each side is clamped on its own, so -5 x 20 becomes 0 x 20.
    pixelsWide_ = pixelsWide > 0 ? pixelsWide : 0;
    pixelsHigh_ = pixelsHigh > 0 ? pixelsHigh : 0;
    return true;
}

Size Texture2D::getContentSize() const {
    // At a scale factor of 2, 512 x 256 pixels are 256 x 128 points.
    return getContentSizeInPixels() / contentScaleFactor();
}

// ---- TextureCache ----

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

std::string TextureCache::keyFor(const std::string& name) const {
    // An existing key is taken as it stands, which lets memory keys work without a file behind
    // them. The existence test below comes before the path lookup because that lookup logs a miss,
    // and a mere query should stay quiet.
    if (textures_.count(name)) return name;
    if (!FileUtils::getInstance()->isFileExist(name)) return "";
    return FileUtils::getInstance()->fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) {
        log("TextureCache: empty image name");
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (path.empty()) return nullptr;  // FileUtils has logged the miss
    // Searching by resolved path lets different names for one file share a texture.
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    Image image;
    if (!image.initWithImageFile(path)) return nullptr;
    Ref<Texture2D> tex(new Texture2D());
    // A new object starts with one reference and the Ref adds another. Without this release the
    // count could never fall to the 1 that removeUnusedTextures looks for.
    tex->release();  // the Ref holds the only reference
    tex->initWithImage(&image, path);
    textures_[path] = tex;
    return tex.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) {
        log("TextureCache: null image for \"%s\"", key.c_str());
        return nullptr;
    }
    auto it = textures_.find(key);
    // The first image under a key wins; a later one is ignored until the key is removed.
    if (it != textures_.end()) return it->second.get();
    Ref<Texture2D> tex(new Texture2D());
    tex->release();
    tex->initWithImage(image, key);
    textures_[key] = tex;
    return tex.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    std::string k = keyFor(key);
    auto it = textures_.find(k);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            // Erasing invalidates the iterator, so the loop must end here.
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(keyFor(key));
    if (it != textures_.end()) textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own Ref. The erase returns the next entry, so only the other
        // branch advances.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::setTexturePackKey(const std::string& key) {
    packKey_ = key;
    keyPartsSet_ = 0;
    keyParts_.fill(0);
}

void TextureCache::setTexturePackKeyPart(int index, uint32_t part) {
    if (index < 0 || index > 3) {
        log("TextureCache: texture pack key part %d out of range 0..3; ignored", index);
        return;
    }
    packKey_.clear();
    keyParts_[static_cast<size_t>(index)] = part;
    // One bit per index, so setting the same part twice does not count as two. Parts 0 to 3
    // together give 0xF.
    keyPartsSet_ |= 1u << index;
}

std::string TextureCache::getTexturePackKey() const {
    // With only some parts set packKey_ is empty, so this returns "" until the fourth arrives.
    if (!packKey_.empty() || keyPartsSet_ != 0xF) return packKey_;
    // Four parts of 8 digits plus the terminator make 33.
    char buf[33];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", keyParts_[0], keyParts_[1], keyParts_[2],
                  keyParts_[3]);
    return buf;
}

}  // namespace eng
