// Two colour bombs swapped on a full 9 x 9 board, from the swap to a still
// board: the big colour bomb's wave, the refill and every cascade after it.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/Box.h"
#include "board/BoxHost.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "core/JSONConverter.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr unsigned kFullNineByNine = 19;
constexpr float kFrame = 1.f / 60.f;

class Host : public BoxHost {
public:
    Host() : layer(eng::Layer::create()) {}
    int getMoveLimit() const override { return 1000; }
    void setMoveLimit(int) override {}
    int getTimeLimit() const override { return 1000; }
    void updateMoveStep() override {}
    eng::Point getCrazyPoint() const override { return {100.f, 1000.f}; }
    void doNextStep() override {}
    void addBoxChild(eng::Node* child, int z, int tag) override { layer->addChild(child, z, tag); }
    eng::Node* getBoxChildByTag(int tag) const override { return layer->getChildByTag(tag); }
    eng::Node* getHostNode() const override { return layer.get(); }
    bool openResultPopup(int tag) override {
        popups.push_back(tag);
        return true;
    }
    eng::Ref<eng::Layer> layer;
    std::vector<int> popups;
};

struct Bench {
    Host host;
    eng::Ref<Box> box;

    Bench() {
        eng::LogRecorder::setEcho(false);
        auto* director = eng::Director::getInstance();
        director->reset();
        eng::Random::seed(11);
        auto* files = eng::FileUtils::getInstance();
        files->setAssetRoots({FM_ASSETS_DIR});
        files->setSearchPaths({"level", "xhdpi", "effect", "xhdpi/Animations"});
        for (const char* atlas : {"fruit.plist", "fruit2.plist", "fruit3.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        auto* scene = eng::Scene::create();
        director->runWithScene(scene);
        scene->addChild(host.layer.get());
    }
    ~Bench() { eng::Director::getInstance()->reset(); }

    bool still() const { return box->isStill() && !box->getIsLocked(); }

    void step() {
        eng::Director::getInstance()->step(kFrame);
        if (eng::LogRecorder::lines().size() > 10000) eng::LogRecorder::clear();
    }

    void settle() {
        for (int i = 0; i < 60 * 120 && !still() && host.popups.empty(); ++i) step();
    }

    // A settled board with two colour bombs side by side in its middle row;
    // the goal is one the board never meets, so no bonus follows.
    void rebuild() {
        if (box) {
            if (box->getBoxBg()) box->getBoxBg()->removeFromParent();
            box->removeFromParent();
        }
        auto* data = DataManager::getInstance();
        data->setCurLevel(kFullNineByNine);
        auto* goal = eng::Dictionary::create();
        goal->setObject(NumberValue::create(kGoalSodaCan), "candyType");
        goal->setObject(NumberValue::create(999), "candyNum");
        auto* goals = eng::Array::create();
        goals->addObject(goal);
        data->setCandyTarget(goals);
        host.popups.clear();
        box = Box::create(eng::Rect(0, 200, 720, 720), &host, 2);
        host.layer->addChild(box.get(), Box::kBoxZ);
        box->initCandyValue();
        settle();
        for (int c : {4, 5}) box->getTile(c, 4)->getCandy()->changeToBomb(kBombColour, false);
    }
};

void BM_ColourAndColourToAStillBoard(benchmark::State& state) {
    Bench bench;
    int frames = 0, turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.rebuild();
        MyTile* a = bench.box->getTile(4, 4);
        MyTile* b = bench.box->getTile(5, 4);
        state.ResumeTiming();
        a->trade(b);
        bench.box->analyzeMatchedAfterSwitchTile(a, b);
        bench.step();
        if (!bench.box->analyzeMatched(a, b)) state.SkipWithError("the two colour bombs made no combination");
        bench.box->setIsPlayerMove(true);
        bench.box->playerMove();
        while (!bench.still() && bench.host.popups.empty()) {
            bench.step();
            ++frames;
        }
        ++turns;
    }
    state.counters["frames"] = turns ? static_cast<double>(frames) / turns : 0.0;
}
BENCHMARK(BM_ColourAndColourToAStillBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
