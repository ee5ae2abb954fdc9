/*
 * Turns untyped configuration values into ints, grids and lists without failing on bad input.
 * Every number passes through numberOf, whose cast rejects null and other object types, and each
 * reader then applies its own default.
 */
#include "board/LevelData.h"

#include "core/JSONConverter.h"
#include "engine/Log.h"

namespace level {

namespace {
bool numberOf(eng::Object* o, int* out) {
    auto* n = dynamic_cast<NumberValue*>(o);
    if (!n) return false;
    *out = n->intValue();
    return true;
}
}  // namespace

int readInt(eng::Dictionary* config, const char* key, int fallback) {
    if (!config) return fallback;
    int v = fallback;
    return numberOf(config->objectForKey(key), &v) ? v : fallback;
}

bool hasKey(eng::Dictionary* config, const char* key) {
    return config && config->objectForKey(key) != nullptr;
}

// Keeps a plain pointer into config, so the configuration must outlive the grid.
Grid::Grid(eng::Dictionary* config, const char* key, int height) : height_(height) {
    if (config) rows_ = config->get<eng::Array>(key);
}

int Grid::at(int c, int r) const {
    if (!rows_ || c < 0 || r < 0 || r >= height_) return 0;
    // With height_ 9, board row 0 reads list entry 8 and row 8 reads entry 0.
    auto* row = rows_->at<eng::Array>(static_cast<size_t>(height_ - 1 - r));
    if (!row) return 0;
    int v = 0;
    return numberOf(row->objectAtIndex(static_cast<size_t>(c)), &v) ? v : 0;
}

std::vector<std::vector<int>> readList(eng::Dictionary* config, const char* key, size_t minLength) {
    std::vector<std::vector<int>> out;
    auto* list = config ? config->get<eng::Array>(key) : nullptr;
    if (!list) return out;
    for (size_t i = 0; i < list->count(); ++i) {
        auto* entry = list->at<eng::Array>(i);
        std::vector<int> values;
        bool ok = entry && entry->count() >= minLength;
        for (size_t j = 0; ok && j < entry->count(); ++j) {
            int v = 0;
            // The first value that is not a number ends the loop, and the values gathered so far
            // are dropped below.
            ok = numberOf(entry->objectAtIndex(j), &v);
            values.push_back(v);
        }
        if (!ok) {
            eng::log("level: entry %zu of \"%s\" is malformed, skipped", i, key);
            values.clear();
        }
        out.push_back(std::move(values));
    }
    return out;
}

}  // namespace level
