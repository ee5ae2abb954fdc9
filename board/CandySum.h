// The "CandySumChanged" report of a collected piece, shared by the cells,
// covers, obstacles and the board.
#pragma once

#include "engine/Types.h"

namespace eng {
class Node;
}

extern const char* const kCandySumChanged;

// Posts the report: "candySum", "candyType", "candyPositionX/Y" (world), and
// "isTarget" = "1" when asked.
void postCandySum(int code, int count, const eng::Point& world, bool isTarget = false);
// World position of a point in the node's parent's space; the point itself
// when there is no parent.
eng::Point worldPositionIn(const eng::Node* parent, const eng::Point& local);
