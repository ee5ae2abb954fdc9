/*
 * Builds named texture rectangles from atlas descriptions and keeps them for lookup by name. The
 * addSpriteFramesWithFile overloads meet in load, which reads the description, settles the texture
 * name and stores one SpriteFrame per usable entry. Each entry remembers the description it came
 * from, so a file's frames can be removed together, while loaded_ stops a file from being read
 * twice. Adding or removing frames raises generation_, which lets outside caches notice the
 * change.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"
#include "engine/Plist.h"

namespace eng {

namespace {

// With a scale factor of 2, a frame 70 pixels wide is 35 points wide.
Rect toPoints(const Rect& r) {
    float csf = contentScaleFactor();
    return Rect(r.origin / csf, r.size / csf);
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/fruit.plist" gives "ui/",
// and a bare file name gives an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, not to an extension: "v1.2/fruit" becomes
    // "v1.2/fruit.png", while "ui/fruit.plist" becomes "ui/fruit.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

}  // namespace

// ---- SpriteFrame ----

SpriteFrame* SpriteFrame::create(const std::string& textureFileName, const Rect& rectInPixels) {
    return create(textureFileName, rectInPixels, false, Point(), rectInPixels.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFileName, const Rect& rectInPixels, bool rotated,
                                 const Point& offsetInPixels, const Size& originalSizeInPixels) {
    auto* f = createObject<SpriteFrame>();
    // No texture is looked up here; the frame carries only the file name.
    f->initWith(nullptr, textureFileName, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    return f;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels) {
    return createWithTexture(texture, rectInPixels, false, Point(), rectInPixels.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Point& offsetInPixels, const Size& originalSizeInPixels) {
    auto* f = createObject<SpriteFrame>();
    f->initWith(texture, texture ? texture->getName() : "", rectInPixels, rotated, offsetInPixels,
                originalSizeInPixels);
    return f;
}

bool SpriteFrame::initWith(Texture2D* texture, const std::string& textureFileName, const Rect& rectInPixels,
                           bool rotated, const Point& offsetInPixels, const Size& originalSizeInPixels) {
    texture_ = texture;
    textureFileName_ = textureFileName;
    rotated_ = rotated;
    setRect(toPoints(rectInPixels));
    // Must follow setRect, which fills rectInPixels_ by converting the points back. Storing the
    // given pixels again removes any rounding from that round trip, such as 70 / 3 * 3.
    rectInPixels_ = rectInPixels;
    float csf = contentScaleFactor();
    offsetInPixels_ = offsetInPixels;
    offset_ = offsetInPixels / csf;
    originalSizeInPixels_ = originalSizeInPixels;
    originalSize_ = originalSizeInPixels / csf;
    return true;
}

// Takes points, unlike the create functions, and updates the pixel rectangle to match. Offset and
// original size stay as they were.
void SpriteFrame::setRect(const Rect& r) {
    rect_ = r;
    float csf = contentScaleFactor();
    rectInPixels_ = Rect(r.origin * csf, r.size * csf);
}

// The copy keeps the name but is not entered in the cache, and it shares the texture. Changing its
// rectangle leaves the original alone.
SpriteFrame* SpriteFrame::clone() const {
    auto* f = createObject<SpriteFrame>();
    f->name_ = name_;
    f->rect_ = rect_;
    f->rectInPixels_ = rectInPixels_;
    f->rotated_ = rotated_;
    f->offset_ = offset_;
    f->offsetInPixels_ = offsetInPixels_;
    f->originalSize_ = originalSize_;
    f->originalSizeInPixels_ = originalSizeInPixels_;
    f->texture_ = texture_;
    f->textureFileName_ = textureFileName_;
    return f;
}

// ---- SpriteFrameCache ----

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    load(plist, nullptr, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string name = texture ? texture->getName() : "";
    // A null texture passes no name either, so load falls back to the texture the description
    // names.
    load(plist, texture, texture ? &name : nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    load(plist, nullptr, &textureFileName);
}

void SpriteFrameCache::load(const std::string& plist, Texture2D* texture,
                            const std::string* textureFileName) {
    if (plist.empty()) {
        log("SpriteFrameCache: empty atlas name");
        return;
    }
    // A second call with another texture changes nothing either; the file has to be removed first.
    if (isLoaded(plist)) return;
    ValueMap root = getValueMapFromFile(plist);
    const ValueMap& frames = valueAt(root, "frames").asValueMap();
    // Returns before the file is marked as loaded, so a later call tries again. The message is for
    // a description that was read but holds no frames.
    if (frames.empty()) {
        if (!root.empty()) log("SpriteFrameCache: %s describes no frames", plist.c_str());
        return;
    }

    std::string texName;
    if (textureFileName) {
        texName = *textureFileName;
    } else {
        std::string meta = valueAt(valueAt(root, "metadata").asValueMap(), "textureFileName").asString();
        // For "ui/fruit.plist", a metadata name of "fruit.pvr.ccz" gives "ui/fruit.pvr.ccz";
        // without one the result is "ui/fruit.png".
        texName = meta.empty() ? withPngExtension(plist) : folderOf(plist) + meta;
        // Headless the texture is usually absent; the frames keep its name.
        if (FileUtils::getInstance()->isFileExist(texName))
            texture = TextureCache::getInstance()->addImage(texName);
    }

    // From here the file counts as loaded, even if entries below are skipped for lack of a size.
    loaded_.insert(plist);
    for (const auto& kv : frames) {
        const ValueMap& f = kv.second.asValueMap();
        int w = valueAt(f, "width").asInt(), h = valueAt(f, "height").asInt();
        if (w <= 0 || h <= 0) {
            log("SpriteFrameCache: frame \"%s\" in %s has no size; skipped", kv.first.c_str(), plist.c_str());
            continue;
        }
        Rect rect(static_cast<float>(valueAt(f, "x").asInt()), static_cast<float>(valueAt(f, "y").asInt()),
                  static_cast<float>(w), static_cast<float>(h));
        auto* frame = createObject<SpriteFrame>();
        frame->initWith(texture, texName, rect, valueAt(f, "rotated").asBool(), Point(), rect.size);
        frame->setName(kv.first);
        // Replaces a frame of the same name from an earlier file and takes over its source, so
        // removing that earlier file leaves this one in place. A sprite showing the old frame
        // keeps it through its own reference.
        frames_[kv.first] = Entry{frame, plist};
        ++generation_;
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        log("SpriteFrameCache: null frame for \"%s\" ignored", name.c_str());
        return;
    }
    // Renames the object itself, so a frame already cached under another name reports the new one
    // from both entries.
    frame->setName(name);
    frames_[name] = Entry{frame, ""};
    ++generation_;
}

// The pointer is borrowed from the cache. A caller that needs it beyond a removal must hold its
// own reference.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) log("SpriteFrameCache: unknown frame \"%s\"", name.c_str());
    return f;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // erase returns 0 for an unknown name, so generation_ moves only when a frame really went.
    if (frames_.erase(name)) ++generation_;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // Clearing the mark also allows the file to be loaded again. A file that is not loaded ends
    // here.
    if (!loaded_.erase(plist)) return;
    // A frame of the same name that a later file replaced stays.
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second.source == plist) {
            it = frames_.erase(it);
            ++generation_;
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the cache's own reference; a sprite showing the frame adds another.
        // loaded_ is left as it is, so a dropped frame does not return by adding its file again
        // until that file has been removed.
        if (it->second.frame->getReferenceCount() == 1) {
            it = frames_.erase(it);
            ++generation_;
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Raised once for the whole clearing, even when the cache was already empty.
    ++generation_;
    loaded_.clear();
}

}  // namespace eng
