/*
 * Runs a particle effect as a timeline only: a description sets the duration and the longest
 * particle life, update() counts the time spent emitting and then the time since emission stopped,
 * and finish() ends the system and may take it out of its parent. Loading from a file and from a
 * dictionary both end in initWithShared(), the one place where the settings are read. Descriptions
 * that came from files stay in a process-wide cache and are shared, read-only, by the systems made
 * from them.
 */
#include "engine/Particle.h"

#include <algorithm>
#include <unordered_map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"
#include "engine/Plist.h"

namespace eng {

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createWith<ParticleSystem>([&](ParticleSystem* p) { return p->initWithFile(plistFile); });
}

namespace {
// Effects start the same few files many times a turn: parse each once, and
// let every system made from it read that one copy.
std::unordered_map<std::string, std::shared_ptr<const ValueMap>>& descriptionCache() {
    static std::unordered_map<std::string, std::shared_ptr<const ValueMap>> cache;
    return cache;
}
}  // namespace

void ParticleSystem::purgeDescriptionCache() {
    // Drops only the cache's own references; a system that holds a description shares its
    // ownership and can go on reading it.
    descriptionCache().clear();
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    auto& cache = descriptionCache();
    auto cached = cache.find(plistFile);
    std::shared_ptr<const ValueMap> description;
    if (cached != cache.end()) {
        description = cached->second;
    } else {
        description = std::make_shared<const ValueMap>(getValueMapFromFile(plistFile));
        // An empty result is not kept, so a file that was missing or broken is read again at the
        // next request.
        if (!description->empty()) cache.emplace(plistFile, description);
    }
    if (description->empty()) {
        // A missing file has been logged by the lookup.
        if (FileUtils::getInstance()->isFileExist(plistFile))
            log("ParticleSystem: %s describes no particle system", plistFile.c_str());
        return false;
    }
    plistFile_ = plistFile;
    return initWithShared(std::move(description));
}

const ValueMap& ParticleSystem::getDescription() const {
    static const ValueMap none;
    // The fallback is static because a reference is returned and must outlive the call.
    return description_ ? *description_ : none;
}

bool ParticleSystem::initWithDictionary(const ValueMap& description) {
    // An empty map is accepted here, unlike in initWithFile(), and init() relies on that.
    return initWithShared(std::make_shared<const ValueMap>(description));
}

bool ParticleSystem::initWithShared(std::shared_ptr<const ValueMap> shared) {
    description_ = std::move(shared);
    const ValueMap& description = *description_;
    const Value& duration = valueAt(description, "duration");
    // An absent key and a zero differ: without the key the system never stops by itself, with 0 it
    // stops at its first update.
    duration_ = duration.isNull() ? kDurationInfinity : duration.asFloat();
    // update() compares with the constant exactly, so every negative value is folded into it; -0.5
    // left as it is would count as already passed.
    if (duration_ < 0.f) duration_ = kDurationInfinity;
    life_ = std::max(0.f, valueAt(description, "particleLifespan").asFloat());
    lifeVar_ = std::max(0.f, valueAt(description, "particleLifespanVariance").asFloat());
    totalParticles_ = std::max(0, valueAt(description, "maxParticles").asInt());
    textureFile_ = valueAt(description, "textureFileName").asString();
    setAnchorPoint(Point(0.5f, 0.5f));
    elapsed_ = sinceStop_ = 0.f;
    active_ = true;
    finished_ = false;
    // Held until the system enters the running scene.
    scheduleUpdate();
    return true;
}

void ParticleSystem::update(float dt) {
    if (finished_) return;
    if (active_) {
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && elapsed_ >= duration_) {
            active_ = false;
            // The overshoot counts towards the dying phase. With a duration of 1 and 0.9 elapsed,
            // a step of 0.25 gives 1.15, so 0.15 has already passed since the stop.
            sinceStop_ = elapsed_ - duration_;
        }
    } else {
        sinceStop_ += dt;
    }
    // Tested in the same step that stops emission, so a system whose life and variance are 0
    // finishes at once.
    if (!active_ && sinceStop_ >= life_ + lifeVar_) finish();
}

void ParticleSystem::resetSystem() {
    elapsed_ = sinceStop_ = 0.f;
    active_ = true;
    // finish() has unscheduled the update, so only a finished system needs it scheduled again.
    if (finished_) {
        finished_ = false;
        scheduleUpdate();
    }
}

void ParticleSystem::stopSystem() {
    // A second call must not set sinceStop_ back to 0, which would put off the finish.
    if (!active_) return;
    active_ = false;
    sinceStop_ = 0.f;
}

void ParticleSystem::finish() {
    finished_ = true;
    unscheduleUpdate();
    if (autoRemove_ && getParent()) {
        // Removal from our own update: stay alive until the frame ends.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createWith<ParticleSystemQuad>([&](ParticleSystemQuad* p) { return p->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& description) {
    return createWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad* p) { return p->initWithDictionary(description); });
}

}  // namespace eng
