// Starting a level: what the level-goal popup and the host's player do before
// the play scene of a level runs.
#pragma once

#include "core/GameRules.h"

namespace eng {
class Dictionary;
class Scene;
}  // namespace eng

namespace play {

// Publishes a level's goals to the game data: its "candyTarget" list, and the
// frozen-cover goal in the modes that have one (0 in the others), nothing of
// it cleared yet.
void publishLevelGoals(eng::Dictionary* config, GameMode mode);

// Makes level n current, publishes its goals and answers a new scene holding
// its play scene, or null when the level cannot be played. The caller runs it.
// A durable point: everything saved so far (the life that starts the level
// included, when the caller took it first) is on disk when it returns.
eng::Scene* startLevel(unsigned level);

}  // namespace play
