// The play scene as the board benchmarks need it, and a board driven frame by
// frame on it: fruit atlases loaded, a seeded random source, a sample level,
// a data folder of its own.
#pragma once

#include <cstdint>
#include <vector>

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

namespace benchboard {

constexpr float kFrame = 1.f / 60.f;

// Moves and seconds enough that a level does not end while it is measured.
struct Host : fmtest::FakeBoxHost {
    Host() {
        moves = 100000;
        seconds = 1000;
    }
};

class BoardDriver {
public:
    explicit BoardDriver(uint32_t seed) {
        eng::LogRecorder::setEcho(false);
        auto* director = eng::Director::getInstance();
        director->reset();
        eng::Random::seed(seed);
        auto* files = eng::FileUtils::getInstance();
        files->setAssetRoots({FM_ASSETS_DIR});
        files->setSearchPaths({"level", "xhdpi", "effect", "xhdpi/Animations"});
        for (const char* atlas : {"fruit.plist", "fruit2.plist", "fruit3.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        auto* scene = eng::Scene::create();
        director->runWithScene(scene);
        scene->addChild(host.layer.get());
    }
    ~BoardDriver() { eng::Director::getInstance()->reset(); }
    BoardDriver(const BoardDriver&) = delete;
    BoardDriver& operator=(const BoardDriver&) = delete;

    // A settled board of sample level n; null goals keep the level's own.
    void build(unsigned level, eng::Array* goals = nullptr) {
        if (box) {
            if (box->getBoxBg()) box->getBoxBg()->removeFromParent();
            box->removeFromParent();
        }
        auto* game = DataManager::getInstance();
        game->setCurLevel(level);
        if (!goals) goals = game->getCurLevelConfig()->get<eng::Array>("candyTarget");
        game->setCandyTarget(goals ? goals : eng::Array::create());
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

    // Steps until the board is still or a result popup was asked for; answers the frames.
    int runTurn() {
        int frames = 0;
        while (!still() && host.popups.empty()) {
            step();
            ++frames;
        }
        return frames;
    }

    benchdata::DataFolder data;
    Host host;
    eng::Ref<Box> box;
};

}  // namespace benchboard
