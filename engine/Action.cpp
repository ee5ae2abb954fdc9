#include "engine/Action.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

// ---------------------------------------------------------------- Action

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

// ---------------------------------------------------------------- ActionInstant

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    fired_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1.f);
    // Also when a subclass replaced update() without calling ours.
    done_ = true;
}

void ActionInstant::update(float t) {
    (void)t;
    done_ = true;
    if (fired_) return;
    fired_ = true;
    execute();
}

// ---------------------------------------------------------------- ActionInterval

bool ActionInterval::initWithDuration(float d) {
    // Negative or NaN durations would divide time by nonsense.
    duration_ = d > 0.f ? d : 0.f;
    elapsed_ = 0.f;
    firstTick_ = true;
    return true;
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kActionTimeEpsilon;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
    firstTick_ = true;
}

// The first step after a start counts from 0 and adds its own dt, so an
// action of n frames' length ends on its n-th step.
void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0.f;
    }
    elapsed_ += std::max(dt, 0.f);
    float t = 1.f;
    if (elapsed_ < duration_ - kActionTimeEpsilon) t = std::min(std::max(elapsed_ / duration_, 0.f), 1.f);
    update(t);
}

// ---------------------------------------------------------------- ActionManager
//
// Entries are never erased while update() runs: removal marks them dead and
// compact() drops them afterwards, so removing or adding actions from inside
// an action neither skips nor repeats anyone. Actions added during update()
// lie beyond the counts taken at its start and wait for the next one.

ActionManager::~ActionManager() {
    auto targets = std::move(targets_);
    targets_.clear();
    index_.clear();
    for (auto& ta : targets)
        for (auto& e : ta->actions) e.action->release();
    for (auto& ta : targets) ta->target->release();
}

void ActionManager::kill(TargetActions& ta, Entry& e) {
    e.alive = false;
    ++ta.dead;
    ++dead_;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: %s is null", action ? "target" : "action");
        return;
    }
    auto it = index_.find(target);
    TargetActions* ta;
    if (it == index_.end()) {
        if (spareRecords_.empty()) {
            targets_.push_back(std::make_unique<TargetActions>());
        } else {
            targets_.push_back(std::move(spareRecords_.back()));
            spareRecords_.pop_back();
        }
        ta = targets_.back().get();
        ta->target = target;
        ta->paused = paused;
        target->retain();
        if (spareIndexEntries_.empty()) {
            index_[target] = ta;
        } else {
            auto entry = std::move(spareIndexEntries_.back());
            spareIndexEntries_.pop_back();
            entry.key() = target;
            entry.mapped() = ta;
            index_.insert(std::move(entry));
        }
    } else {
        ta = it->second;
        bool anyAlive = false;
        for (auto& e : ta->actions) {
            if (!e.alive) continue;
            if (e.action == action) {
                log("ActionManager::addAction: action %p already runs on this node",
                    static_cast<void*>(action));
                return;
            }
            anyAlive = true;
        }
        // An entry kept only until the next compaction counts as new.
        if (!anyAlive) ta->paused = paused;
    }
    action->retain();
    ta->actions.push_back(Entry{action, true});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    bool found = false;
    auto killIn = [&](TargetActions& ta) {
        for (auto& e : ta.actions)
            if (e.alive && e.action == action) {
                kill(ta, e);
                found = true;
                return;
            }
    };
    auto it = index_.find(action->getOriginalTarget());
    if (it != index_.end()) killIn(*it->second);
    for (size_t i = 0; !found && i < targets_.size(); ++i) killIn(*targets_[i]);
    if (found && !updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end()) return;
    for (auto& e : it->second->actions)
        if (e.alive) kill(*it->second, e);
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeByTag(tag, target, false, "removeActionByTag");
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    removeByTag(tag, target, true, "removeAllActionsByTag");
}

// Marks the live entries with the tag dead, only the first unless `all`.
void ActionManager::removeByTag(int tag, Node* target, bool all, const char* who) {
    if (tag == Action::kInvalidTag) {
        log("ActionManager::%s: invalid tag", who);
        return;
    }
    auto it = index_.find(target);
    if (it == index_.end()) return;
    bool any = false;
    for (auto& e : it->second->actions)
        if (e.alive && e.action->getTag() == tag) {
            kill(*it->second, e);
            any = true;
            if (!all) break;
        }
    if (any && !updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    auto it = index_.find(target);
    if (it == index_.end()) return nullptr;
    for (auto& e : it->second->actions)
        if (e.alive && e.action->getTag() == tag) return e.action;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto it = index_.find(target);
    if (it == index_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second->actions.begin(), it->second->actions.end(),
                                             [](const Entry& e) { return e.alive; }));
}

std::vector<Action*> ActionManager::actionsOfTarget(const Node* target) const {
    std::vector<Action*> out;
    auto it = index_.find(target);
    if (it == index_.end()) return out;
    for (auto& e : it->second->actions)
        if (e.alive) out.push_back(e.action);
    return out;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = index_.find(target);
    if (it != index_.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = index_.find(target);
    if (it != index_.end()) it->second->paused = false;
}

// Walks the lists in place by index: entries added meanwhile go to the ends,
// beyond the counts taken here, and nothing is erased until compact().
void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager::update: called from inside an action; ignored");
        return;
    }
    const size_t targetCount = targets_.size();
    for (size_t t = 0; t < targetCount; ++t) targets_[t]->stepping = targets_[t]->actions.size();

    updating_ = true;
    for (size_t t = 0; t < targetCount; ++t) {
        TargetActions* ta = targets_[t].get();
        for (size_t i = 0; i < ta->stepping && !ta->paused; ++i) {
            if (!ta->actions[i].alive) continue;
            Action* a = ta->actions[i].action;
            a->step(dt);
            // The list may have grown (and moved) meanwhile; the action may
            // have been removed by its own callback.
            Entry& e = ta->actions[i];
            if (!e.alive || !a->isDone()) continue;
            kill(*ta, e);
            a->stop();
        }
    }
    updating_ = false;
    if (dead_ > 0) compact();
}

size_t ActionManager::totalActions() const {
    size_t n = 0;
    for (auto& ta : targets_) n += numberOfRunningActionsInTarget(ta->target);
    return n;
}

// Drops dead entries and targets left without actions. The bookkeeping is
// settled before anything is released, since a release may destroy a node or
// an action whose destructor calls back in here. Targets are handed to the
// pool rather than released on the spot: the node may be in the middle of one
// of its own methods (its cleanup, say) when its last action goes.
void ActionManager::compact() {
    // The spare lists are borrowed, so that a compaction a release sets off
    // works on lists of its own.
    std::vector<Action*> deadActions = std::move(spareActions_);
    std::vector<Node*> deadTargets = std::move(spareTargets_);
    deadActions.clear();
    deadTargets.clear();
    dead_ = 0;
    for (auto& ta : targets_) {
        if (ta->dead == 0) continue;
        ta->dead = 0;
        auto& v = ta->actions;
        for (auto& e : v)
            if (!e.alive) deadActions.push_back(e.action);
        v.erase(std::remove_if(v.begin(), v.end(), [](const Entry& e) { return !e.alive; }), v.end());
        if (v.empty()) {
            deadTargets.push_back(ta->target);
            spareIndexEntries_.push_back(index_.extract(ta->target));
        }
    }
    if (!deadTargets.empty()) {
        // The records left without actions go to the spares, the others keep their order.
        size_t kept = 0;
        for (size_t i = 0; i < targets_.size(); ++i) {
            if (targets_[i]->actions.empty()) {
                TargetActions& spare = *targets_[i];
                spare.target = nullptr;  // the list is empty and keeps its room
                spare.paused = false;
                spare.stepping = spare.dead = 0;
                spareRecords_.push_back(std::move(targets_[i]));
            } else if (kept != i) {
                targets_[kept++] = std::move(targets_[i]);
            } else {
                ++kept;
            }
        }
        targets_.resize(kept);
    }
    for (Action* a : deadActions) a->release();
    for (Node* n : deadTargets) n->autorelease();
    deadActions.clear();
    deadTargets.clear();
    spareActions_ = std::move(deadActions);
    spareTargets_ = std::move(deadTargets);
}

}  // namespace eng
