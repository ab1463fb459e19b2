// Speed of reading a deep hierarchy: a chain of groups, each the parent of
// the next, written parents first or children first, read into a new scene
// (the links are made at the end of the load) and the scene deleted. The
// argument is the depth; the time should grow linearly with it.
#include <benchmark/benchmark.h>

#include <string>

#include "core/mem_cmd_io.h"
#include "scene/model/scene_x.h"

namespace {

std::string chainText(int depth, bool parentsFirst) {
    std::string text;
    for (int n = 0; n < depth; ++n) {
        int i = parentsFirst ? n : depth - 1 - n;
        text += "begin Group\n name \"L" + std::to_string(i) + "\"\n";
        if (i > 0) text += " parent \"L" + std::to_string(i - 1) + "\"\n";
        text += "end Group\n";
    }
    return text;
}

void loadChain(benchmark::State& state, bool parentsFirst) {
    int depth = static_cast<int>(state.range(0));
    std::string text = chainText(depth, parentsFirst);
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    for (auto _ : state) {
        SceneX scene;
        MemCmdIO io(&scene);
        io.setInput(&block, 0);
        while (io.isOpen() && io.readNextCommand() == 0) {
        }
        scene.finishLoad();
        benchmark::DoNotOptimize(scene.groupCount());
    }
    state.counters["levels/s"] = benchmark::Counter(static_cast<double>(depth),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadChainParentsFirst(benchmark::State& state) {
    loadChain(state, true);
}
void BM_LoadChainChildrenFirst(benchmark::State& state) {
    loadChain(state, false);
}
BENCHMARK(BM_LoadChainParentsFirst)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChainChildrenFirst)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
