// Skeletal armatures, headless: an armature plays named movements for their
// durations and reports their ends; no bone is posed.
//
// Description files (JSON, or a property list with the same structure),
// registered with ArmatureDataManager::addArmatureFileInfo:
//
//   { "armatures": [
//       { "name": "portal", "width": 120, "height": 90,
//         "movements": [ { "name": "idle", "duration": 1.5, "loop": true },
//                        { "name": "open" } ] } ] }
//
// "width"/"height" (points, default 0) give the content size. A movement's
// "duration" is in seconds (1 s when absent) and "loop" defaults to false.
// Movements keep the file's order; playWithIndex counts in it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace eng {

class Armature;

enum class MovementEventType { Start, Complete, LoopComplete };

struct MovementData {
    std::string name;
    float duration = 1.f;
    bool loop = false;
};

struct ArmatureData {
    std::string name;
    Size size;
    std::vector<MovementData> movements;
};

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    // Reads the description when it exists; a missing or broken file is
    // logged and adds nothing. A file already read is not read again.
    void addArmatureFileInfo(const std::string& configFile);
    // Also loads the frames of the atlas description (plistPath) into the
    // sprite-frame cache; the image may be absent.
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFile);
    // Null when unknown.
    const ArmatureData* getArmatureData(const std::string& name) const;
    void removeArmatureFileInfo(const std::string& configFile);
    void removeAll();

private:
    ArmatureDataManager() = default;
    std::map<std::string, ArmatureData> armatures_;
    std::map<std::string, std::vector<std::string>> files_;  // file -> armature names
};

using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;

// Plays one movement at a time. Events reach the callback during the
// armature's update: Start in the first update after play, Complete when a
// movement that does not loop reaches its duration (it then stops),
// LoopComplete at the end of every pass of a looping one.
class ArmatureAnimation : public Object {
public:
    explicit ArmatureAnimation(Armature* armature) : armature_(armature) {}

    // loop < 0: the movement's own setting; 0: once; > 0: loops. durationTo
    // (blend frames) is kept for compatibility and ignored. An unknown name
    // or index is logged and leaves the current movement playing.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const { return current_; }
    int getMovementCount() const;
    float getCurrentTime() const { return elapsed_; }
    void setSpeedScale(float s) { speed_ = s; }
    float getSpeedScale() const { return speed_; }
    void setMovementEventCallFunc(const MovementEventCallback& cb) { callback_ = cb; }

    void update(float dt);

private:
    void start(const MovementData& m, int loop);
    void fire(MovementEventType type, const std::string& movement);
    Armature* armature_;  // owns this animation
    MovementEventCallback callback_;
    std::string current_;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    float speed_ = 1.f;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    unsigned generation_ = 0;  // changes on every play or stop
};

class Armature : public Node {
public:
    // Null when no registered description has that armature (logged).
    static Armature* create(const std::string& name);
    bool initWithName(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() const { return animation_; }
    const std::string& getArmatureName() const { return name_; }
    const ArmatureData& getArmatureData() const { return data_; }
    void update(float dt) override;

private:
    std::string name_;
    ArmatureData data_;
    ArmatureAnimation* animation_ = nullptr;  // owned
};

}  // namespace eng
