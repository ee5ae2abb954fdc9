// The sprite atlases the intro loads for the rest of the game, in its order.
// Each name n stands for the texture pack "n.pvr.ccz" and its frame list
// "n.plist".
#pragma once

#include <string>

constexpr int kIntroAtlasCount = 11;
extern const char* const kIntroAtlases[kIntroAtlasCount];

// "n.pvr.ccz" and "n.plist" of an atlas name.
std::string atlasTexturePack(const char* name);
std::string atlasFrameList(const char* name);

// Loads every atlas of the table not loaded yet: the texture pack when it is
// there, then the frames of its list for it. A missing list is logged and
// skipped.
void preloadIntroAtlases();
