/*
 * Registers armature descriptions by name and runs a clock for each armature that reports movement
 * events to a callback. An armature copies its description when it is initialised, so the file
 * must be registered first and may be removed afterwards. Playing only arms a movement; the
 * scheduled update() then advances the time and fires the events. Since a callback may itself play
 * or stop, a generation counter tells update() when the movement it began with is no longer
 * current.
 */
#include "engine/Armature.h"

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NodeUtils.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"

namespace eng {

// ---- ArmatureDataManager ----

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return &instance;
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFile) {
    if (files_.count(configFile)) return;
    Value root = readDataFile(configFile);  // a missing or broken file is logged
    if (root.isNull()) return;
    const ValueVector& list = valueAt(root.asValueMap(), "armatures").asValueVector();
    if (list.empty()) {
        log("Armature: %s describes no armature", configFile.c_str());
        return;
    }
    // The file counts as read only from here on, so one that was missing, broken or empty can be
    // tried again later.
    std::vector<std::string>& names = files_[configFile];
    for (const Value& a : list) {
        const ValueMap& am = a.asValueMap();
        ArmatureData data;
        data.name = valueAt(am, "name").asString();
        if (data.name.empty()) {
            log("Armature: an armature without a name in %s skipped", configFile.c_str());
            continue;
        }
        data.size = Size(valueAt(am, "width").asFloat(), valueAt(am, "height").asFloat());
        for (const Value& m : valueAt(am, "movements").asValueVector()) {
            const ValueMap& mm = m.asValueMap();
            MovementData md;
            md.name = valueAt(mm, "name").asString();
            const Value& duration = valueAt(mm, "duration");
            // An absent duration becomes 1 s, while a written 0 stays 0; the next line raises
            // negative values to 0.
            md.duration = duration.isNull() ? 1.f : duration.asFloat();
            if (md.duration < 0.f) md.duration = 0.f;
            md.loop = valueAt(mm, "loop").asBool();
            data.movements.push_back(md);
        }
        names.push_back(data.name);
        // A name that is already registered gets the newer description.
        armatures_[data.name] = data;
    }
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFile) {
    (void)imagePath;  // the atlas names its own texture
    // An absent atlas is passed over, and the armature description is read either way.
    if (!plistPath.empty() && FileUtils::getInstance()->isFileExist(plistPath))
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath);
    addArmatureFileInfo(configFile);
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    // The pointer leads into the map and is valid only until that armature is removed;
    // initWithName() copies the data for this reason.
    return it == armatures_.end() ? nullptr : &it->second;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFile) {
    auto it = files_.find(configFile);
    if (it == files_.end()) return;
    for (const auto& name : it->second) armatures_.erase(name);
    // Forgetting the file allows it to be read again.
    files_.erase(it);
}

void ArmatureDataManager::removeAll() {
    armatures_.clear();
    files_.clear();
}

// ---- ArmatureAnimation ----

int ArmatureAnimation::getMovementCount() const {
    return static_cast<int>(armature_->getArmatureData().movements.size());
}

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop) {
    (void)durationTo;
    // If several movements share a name, the first in file order is played.
    for (const auto& m : armature_->getArmatureData().movements) {
        if (m.name == movementName) {
            start(m, loop);
            return;
        }
    }
    log("Armature: \"%s\" has no movement \"%s\"", armature_->getArmatureName().c_str(),
        movementName.c_str());
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    (void)durationTo;
    const auto& movements = armature_->getArmatureData().movements;
    if (index < 0 || index >= static_cast<int>(movements.size())) {
        log("Armature: \"%s\" has no movement number %d", armature_->getArmatureName().c_str(), index);
        return;
    }
    start(movements[static_cast<size_t>(index)], loop);
}

void ArmatureAnimation::start(const MovementData& m, int loop) {
    current_ = m.name;
    duration_ = m.duration;
    // With -1 the movement's own flag decides, 0 gives a single pass and 2 gives looping.
    loop_ = loop < 0 ? m.loop : loop > 0;
    elapsed_ = 0.f;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // The Start event waits for the next update, so a callback set right after play() still
    // receives it.
    startPending_ = true;
    ++generation_;
}

// No event is fired, and a Start still pending is dropped. The movement's name and time stay
// readable.
void ArmatureAnimation::stop() {
    playing_ = false;
    startPending_ = false;
    ++generation_;
}

void ArmatureAnimation::fire(MovementEventType type, const std::string& movement) {
    if (!callback_) return;
    // The callback may remove the armature or replace the callback.
    Ref<Armature> keep(armature_);
    // The call goes through a copy because replacing callback_ from inside would destroy the
    // function object while it runs.
    MovementEventCallback cb = callback_;
    cb(armature_, type, movement);
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_) return;
    unsigned gen = generation_;
    // Copied because a callback that plays another movement overwrites current_ while the event
    // still refers to the old name.
    std::string movement = current_;
    if (startPending_) {
        startPending_ = false;
        fire(MovementEventType::Start, movement);
        if (gen != generation_) return;  // the callback played or stopped
    }
    elapsed_ += dt * speed_;
    if (elapsed_ < duration_) return;
    if (!loop_) {
        elapsed_ = duration_;
        // The state is settled before the event, so a play() made in the callback is not undone
        // afterwards.
        playing_ = false;
        complete_ = true;
        fire(MovementEventType::Complete, movement);
        return;
    }
    // One event per frame even when a frame spans several short passes.
    elapsed_ = duration_ > 0.f ? std::fmod(elapsed_, duration_) : 0.f;
    // A 0.5 s movement at 1.2 s has wrapped to 0.2 s by now and reports once. A looping movement
    // of zero length reports on every update that is not paused.
    fire(MovementEventType::LoopComplete, movement);
}

// ---- Armature ----

Armature* Armature::create(const std::string& name) {
    return createWith<Armature>([&](Armature* a) { return a->initWithName(name); });
}

bool Armature::initWithName(const std::string& name) {
    const ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        log("Armature: unknown armature \"%s\"", name.c_str());
        return false;
    }
    name_ = name;
    data_ = *data;
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(data_.size);
    // A repeated init keeps the existing animation. It must exist before updates are scheduled, as
    // update() uses it unchecked.
    if (!animation_) animation_ = new ArmatureAnimation(this);
    scheduleUpdate();  // held until the armature runs
    return true;
}

Armature::~Armature() {
    // It is still null when the armature's name was unknown.
    if (animation_) animation_->release();
}

void Armature::update(float dt) {
    animation_->update(dt);
}

}  // namespace eng
