// A whole turn on the busiest 9 x 9 sample level, and one frame of a turn in
// progress, with a seeded random source.
#include <benchmark/benchmark.h>

#include <utility>

#include "bench/BenchBoardHost.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "engine/Platform.h"

namespace {

constexpr unsigned kLevel = 20;

struct Bench : benchboard::BoardDriver {
    Bench() : BoardDriver(7) { rebuild(); }

    void rebuild() { build(kLevel); }

    // The first swap the probe accepts, tried from a seeded start; null when none.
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
        frames += bench.runTurn();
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
