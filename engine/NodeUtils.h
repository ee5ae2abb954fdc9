// Small helpers shared by the display nodes and open to game code.
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

namespace eng {

// Two-phase creation with any init: allocates T, runs fn(obj) and
// autoreleases it; deletes it and answers null when fn answers false.
//   return createWith<Sprite>([&](Sprite* s) { return s->initWithFile(name); });
template <class T, class Fn>
T* createWith(Fn&& fn) {
    T* o = new T();
    if (fn(o)) {
        o->autorelease();
        return o;
    }
    delete o;
    return nullptr;
}

// The node and every ancestor are visible.
bool isShownInTree(const Node* node);

// The world point lies inside the node's content rectangle (edges included).
bool hitsContent(const Node* node, const Point& world);

// Content scale factor of the director, 1 when unset or not positive.
float contentScaleFactor();

}  // namespace eng
