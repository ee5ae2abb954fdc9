// Building the busiest sample 9 x 9 board from its level file: reading and
// parsing the file, then the whole set-up (cells, pieces, covers, obstacles,
// boss, bottom pieces, bubbles, belts and the rendered background).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchDataFolder.h"
#include "board/Box.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/FakeBoxHost.h"

namespace {

constexpr unsigned kBusiest = 20;
constexpr unsigned kCopy = 920;  // the same file under a second number, so each build reads a file

void BM_BuildBusiestBoard(benchmark::State& state) {
    eng::LogRecorder::setEcho(false);
    auto* director = eng::Director::getInstance();
    director->reset();
    auto* scene = eng::Scene::create();
    director->runWithScene(scene);
    director->setOpenGLView(eng::GLView::create("bench"));
    director->getOpenGLView()->setFrameSize(720, 1280);

    // The copied level lives in the run's own data folder, which is removed
    // only once the saves the game data makes there are written.
    benchdata::DataFolder folder;
    const std::string& tmp = folder.path();
    if (tmp.empty()) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    const std::string assets = FM_ASSETS_DIR;
    std::error_code ec;
    std::filesystem::create_directories(tmp + "/level", ec);
    if (!ec)
        std::filesystem::copy_file(assets + "/level/level020.txt", tmp + "/level/level920.txt",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        state.SkipWithError(("cannot copy the level into " + tmp + ": " + ec.message()).c_str());
        return;
    }
    auto* files = eng::FileUtils::getInstance();
    files->setAssetRoots({tmp, assets});
    files->setSearchPaths({"level", "xhdpi", "effect", "xhdpi/Animations"});
    for (const char* atlas : {"fruit.plist", "fruit2.plist", "fruit3.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    eng::Random::seed(7);

    fmtest::FakeBoxHost host;
    scene->addChild(host.layer.get());
    DataManager* data = DataManager::getInstance();
    unsigned level = kBusiest;
    for (auto _ : state) {
        state.PauseTiming();
        level = level == kBusiest ? kCopy : kBusiest;
        data->setCurLevel(level);
        state.ResumeTiming();

        data->setCandyTarget(data->getCurLevelConfig()->get<eng::Array>("candyTarget"));
        eng::Ref<Box> box(Box::create(eng::Rect(0, 200, 720, 720), &host, 2));
        benchmark::DoNotOptimize(box->getContent());

        state.PauseTiming();
        box->getBoxBg()->removeFromParent();
        box.reset();
        eng::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    director->reset();
    DataManager::purgeInstance();
}
BENCHMARK(BM_BuildBusiestBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
