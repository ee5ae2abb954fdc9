// The engine as the benchmarks run it: a fresh director, the project's assets
// and the game's search paths, a fixed clock, a seeded random source, a
// 720 x 1280 view at the game's design size, and an empty scene running. The
// writable folder is the caller's (benchdata::DataFolder).
#pragma once

#include <algorithm>
#include <vector>

#include "core/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notification.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

namespace benchengine {

constexpr float kFrame = 1.f / 60.f;

// The p-th fraction of sorted times (0.99: the 99th percentile), 0 when there are none.
inline double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const size_t i = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

inline void setUp() {
    eng::LogRecorder::setEcho(false);
    auto* director = eng::Director::getInstance();
    director->reset();
    eng::NotificationCenter::getInstance()->setRecording(false);
    eng::Clock::setFixedMs(1'790'000'000'000);
    eng::Random::seed(1);
    auto* files = eng::FileUtils::getInstance();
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
}

}  // namespace benchengine
