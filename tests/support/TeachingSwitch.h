// Teaching mode for the lessons' tests. The game never turns it on, and the
// switch is not reachable from the game: only a test that includes this
// header can flip it. A fresh game data (every fixture has one) starts off.
#pragma once

#include "core/DataManager.h"

namespace fmtest {

struct TeachingSwitch {
    static void set(bool on) { DataManager::getInstance()->teaching_ = on; }
};

}  // namespace fmtest
