// Typed reads of the level configuration. Level files come from outside, so
// every read has a safe answer: a missing or malformed value reads as the
// default, a missing grid entry as 0.
#pragma once

#include <string>
#include <vector>

#include "engine/Containers.h"

namespace level {

// intValue of a number under key, or fallback when it is absent or not a number.
int readInt(eng::Dictionary* config, const char* key, int fallback = 0);
bool hasKey(eng::Dictionary* config, const char* key);

// A grid key: rows listed top row first, read with row 0 at the bottom.
class Grid {
public:
    Grid(eng::Dictionary* config, const char* key, int height);
    bool exists() const { return rows_ != nullptr; }
    bool hasRows() const { return rows_ != nullptr && rows_->count() > 0; }
    // Value at column c, board row r; 0 outside the grid or when not a number.
    int at(int c, int r) const;

private:
    eng::Array* rows_ = nullptr;
    int height_ = 0;
};

// A list key of entries [a, b, ...]. An entry that is not an array of at least
// minLength numbers reads as an empty vector (with one log line), so that lists
// paired by position stay paired.
std::vector<std::vector<int>> readList(eng::Dictionary* config, const char* key, size_t minLength);

}  // namespace level
