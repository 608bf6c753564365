// Unregister on a large ~/.xscreensaver (a list of `arg` KB, the saver listed in the middle
// and at the end), against splitting the same text into lines, the least a line-based editor does.
// Time grows with the size as the baseline's does: 3.4 MB took 42 s when it was quadratic.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "XScreenSaverList.h"

namespace {

const std::string kSaver = "/home/u/savers/summer";

std::string LargeList(std::size_t bytes) {
    std::string text = "timeout:\t0:10:00\nprograms:\t\t\t\t\\\n";
    const std::string mine = "  \"Tolvex: Summer\" " + kSaver + " -root \\n\\\n";
    int hack = 0;
    for (const std::size_t upTo : {bytes / 2, bytes}) {
        while (text.size() < upTo)
            text += "-\t\t\t\thack" + std::to_string(hack++) + " --root\t\t\t\t    \\n\\\n";
        text += mine;
    }
    return text + "\nmode:\trandom\n";
}

void Unregister(benchmark::State& state) {
    const std::string text = LargeList(static_cast<std::size_t>(state.range(0)) << 10);
    const ProgramTest ours = [](const std::string& program) { return program == kSaver; };
    for (auto _ : state) benchmark::DoNotOptimize(WithoutProgram(text, ours));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void SplitLinesBaseline(benchmark::State& state) {
    const std::string text = LargeList(static_cast<std::size_t>(state.range(0)) << 10);
    for (auto _ : state) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
            lines.emplace_back(text, at, end - at);
            at = end;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(Unregister)->Arg(850)->Arg(1700)->Arg(3400)->Arg(13600)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitLinesBaseline)
    ->Arg(850)
    ->Arg(1700)
    ->Arg(3400)
    ->Arg(13600)
    ->Unit(benchmark::kMillisecond);
