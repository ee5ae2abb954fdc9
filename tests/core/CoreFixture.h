// A clean engine plus fresh game-data singletons for every case (the engine
// fixture resets them), and helpers of the core tests.
#pragma once

#include <string>

#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/DataSaver.h"
#include "core/StoreSettings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameReset.h"

namespace coretest {

class CoreTest : public fmtest::EngineTest {
protected:
    std::string storePath() const { return writable_ + "/" + DataSaver::kFileName; }
};

// Hex text to bytes and back.
std::string fromHex(const std::string& hex);
std::string toHex(const std::string& bytes);
// Runs a shell command; its standard output, and its exit status in *status.
std::string runCommand(const std::string& cmd, int* status);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);

}  // namespace coretest
