/*
 * Holds one process-wide copy of the cipher settings, filled with the shipped values on first use;
 * replacing or resetting overwrites it in place, so a reference obtained earlier shows the new
 * values.
 */
#include "core/StoreSettings.h"

namespace {
StoreCipherSettings shipped() {
    return {"Rq7vLm2XpW9tKc4N", "hB3zF8sYd1JeU6gQ"};
}

StoreCipherSettings& current() {
    static StoreCipherSettings s = shipped();
    return s;
}
}  // namespace

const StoreCipherSettings& storeCipherSettings() {
    return current();
}

bool setStoreCipherSettings(const StoreCipherSettings& settings) {
    if (settings.key.size() != 16 || settings.iv.size() != 16) return false;
    current() = settings;
    return true;
}

void resetStoreCipherSettings() {
    current() = shipped();
}
