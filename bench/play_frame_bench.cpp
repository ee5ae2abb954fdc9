// Frames of the play scene on sample levels played by the host's scripted
// player, with the game's own writes to a data folder of the bench's own.
//
// BM_PlayFrameDuringCascade times one frame while a cascade runs and collected
// pieces fly to the goal panel; the frames in between are not timed.
// BM_WholeLevelFrames times every frame of a whole level, from the first frame
// the player plays to its outcome (the level's start-up is left out), and
// reports the median, the 99th percentile and the longest frame over all the
// levels it played: what a player feels as a stutter; and the files the save
// writer put on disk per level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchDataFolder.h"
#include "bench/BenchEngine.h"
#include "board/Box.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/SaveWriter.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "host/library/HostPlayer.h"
#include "play/PlayScene.h"

namespace {

using benchengine::kFrame;
using benchengine::percentile;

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

void BM_PlayFrameDuringCascade(benchmark::State& state) {
    benchdata::DataFolder data;
    benchengine::setUp();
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
            HostPlayer::injectTouches(player.next());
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
}
BENCHMARK(BM_PlayFrameDuringCascade)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// One iteration plays one whole level; its time is the sum of its frames.
void BM_WholeLevelFrames(benchmark::State& state) {
    benchdata::DataFolder data;
    benchengine::setUp();
    const unsigned level = static_cast<unsigned>(state.range(0));
    auto* director = eng::Director::getInstance();
    HostPlayer& player = HostPlayer::instance();
    std::vector<double> frames;  // milliseconds
    const uint64_t writesBefore = eng::SaveWriter::instance().writesDone();
    for (auto _ : state) {
        if (!player.start(level).empty()) {
            state.SkipWithError("the level cannot be played");
            break;
        }
        // Start-up, not timed: the frame that brings the play scene in.
        eng::Ref<eng::Scene> next = director->getNextScene();
        while (next && director->getRunningScene() != next.get()) director->step(kFrame);
        double total = 0;
        for (int guard = 0; guard < 60 * 600; ++guard) {
            if (HostPlayer::injectTouches(player.next())) break;
            const auto t0 = std::chrono::steady_clock::now();
            director->step(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            frames.push_back(ms);
            total += ms;
        }
        state.SetIterationTime(total / 1000.0);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
    state.counters["p50_ms"] = percentile(frames, 0.50);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
    // Files put on disk per level, by the save writer off the game thread.
    state.counters["writes"] = static_cast<double>(eng::SaveWriter::instance().writesDone() - writesBefore) /
                               static_cast<double>(state.iterations());
    director->reset();
}
// 20: bombs and the busiest cascades; 18: conveyor belts.
BENCHMARK(BM_WholeLevelFrames)->Arg(20)->Arg(18)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
