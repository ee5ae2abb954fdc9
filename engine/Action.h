// Actions: timed changes of a node, stepped by the ActionManager each frame.
//
// An interval action maps elapsed time to t in [0, 1] and calls update(t);
// an instant action has duration 0 and does its work exactly once, when its
// moment is reached, also inside sequences, repeats and easings.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

namespace eng {

class Node;

class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    virtual void step(float dt) { (void)dt; }
    virtual void update(float t) { (void)t; }
    // A fresh, unstarted copy; composite actions clone their parts.
    virtual Action* clone() const = 0;
    // The reversed action where one exists, else null.
    virtual Action* reverse() const { return nullptr; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0.f;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Fires once; later calls do nothing.
    void update(float t) override;
    ActionInstant* clone() const override = 0;

protected:
    // Not pure: a game instant may override update() instead.
    virtual void execute() {}
    bool done_ = false;
    bool fired_ = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float elapsed_ = 0.f;
    bool firstTick_ = true;
};

// Steps every running action once per frame, per target in the order they
// were added. Actions of paused targets wait.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    std::vector<Action*> actionsOfTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    size_t totalActions() const;

private:
    struct Entry {
        Action* action;  // retained
        bool alive;
    };
    struct TargetActions {
        Node* target = nullptr;
        std::vector<Entry> actions;
        bool paused = false;
        size_t stepping = 0;  // actions taken into the running update
        size_t dead = 0;      // entries marked dead since the last compaction
    };
    // Owned here; the pointers stay put while the list grows.
    std::vector<std::unique_ptr<TargetActions>> targets_;
    std::unordered_map<const Node*, TargetActions*> index_;
    bool updating_ = false;
    size_t dead_ = 0;  // entries marked dead since the last compaction
    // Kept between compactions so that a frame allocates nothing for them.
    std::vector<Action*> spareActions_;
    std::vector<Node*> spareTargets_;
    // Records and index entries of targets that ran out of actions, with their
    // room, for the next targets: short-lived sprites come and go by the dozen.
    std::vector<std::unique_ptr<TargetActions>> spareRecords_;
    std::vector<decltype(index_)::node_type> spareIndexEntries_;
    void kill(TargetActions& ta, Entry& e);
    void removeByTag(int tag, Node* target, bool all, const char* who);
    void compact();
};

}  // namespace eng
