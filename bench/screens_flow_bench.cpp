// The launch up to the first frame of the map (intro, eleven atlases, 135
// pages, 1,200 level buttons), with the intro's waits taken as single long
// frames so that only the work is timed; and one frame of the map while it
// glides, culling every level button.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchDataFolder.h"
#include "bench/BenchEngine.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/Display.h"
#include "engine/Scene.h"
#include "screens/IntroLayer.h"
#include "screens/MapScene.h"
#include "screens/ScreenPopups.h"

namespace {

using benchengine::kFrame;

void setUpEngine() {
    benchengine::setUp();
    ScreenPopups::install();
}

MapScene* runningMap() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<MapScene*>(scene->getChildren().front());
}

void BM_LaunchToFirstMapFrame(benchmark::State& state) {
    benchdata::DataFolder data;
    setUpEngine();
    auto* director = eng::Director::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        // Every launch loads the atlases afresh.
        director->reset();
        eng::purgeDisplayCaches();
        state.ResumeTiming();
        director->runWithScene(IntroLayer::createScene());
        director->step(kFrame);
        director->step(IntroLayer::kLoadDelay);    // the atlases load
        director->step(IntroLayer::kShowSeconds);  // the map is made, the fade starts
        director->step(IntroLayer::kFadeSeconds);  // the fade ends
        director->step(kFrame);                    // the map's first frame of its own
        benchmark::DoNotOptimize(runningMap());
    }
    if (!runningMap()) state.SkipWithError("the map is not running");
}
BENCHMARK(BM_LaunchToFirstMapFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MapFrameWhileGliding(benchmark::State& state) {
    benchdata::DataFolder data;
    setUpEngine();
    auto* director = eng::Director::getInstance();
    DataManager::getInstance()->setCurLevel(600);
    director->runWithScene(MapScene::createScene());
    director->step(kFrame);
    MapScene* map = runningMap();
    if (!map) {
        state.SkipWithError("no map");
        return;
    }
    // A flick off every button, in the middle of the screen.
    auto flick = [&](float dy) {
        director->injectTouchDesign(eng::TouchPhase::Began, 1, eng::Point(120.f, 600.f));
        director->step(kFrame);
        director->injectTouchDesign(eng::TouchPhase::Moved, 1, eng::Point(120.f, 600.f + dy));
        director->step(kFrame);
        director->injectTouchDesign(eng::TouchPhase::Ended, 1, eng::Point(120.f, 600.f + dy));
        director->step(kFrame);
    };
    float direction = 1.f;
    int64_t frames = 0;
    for (auto _ : state) {
        if (!map->getScroll().gliding) {
            state.PauseTiming();
            direction = -direction;
            flick(direction * 300.f);
            state.ResumeTiming();
        }
        director->step(kFrame);
        ++frames;
    }
    state.counters["buttons"] = 1200;
    benchmark::DoNotOptimize(frames);
}
BENCHMARK(BM_MapFrameWhileGliding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
