/*
 * Answers questions from a node's current state: visibility by climbing the parent links, a hit by
 * mapping the world point into node space, and a scale kept above zero.
 */
#include "engine/NodeUtils.h"

#include "engine/Director.h"

namespace eng {

bool isShownInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // A null node skips the loop and must not count as shown.
    return node != nullptr;
}

bool hitsContent(const Node* node, const Point& world) {
    if (!node) return false;
    const Size& s = node->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(node->convertToNodeSpace(world));
}

float contentScaleFactor() {
    float csf = Director::getInstance()->getContentScaleFactor();
    return csf > 0.f ? csf : 1.f;
}

}  // namespace eng
