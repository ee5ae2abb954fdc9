// Two colour bombs swapped on a full 9 x 9 board, from the swap to a still
// board: the big colour bomb's wave, the refill and every cascade after it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/BenchBoardHost.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "core/JSONConverter.h"

// Every heap allocation of the program is counted, so the bench can say how
// many one combination makes once the board is built. GCC takes the free()
// in these replacements for a mismatch once it inlines them into a caller.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr unsigned kFullNineByNine = 19;

struct Bench : benchboard::BoardDriver {
    Bench() : BoardDriver(11) { host.moves = 1000; }

    // A settled board with two colour bombs side by side in its middle row;
    // the goal is one the board never meets, so no bonus follows.
    void rebuild() {
        auto* goal = eng::Dictionary::create();
        goal->setObject(NumberValue::create(kGoalSodaCan), "candyType");
        goal->setObject(NumberValue::create(999), "candyNum");
        auto* goals = eng::Array::create();
        goals->addObject(goal);
        build(kFullNineByNine, goals);
        for (int c : {4, 5}) box->getTile(c, 4)->getCandy()->changeToBomb(kBombColour, false);
    }
};

void BM_ColourAndColourToAStillBoard(benchmark::State& state) {
    Bench bench;
    int frames = 0, turns = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.rebuild();
        MyTile* a = bench.box->getTile(4, 4);
        MyTile* b = bench.box->getTile(5, 4);
        state.ResumeTiming();
        const long long before = g_allocations.load(std::memory_order_relaxed);
        a->trade(b);
        bench.box->analyzeMatchedAfterSwitchTile(a, b);
        bench.step();
        if (!bench.box->analyzeMatched(a, b)) state.SkipWithError("the two colour bombs made no combination");
        bench.box->setIsPlayerMove(true);
        bench.box->playerMove();
        frames += bench.runTurn();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++turns;
    }
    state.counters["frames"] = turns ? static_cast<double>(frames) / turns : 0.0;
    state.counters["allocs"] = turns ? static_cast<double>(allocations) / turns : 0.0;
}
BENCHMARK(BM_ColourAndColourToAStillBoard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
