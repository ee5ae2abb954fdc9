// Settings of the encrypted store: the cipher key and initialisation vector,
// 16 ASCII characters each, used as raw bytes. Kept here only; never logged.
#pragma once

#include <string>

struct StoreCipherSettings {
    std::string key;
    std::string iv;
};

// The settings in force (the shipped values unless replaced).
const StoreCipherSettings& storeCipherSettings();
// Replaces them; false (and nothing changed) unless both are 16 characters.
bool setStoreCipherSettings(const StoreCipherSettings& settings);
// Back to the shipped values.
void resetStoreCipherSettings();
