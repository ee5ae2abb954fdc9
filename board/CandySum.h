// The "CandySumChanged" report of a collected piece, shared by the cells,
// covers, obstacles and the board.
#pragma once

#include "engine/Containers.h"
#include "engine/Types.h"

namespace eng {
class Node;
}

extern const char* const kCandySumChanged;

// The report's payload: the texts "candySum", "candyType", "candyPositionX/Y"
// (world) and, when asked, "isTarget" = "1", which observers read; and the
// numbers they were written from, for a receiver that takes them directly.
class CandySumReport : public eng::Dictionary {
public:
    static CandySumReport* create(int code, int count, const eng::Point& world, bool isTarget);
    bool init(int code, int count, const eng::Point& world, bool isTarget);
    int getCode() const { return code_; }
    int getCount() const { return count_; }
    const eng::Point& getWorld() const { return world_; }

private:
    int code_ = 0;
    int count_ = 0;
    eng::Point world_;
};

// Posts the report.
void postCandySum(int code, int count, const eng::Point& world, bool isTarget = false);
// World position of a point in the node's parent's space; the point itself
// when there is no parent.
eng::Point worldPositionIn(const eng::Node* parent, const eng::Point& local);
