/*
 * Calls each display cache's own reset in turn, and also drops two things the header does not
 * list: particle descriptions and remembered file lookups.
 */
#include "engine/Display.h"

#include "engine/FileUtils.h"

namespace eng {

void purgeDisplayCaches() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AnimationCache::getInstance()->removeAll();
    ArmatureDataManager::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->setTexturePackKey("");
    GLProgramCache::getInstance()->reset();
    ParticleSystem::purgeDescriptionCache();
    FileUtils::getInstance()->purgeCachedEntries();
}

}  // namespace eng
