// The launch through the native entry, as the app's load would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameApplication.h"
#include "core/Engypter.h"
#include "core/JSONConverter.h"
#include "core/PlatformUtils.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "services/Lib_GameAbout.h"
#include "services/Lib_PayManager.h"
#include "tests/core/CoreFixture.h"

namespace {

// Runs the real launch against the fixture's stores and checks what it leaves behind: the view and
// director settings, the log, the singletons and the files on disk. Tests that need earlier saves
// write and flush them first, then launch, so the values must come through the files. Others
// launch first and then drive the application hooks for background, foreground and billing. Order
// within a launch is read from the recorded log lines.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, since the iterator is then at its end
    // from the start.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LaunchTest : public coretest::CoreTest {
protected:
    // The engine's load hook, then the engine's run.
    bool launch() {
        // The load hook has to come first: it puts the game's delegate in place, and run() is
        // called on that instance.
        if (!eng::onLibraryLoad(nullptr)) return false;
        return eng::Application::getInstance()->run();
    }
};

TEST_F(LaunchTest, FirstLaunchOnEmptyStores) {
    // The test holds only if no store is left from before; otherwise the values below could be old
    // saves.
    ASSERT_FALSE(std::filesystem::exists(storePath()));
    ASSERT_TRUE(launch());
    fmtest::stepFrames(1);
    // Files a first launch does not find are not worth a word.
    EXPECT_EQ(eng::LogRecorder::count(writable_), 0u);

    EXPECT_TRUE(eng::LogRecorder::contains("D/main: android_app_init"));
    auto* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    // Fatal, because the next lines dereference the view.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Quelvaris");
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(852, 1136));
    EXPECT_EQ(view->getResolutionPolicy(), eng::ResolutionPolicy::NoBorder);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), eng::Projection::P2D);
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.f / 60.f);
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_NE(director->getRunningScene(), nullptr);

    const std::vector<std::string> paths = {
        "xhdpi", "xhdpi/Brixomantel", "xhdpi/Animations", "font", "sound", "level", "effect", "numbers"};
    // The whole vector is compared, so the order counts too: a file name found in two folders
    // resolves to the earlier one.
    EXPECT_EQ(eng::FileUtils::getInstance()->getSearchPaths(), paths);

    eng::GLContextAttrs attrs = eng::Application::getGLContextAttrs();
    const int bits[] = {attrs.redBits,   attrs.greenBits, attrs.blueBits,
                        attrs.alphaBits, attrs.depthBits, attrs.stencilBits};
    EXPECT_EQ(std::vector<int>(std::begin(bits), std::end(bits)), (std::vector<int>{8, 8, 8, 8, 24, 8}));

    // What the next launch finds on disk.
    eng::UserDefault::getInstance()->reload();
    EXPECT_TRUE(eng::UserDefault::getInstance()->hasKey("bHeight"));
    // The fallback -1 differs from the expected 0, so a value that was never saved cannot pass as
    // a saved zero.
    EXPECT_EQ(eng::UserDefault::getInstance()->getFloatForKey("bHeight", -1.f), 0.f);
    ASSERT_TRUE(std::filesystem::exists(storePath()));
    // Dropping the instance makes the next one start from the file; the fallback 0 would show if
    // the limit of 5 had not been written.
    DataSaver::purgeInstance();
    EXPECT_EQ(DataSaver::getInstance()->getInt("qvrLifeLimit", 0), 5);

    // The level folder is found through the search paths.
    EXPECT_NE(eng::FileUtils::getInstance()->fullPathForFilename("level001.txt"), "");
}

TEST_F(LaunchTest, StartsTheStoreLayerAfterTheGameDataAndBeforeTheFirstScene) {
    ASSERT_TRUE(launch());
    auto* about = Pelorin::Lib_GameAbout::peekInstance();
    ASSERT_NE(about, nullptr);
    // Reads the pointer itself: getInstance() would make the manager and so hide a launch that had
    // not.
    EXPECT_NE(Pelorin::Lib_PayManager::_pSingle, nullptr);
    EXPECT_TRUE(Pelorin::Lib_PayManager::VELDRAN_getKjhgfdFulfilment());
    const auto& lines = eng::LogRecorder::lines();
    // Index of the first log line that holds the text, or -1. A later step that was never logged
    // gives -1 and fails the comparison, as no index is below it.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
        return -1L;
    };
    EXPECT_LT(at("launch: game data loaded"), at("store: asking for the network time"));
    EXPECT_LT(at("store: asking for the network time"), at("launch: first scene running"));
    // Without time servers the start handler runs in the next frame.
    fmtest::stepFrames(1);
    EXPECT_TRUE(about->VELDRAN_getKjhgfdIsAsynaTimeOver());
    // The Android interface: nothing in this program names it, so only the
    // link's anchor keeps its registration.
    EXPECT_NE(about->getPayInterface(), nullptr);
}

TEST_F(LaunchTest, KeepsAViewThePlatformMadeAndReloadsCoins) {
    eng::GLView* view = eng::GLView::create("platform");
    view->setFrameSize(720, 1280);
    eng::Director::getInstance()->setOpenGLView(view);
    // The coins are set, flushed and the instance purged, so the 77 seen after the launch has
    // travelled through the store file and not through memory.
    DataSaver::getInstance()->setInt("qvrCurCoin", 77);
    DataSaver::getInstance()->flush();
    DataSaver::purgeInstance();

    ASSERT_TRUE(launch());
    // Compares pointers: the launch must go on with this very view, not with a new one of the same
    // settings.
    EXPECT_EQ(eng::Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 77u);
    EXPECT_TRUE(eng::LogRecorder::contains("launch: done, coins 77, life limit 5"));
}

// Both stores are read by the launch itself, before the first frame: files
// that go after it are not what the game plays with.
TEST_F(LaunchTest, ReadsBothStoresBeforeTheFirstFrame) {
    eng::UserDefault::getInstance()->setIntegerForKey("farthest", 7);
    eng::UserDefault::getInstance()->flush();
    DataSaver::getInstance()->setInt("qvrCurCoin", 77);
    DataSaver::getInstance()->flush();
    ASSERT_TRUE(fmtest::saved());
    // The path is taken now because the file is removed later by this name.
    const std::string settings = eng::UserDefault::getInstance()->filePath();
    fmtest::resetGameSingletons();
    // With the singletons reset and the settings reloaded, the launch starts from what the two
    // files hold.
    eng::UserDefault::getInstance()->reload();

    ASSERT_TRUE(launch());
    std::filesystem::remove(settings);
    std::filesystem::remove(storePath());
    // A read put off to one of these frames would find no file, and would show as a lost value or
    // as an "is missing" line.
    fmtest::stepFrames(3);
    EXPECT_EQ(DataManager::getInstance()->getFarthest(), 7u);
    EXPECT_EQ(DataManager::getInstance()->getCurCoins(), 77u);
    EXPECT_EQ(eng::LogRecorder::count("is missing"), 0u);
}

TEST_F(LaunchTest, SecondNativeEntryReplacesTheDelegate) {
    ASSERT_TRUE(eng::onLibraryLoad(nullptr));
    GameApplication* first = currentGameApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GameApplication::liveCount(), 1);
    // The second entry makes a new delegate while the first is alive; the live count must be back
    // at 1, and the engine must point to the new one.
    ASSERT_TRUE(eng::onLibraryLoad(nullptr));
    EXPECT_EQ(GameApplication::liveCount(), 1) << "the first delegate is destroyed";
    EXPECT_EQ(eng::Application::getInstance(), currentGameApplication());
    EXPECT_EQ(eng::LogRecorder::count("D/main: android_app_init"), 2u);
}

TEST_F(LaunchTest, BackgroundStopsFramesAndMusic) {
    ASSERT_TRUE(launch());
    auto* audio = eng::Audio::getInstance();
    // Music has to be playing first, or the silence after the background hook would prove nothing.
    audio->playBackgroundMusic("bg.mp3", true);
    auto* app = eng::Application::getInstance();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

// The system may end an app in the background without a word: everything
// saved before is on disk when the hook returns, even on a slow disk.
TEST_F(LaunchTest, LeavingTheScreenPutsEverySaveOnDisk) {
    ASSERT_TRUE(launch());
    // Slow writes widen the gap between asking for a save and having it on disk, so a hook that
    // returned without waiting would be caught by the reads below.
    fmtest::slowDisk(20);
    DataManager::getInstance()->giveCurCoins(12);
    DataManager::getInstance()->setCurLevel(3);
    eng::Application::getInstance()->applicationDidEnterBackground();

    const std::string settings = readFile(writable_ + "/" + eng::UserDefault::fileName());
    EXPECT_NE(settings.find("key=\"curLevel\" value=\"3\""), std::string::npos) << settings;
    // The store file is encrypted, so it is decrypted before parsing; a cut-off or missing file
    // should end at the null check and not in the coin comparison.
    auto* store = JSONConverter::sharedConverter()->dictionaryFrom(
        Engypter::DecryptionAES(readFile(storePath())).c_str());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->get<NumberValue>("qvrCurCoin")->intValue(), 12);
}

TEST_F(LaunchTest, FirstLaunchBillingGivesThirtyCoinsAndTheBaseLimit) {
    ASSERT_TRUE(launch());
    DataManager* dm = DataManager::getInstance();
    // Both amounts are there to be overwritten: the first billing sets 30 coins and a limit of 5,
    // where adding to them would give at least 530 and more than 5.
    dm->giveCurCoins(500);
    dm->giveLifeLimit(3);
    currentGameApplication()->initThirdPartyModules();
    EXPECT_EQ(dm->getCurCoins(), 30u);
    EXPECT_EQ(dm->getLifeLimit(), 5u);
    // Five coins tell the two outcomes apart: 30 + 5 stays 35 if the second call grants nothing,
    // and falls back to 30 if it sets the coins again.
    dm->giveCurCoins(5);
    currentGameApplication()->initThirdPartyModules();
    EXPECT_EQ(dm->getCurCoins(), 35u) << "only on the first launch";
}

}  // namespace
