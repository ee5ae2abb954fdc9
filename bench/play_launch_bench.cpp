// Three level plays from launch, as the host plays them (the application's
// launch, the intro, the map, the goal popup, the level and its result, and
// on), on a data folder whose settings file holds N keys before the launch:
// 0, 10, 1,000 and 10,000 (a "levelState" key for each level without a file,
// up to the last level, and other keys beyond). Every frame from the first to
// the last is timed: the median, the 99th percentile and the longest frame,
// and the frame that builds the map after the intro; the launch itself (which
// reads both stores) is reported apart. BM_MapFrameAfterLaunch times the
// map's frame alone, over many launches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "bench/BenchDataFolder.h"
#include "bench/BenchEngine.h"
#include "core/DailyMissionManager.h"
#include "core/DataManager.h"
#include "core/DataSaver.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Display.h"
#include "engine/SaveWriter.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "host/library/HostPlayer.h"
#include "screens/MapScene.h"
#include "services/Lib_GameAbout.h"

namespace {

using benchengine::kFrame;
using benchengine::percentile;

// The settings file as the game writes it, with n keys.
void writeSettings(const std::string& folder, int n) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefault>\n";
    for (int i = 0; i < n; ++i) {
        char entry[96];
        const int level = 21 + i;
        if (level <= static_cast<int>(kMaxLevel))
            std::snprintf(entry, sizeof entry, "    <entry key=\"levelState%d\" value=\"0\"/>\n", level);
        else
            std::snprintf(entry, sizeof entry, "    <entry key=\"missionCount%05d\" value=\"%d\"/>\n", i,
                          i % 7);
        xml += entry;
    }
    xml += "</userDefault>\n";
    std::ofstream(folder + "/" + eng::UserDefault::fileName(), std::ios::binary) << xml;
}

bool mapIn(eng::Scene* scene) {
    if (!scene) return false;
    if (auto* fade = dynamic_cast<eng::TransitionFade*>(scene)) return mapIn(fade->getInScene());
    for (eng::Node* child : scene->getChildren())
        if (dynamic_cast<MapScene*>(child)) return true;
    return false;
}

bool mapMade() {
    auto* director = eng::Director::getInstance();
    return mapIn(director->getRunningScene()) || mapIn(director->getNextScene());
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A device that starts the app afresh with the player's settings on disk,
// up to the end of the launch (both stores read); answers the launch's
// milliseconds, or a negative number when it failed.
double launchFresh(const benchdata::DataFolder& data, int keys) {
    eng::SaveWriter::instance().reset();
    std::filesystem::remove_all(data.path());
    std::filesystem::create_directories(data.path());
    writeSettings(data.path(), keys);
    benchengine::setUp();
    DataSaver::purgeInstance();
    DailyMissionManager::purgeInstance();
    Pelorin::Lib_GameAbout::purgeInstance();
    auto* director = eng::Director::getInstance();
    director->reset();
    eng::purgeDisplayCaches();
    const auto launch = std::chrono::steady_clock::now();
    // The engine's load hook finds the game's native entry, which makes the application.
    if (!eng::onLibraryLoad(nullptr) || !currentGameApplication() || !eng::Application::getInstance()->run())
        return -1;
    return msSince(launch);
}

// One iteration is one launch and its three level plays; its time is the sum of its frames.
void BM_ThreeLevelsFromLaunch(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    benchdata::DataFolder data;
    auto* director = eng::Director::getInstance();
    HostPlayer& player = HostPlayer::instance();
    std::vector<double> frames, mapFrames, launches;  // milliseconds
    long stuck = 0;
    for (auto _ : state) {
        const double launched = launchFresh(data, keys);
        if (launched < 0) {
            state.SkipWithError("the launch failed");
            break;
        }
        launches.push_back(launched);
        player.startFlow(3);
        bool mapSeen = false;
        double total = 0;
        for (int guard = 0; guard < 60 * 3 * 900; ++guard) {
            const std::string answer = player.next();
            if (answer.find("stuck") != std::string::npos) ++stuck;
            if (HostPlayer::injectTouches(answer) || !player.isPlaying()) break;
            const auto t0 = std::chrono::steady_clock::now();
            director->step(kFrame);
            const double ms = msSince(t0);
            frames.push_back(ms);
            total += ms;
            if (!mapSeen && mapMade()) {
                mapSeen = true;
                mapFrames.push_back(ms);
            }
        }
        state.SetIterationTime(total / 1000.0);
    }
    std::sort(frames.begin(), frames.end());
    std::sort(mapFrames.begin(), mapFrames.end());
    std::sort(launches.begin(), launches.end());
    const double n = static_cast<double>(state.iterations());
    state.counters["keys"] = keys;
    state.counters["frames"] = static_cast<double>(frames.size()) / n;
    state.counters["p50_ms"] = percentile(frames, 0.50);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["map_ms"] = percentile(mapFrames, 0.50);
    state.counters["launch_ms"] = percentile(launches, 0.50);
    state.counters["stuck"] = static_cast<double>(stuck);
    director->reset();
}
BENCHMARK(BM_ThreeLevelsFromLaunch)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The frame that builds the map after the intro, alone: one launch an
// iteration, only that frame timed, so that many of them make the figure.
void BM_MapFrameAfterLaunch(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    benchdata::DataFolder data;
    auto* director = eng::Director::getInstance();
    std::vector<double> mapFrames;
    for (auto _ : state) {
        if (launchFresh(data, keys) < 0) {
            state.SkipWithError("the launch failed");
            break;
        }
        double ms = 0;
        for (int guard = 0; guard < 60 * 10; ++guard) {
            const auto t0 = std::chrono::steady_clock::now();
            director->step(kFrame);
            ms = msSince(t0);
            if (mapMade()) break;
        }
        mapFrames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(mapFrames.begin(), mapFrames.end());
    state.counters["keys"] = keys;
    state.counters["p50_ms"] = percentile(mapFrames, 0.50);
    state.counters["min_ms"] = mapFrames.empty() ? 0.0 : mapFrames.front();
    director->reset();
}
BENCHMARK(BM_MapFrameAfterLaunch)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
