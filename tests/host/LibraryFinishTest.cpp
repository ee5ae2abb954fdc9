// The library's last entry point, called in this process: the host removes
// its data folder right after it, so every save must be on disk by then.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/UserDefault.h"
#include "host/HostApi.h"
#include "tests/support/EngineFixture.h"

namespace {

using LibraryFinishTest = fmtest::EngineTest;

TEST_F(LibraryFinishTest, EverySaveIsOnDiskWhenItReturns) {
    fmtest::slowDisk(100);
    auto* ud = eng::UserDefault::getInstance();
    ud->setIntegerForKey("farthest", 7);
    ud->flush();
    fm_finish();
    std::ifstream in(ud->filePath(), std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(xml.find("key=\"farthest\" value=\"7\""), std::string::npos) << xml;
}

}  // namespace
