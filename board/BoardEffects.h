// One-shot effects that pieces, covers and obstacles leave on their parent,
// so that they outlive the piece that made them.
#pragma once

#include "engine/Types.h"

namespace eng {
class Node;
class Sprite;
class ActionInterval;
}  // namespace eng

namespace fx {

// A particle burst from a property-list file, removed when it has finished.
void burst(eng::Node* parent, const char* file, int z, const eng::Point& position, float scale);
// The frames "<prefix><i>.png" for i = from..to, delay seconds each, played
// once; null when none of the frames exists.
eng::ActionInterval* frameRun(const char* prefix, int from, int to, float delay);
// A sprite of `frame` that plays the run and then removes itself.
eng::Sprite* runOnce(eng::Node* parent, const char* frame, const char* prefix, int from, int to, float delay,
                     int z, const eng::Point& position, float scale);

}  // namespace fx
