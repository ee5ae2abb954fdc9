/*
 * Adds short-lived nodes to a parent and leaves their removal to the engine's own actions and
 * flags. runOnce gets its animation from frameRun and copes with a null one.
 */
#include "board/BoardEffects.h"

#include "core/DataManager.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Particle.h"
#include "engine/Sprite.h"

namespace fx {

void burst(eng::Node* parent, const char* file, int z, const eng::Point& position, float scale) {
    if (!parent) return;
    eng::ParticleSystem* particles = eng::ParticleSystemQuad::create(file);
    if (!particles) return;
    particles->setPosition(position);
    particles->setScale(scale);
    // Without this, each finished burst would stay behind as a child of the parent.
    particles->setAutoRemoveOnFinish(true);
    parent->addChild(particles, z);
}

eng::ActionInterval* frameRun(const char* prefix, int from, int to, float delay) {
    eng::Animation* animation = DataManager::getInstance()->animationWithFrame(prefix, from, to, delay);
    // An animation without frames counts as none, so callers have only null to test.
    if (!animation || animation->getFrames().empty()) return nullptr;
    return eng::Animate::create(animation);
}

eng::Sprite* runOnce(eng::Node* parent, const char* frame, const char* prefix, int from, int to, float delay,
                     int z, const eng::Point& position, float scale) {
    if (!parent) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    if (eng::ActionInterval* run = frameRun(prefix, from, to, delay)) {
        sprite->runAction(eng::Sequence::create(run, eng::RemoveSelf::create()));
    } else {
        // With nothing to play the sprite must still go, or its still frame would stay on the
        // parent.
        sprite->runAction(eng::RemoveSelf::create());
    }
    return sprite;
}

}  // namespace fx
