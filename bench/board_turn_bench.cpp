// A whole turn on the busiest 9 x 9 sample level, and one frame of a turn in
// progress, with a seeded random source.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "board/Box.h"
#include "board/BoxHost.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

namespace {

constexpr unsigned kLevel = 20;
constexpr float kFrame = 1.f / 60.f;

class Host : public BoxHost {
public:
    Host() : layer(eng::Layer::create()) {}
    int getMoveLimit() const override { return moves; }
    void setMoveLimit(int m) override { moves = m; }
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
    int moves = 100000;
    std::vector<int> popups;
};

struct Bench {
    Host host;
    eng::Ref<Box> box;

    Bench() {
        eng::LogRecorder::setEcho(false);
        auto* director = eng::Director::getInstance();
        director->reset();
        eng::Random::seed(7);
        auto* files = eng::FileUtils::getInstance();
        files->setAssetRoots({FM_ASSETS_DIR});
        files->setSearchPaths({"level", "xhdpi", "effect", "xhdpi/Animations"});
        for (const char* atlas : {"fruit.plist", "fruit2.plist", "fruit3.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        auto* scene = eng::Scene::create();
        director->runWithScene(scene);
        scene->addChild(host.layer.get());
        rebuild();
    }
    ~Bench() { eng::Director::getInstance()->reset(); }

    void rebuild() {
        if (box) {
            if (box->getBoxBg()) box->getBoxBg()->removeFromParent();
            box->removeFromParent();
        }
        auto* data = DataManager::getInstance();
        data->setCurLevel(kLevel);
        auto* goals = data->getCurLevelConfig()->get<eng::Array>("candyTarget");
        data->setCandyTarget(goals ? goals : eng::Array::create());
        host.popups.clear();
        box = Box::create(eng::Rect(0, 200, 720, 720), &host, 2);
        host.layer->addChild(box.get(), Box::kBoxZ);
        box->initCandyValue();
        settle();
    }

    bool still() const { return box->isStill() && !box->getIsLocked(); }

    void step() {
        eng::Director::getInstance()->step(kFrame);
        if (eng::LogRecorder::lines().size() > 10000) eng::LogRecorder::clear();
    }

    void settle() {
        for (int i = 0; i < 60 * 120 && !still() && host.popups.empty(); ++i) step();
    }

    // The first swap the probe accepts, tried from a seeded start; false when none.
    std::pair<MyTile*, MyTile*> pickSwap() {
        const int w = box->getWidth(), h = box->getHeight();
        const int start = static_cast<int>(eng::Random::next() % static_cast<uint32_t>(w * h));
        for (int i = 0; i < w * h; ++i) {
            const int n = (start + i) % (w * h);
            MyTile* a = box->getTile(n % w, n / w);
            for (MyTile* b : {box->getTile(n % w + 1, n / w), box->getTile(n % w, n / w + 1)}) {
                if (!b || !a->getCandy() || !b->getCandy()) continue;
                if (a->getObstructType() != kObstructNone || b->getObstructType() != kObstructNone) continue;
                a->trade(b);
                if (box->analyzeMatchedAfterSwitchTile(a, b)) return {a, b};
                a->trade(b);
            }
        }
        return {nullptr, nullptr};
    }

    // Resolves a probed swap as the play scene does; answers false when the
    // board needs a rebuild.
    bool play(std::pair<MyTile*, MyTile*> swap) {
        if (!swap.first) return false;
        step();
        box->stopTipsTimer();
        if (!box->analyzeMatched(swap.first, swap.second)) {
            swap.first->trade(swap.second);
            return false;
        }
        box->setIsPlayerMove(true);
        box->playerMove();
        return true;
    }
};

void BM_WholeTurn(benchmark::State& state) {
    Bench bench;
    int frames = 0, turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bench.host.popups.empty()) bench.rebuild();
        auto swap = bench.pickSwap();
        state.ResumeTiming();
        if (!bench.play(swap)) {
            state.PauseTiming();
            bench.rebuild();
            state.ResumeTiming();
            continue;
        }
        while (!bench.still() && bench.host.popups.empty()) {
            bench.step();
            ++frames;
        }
        ++turns;
    }
    state.counters["frames/turn"] = turns ? static_cast<double>(frames) / turns : 0.0;
}
BENCHMARK(BM_WholeTurn)->Unit(benchmark::kMicrosecond);

void BM_FrameDuringATurn(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        if (bench.still() || !bench.host.popups.empty()) {
            state.PauseTiming();
            if (!bench.host.popups.empty() || !bench.play(bench.pickSwap())) bench.rebuild();
            state.ResumeTiming();
        }
        bench.step();
    }
}
BENCHMARK(BM_FrameDuringATurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
