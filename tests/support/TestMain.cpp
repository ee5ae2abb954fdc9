#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Log lines are recorded for assertions; echo them only when asked.
    eng::LogRecorder::setEcho(std::getenv("FM_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
