// Building the busiest sample 9 x 9 board from its level file: reading and
// parsing the file, then the whole set-up (cells, pieces, covers, obstacles,
// boss, bottom pieces, bubbles, belts and the rendered background).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "board/Box.h"
#include "board/BoxHost.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

class BenchHost : public BoxHost {
public:
    BenchHost() : layer_(eng::Layer::create()) {}
    int getMoveLimit() const override { return 45; }
    void setMoveLimit(int) override {}
    int getTimeLimit() const override { return 0; }
    void updateMoveStep() override {}
    eng::Point getCrazyPoint() const override { return {}; }
    void doNextStep() override {}
    void addBoxChild(eng::Node* child, int z, int tag) override { layer_->addChild(child, z, tag); }
    eng::Node* getBoxChildByTag(int tag) const override { return layer_->getChildByTag(tag); }
    eng::Node* getHostNode() const override { return layer_.get(); }
    bool openResultPopup(int) override { return true; }
    eng::Layer* layer() { return layer_.get(); }

private:
    eng::Ref<eng::Layer> layer_;
};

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

    const std::string tmp = std::filesystem::temp_directory_path() / "board_setup_bench";
    std::filesystem::create_directories(tmp + "/level");
    const std::string assets = FM_ASSETS_DIR;
    std::filesystem::copy_file(assets + "/level/level020.txt", tmp + "/level/level920.txt",
                               std::filesystem::copy_options::overwrite_existing);
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(tmp);
    files->setAssetRoots({tmp, assets});
    files->setSearchPaths({"level", "xhdpi", "effect", "xhdpi/Animations"});
    for (const char* atlas : {"fruit.plist", "fruit2.plist", "fruit3.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    eng::Random::seed(7);

    BenchHost host;
    scene->addChild(host.layer());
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
    std::filesystem::remove_all(tmp);
}
BENCHMARK(BM_BuildBusiestBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
