/*
 * Derives the two file names of each atlas in a fixed table and fills the engine's texture and
 * frame caches from them.
 */
#include "ui/IntroAtlases.h"

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

const char* const kIntroAtlases[kIntroAtlasCount] = {"UI",   "UI2",  "UI3",   "UI4",    "UI5",   "UI6",
                                                     "shop", "help", "fruit", "fruit2", "fruit3"};

std::string atlasTexturePack(const char* name) {
    return std::string(name) + ".pvr.ccz";
}

std::string atlasFrameList(const char* name) {
    return std::string(name) + ".plist";
}

void preloadIntroAtlases() {
    auto* files = eng::FileUtils::getInstance();
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* name : kIntroAtlases) {
        const std::string list = atlasFrameList(name);
        // The frame list decides for the whole atlas: if it is loaded, the texture is not touched
        // either, so a repeated call is cheap.
        if (frames->isLoaded(list)) continue;
        // Without its pack (headless) the frames keep the pack's name from the list.
        const std::string pack = atlasTexturePack(name);
        // The texture comes first because the frames are registered against it in the next call.
        eng::Texture2D* texture =
            files->isFileExist(pack) ? eng::TextureCache::getInstance()->addImage(pack) : nullptr;
        frames->addSpriteFramesWithFile(list, texture);
    }
}
