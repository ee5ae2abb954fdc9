#include "engine/Display.h"

namespace eng {

void purgeDisplayCaches() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AnimationCache::getInstance()->removeAll();
    ArmatureDataManager::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    TextureCache::getInstance()->setTexturePackKey("");
    GLProgramCache::getInstance()->reset();
}

}  // namespace eng
