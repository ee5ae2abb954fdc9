// One frame step of a busy scene: 1,000 sprites each running a sequence of
// move, scale and fade, and a scheduler holding 1,000 interval selectors.
#include <benchmark/benchmark.h>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

eng::Scene* buildActionScene(int count) {
    auto* d = eng::Director::getInstance();
    d->reset();
    auto* scene = eng::Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < count; ++i) {
        auto* n = eng::Sprite::create();
        // Lays the sprites out 40 to a row, 10 units apart: sprite 85 is in column 5 of row 2, at
        // (50, 20).
        n->setPosition(static_cast<float>(i % 40) * 10.f, static_cast<float>(i / 40) * 10.f);
        scene->addChild(n);
        // The second half undoes the first: the moves cancel out, and scale and opacity return to
        // 1 and 255. Each round lasts 6 x 0.5 = 3 seconds, or 180 frames, so the load stays alike
        // however many iterations run.
        auto* seq = eng::Sequence::create({eng::MoveBy::create(0.5f, eng::Point(30, 10)),
                                           eng::ScaleTo::create(0.5f, 1.5f), eng::FadeTo::create(0.5f, 100),
                                           eng::MoveBy::create(0.5f, eng::Point(-30, -10)),
                                           eng::ScaleTo::create(0.5f, 1.f), eng::FadeTo::create(0.5f, 255)});
        n->runAction(eng::RepeatForever::create(seq));
    }
    d->step(kFrame);
    return scene;
}

void BM_FrameWithActions(benchmark::State& state) {
    eng::LogRecorder::setEcho(false);
    buildActionScene(static_cast<int>(state.range(0)));
    auto* d = eng::Director::getInstance();
    for (auto _ : state) d->step(kFrame);
    // Read before the reset, while the scene and its actions are still in place.
    state.counters["actions"] = static_cast<double>(d->getActionManager().totalActions());
    d->reset();
}
BENCHMARK(BM_FrameWithActions)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithSelectors(benchmark::State& state) {
    eng::LogRecorder::setEcho(false);
    auto* d = eng::Director::getInstance();
    d->reset();
    auto* scene = eng::Scene::create();
    d->runWithScene(scene);
    long calls = 0;
    for (int i = 0; i < state.range(0); ++i) {
        auto* n = eng::Node::create();
        scene->addChild(n);
        // Ten intervals from 0.10 to 0.55 seconds, about 6 to 33 frames, spread the calls out so
        // that the selectors do not all fall due on the same frame.
        n->schedule([&calls](float) { ++calls; }, "tick", 0.1f + static_cast<float>(i % 10) * 0.05f);
    }
    d->step(kFrame);
    for (auto _ : state) d->step(kFrame);
    benchmark::DoNotOptimize(calls);
    // The callbacks hold a reference to the local calls, so the scene must be dropped before this
    // function returns.
    d->reset();
}
BENCHMARK(BM_FrameWithSelectors)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
