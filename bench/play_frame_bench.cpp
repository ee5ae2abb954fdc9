// One frame of the play scene while a cascade runs and collected pieces fly
// to the goal panel, on a sample level played by the host's scripted player.
// Only such frames are timed; the frames in between (the player's touches,
// the board at rest, a restart after the level ends) are not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "board/Box.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "host/library/HostPlayer.h"
#include "play/PlayScene.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

std::string setUpEngine() {
    eng::LogRecorder::setEcho(false);
    auto* director = eng::Director::getInstance();
    director->reset();
    eng::NotificationCenter::getInstance()->setRecording(false);
    eng::Clock::setFixedMs(1'790'000'000'000);
    eng::Random::seed(1);
    std::string dir = (std::filesystem::temp_directory_path() / "fmbench-XXXXXX").string();
    if (!mkdtemp(&dir[0])) dir = std::filesystem::temp_directory_path().string();
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(dir);
    files->setAssetRoots({FM_ASSETS_DIR});
    files->setSearchPaths(
        {"xhdpi", "xhdpi/Brixomantel", "xhdpi/Animations", "font", "sound", "level", "effect", "numbers"});
    eng::UserDefault::getInstance()->reload();
    DataManager::purgeInstance();
    eng::GLView* view = eng::GLView::create("bench");
    view->setFrameSize(720.f, 1280.f);
    view->setDesignResolutionSize(852.f, 1136.f, eng::ResolutionPolicy::NoBorder);
    director->setOpenGLView(view);
    director->runWithScene(eng::Scene::create());
    director->step(kFrame);
    return dir;
}

PlayScene* runningPlayScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

// Pieces in the air: the scene's own children that are moving (the board and
// the background are not among them).
int flightsInTheAir(PlayScene* scene) {
    int n = 0;
    for (eng::Node* child : scene->getChildren())
        if (child->getLocalZOrder() == PlayScene::kZFlight && child->getNumberOfRunningActions() > 0) ++n;
    return n;
}

// Hands the player's touches to the engine, as the host does.
void feedPlayer() {
    std::istringstream answer(HostPlayer::instance().next());
    for (std::string line; std::getline(answer, line);) {
        std::istringstream in(line);
        std::string word, phase;
        float x = 0, y = 0;
        in >> word >> phase >> x >> y;
        if (word != "touch") continue;
        eng::TouchPhase p = phase == "began"   ? eng::TouchPhase::Began
                            : phase == "moved" ? eng::TouchPhase::Moved
                                               : eng::TouchPhase::Ended;
        eng::Director::getInstance()->injectTouch(p, 9, {x, y});
    }
}

void BM_PlayFrameDuringCascade(benchmark::State& state) {
    const std::string dir = setUpEngine();
    const unsigned level = static_cast<unsigned>(state.range(0));
    auto* director = eng::Director::getInstance();
    HostPlayer& player = HostPlayer::instance();
    if (!player.start(level).empty()) {
        state.SkipWithError("the level cannot be played");
        return;
    }
    long flights = 0, actions = 0, restarts = 0;
    for (auto _ : state) {
        // Untimed: play on until the next frame is one of a cascade with flights.
        for (int guard = 0; guard < 60 * 600; ++guard) {
            PlayScene* scene = runningPlayScene();
            if (!player.isPlaying()) {
                player.start(level);
                ++restarts;
            } else if (scene && scene->getBox()->getIsLocked() && flightsInTheAir(scene) > 0) {
                break;
            }
            feedPlayer();
            director->step(kFrame);
        }
        const auto t0 = std::chrono::steady_clock::now();
        director->step(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (PlayScene* scene = runningPlayScene()) flights += flightsInTheAir(scene);
        actions += static_cast<long>(director->getActionManager().totalActions());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["flights"] = static_cast<double>(flights) / n;
    state.counters["actions"] = static_cast<double>(actions) / n;
    state.counters["restarts"] = static_cast<double>(restarts);
    director->reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_PlayFrameDuringCascade)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
