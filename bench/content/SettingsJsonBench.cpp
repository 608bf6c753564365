// A settings file of many keys (a hostile one: 10,000 or 100,000 distinct names), parsed as
// `build --settings` parses it, against the baseline of nlohmann's plain parse of the same
// bytes. OrderedParse is the insertion-ordered parse the tool used before, whose key search
// made the whole parse quadratic; it runs at the smaller sizes only. Compare SettingsParse
// with PlainParse.
#include <benchmark/benchmark.h>

#include <string>

#include "SettingsJson.h"

namespace {

std::string ManyKeys(std::int64_t count) {
    std::string text = "{";
    for (std::int64_t i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

void SettingsParse(benchmark::State& state) {
    const std::string text = ManyKeys(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ParseSettingsJson(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void PlainParse(benchmark::State& state) {
    const std::string text = ManyKeys(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void OrderedParse(benchmark::State& state) {
    const std::string text = ManyKeys(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(SettingsParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OrderedParse)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
