// Reading and writing network files, against the least work the same bytes need:
//  - read: ReadNetworkText, against a bare pass that splits the same text into lines
//    and converts every number with std::from_chars (the parse floor);
//  - write: NetworkText, against writing the same numbers with std::to_chars (the
//    formatted-write floor);
//  - memory: heap bytes in use after reading, per node and per link, beside the bytes of
//    the attribute values and the file size.
// Networks come from the generator, 10k, 100k and 1M links.

#include "app/NetworkGenerator.h"
#include "files/NetworkFile.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zr;

const std::string& NetworkFileText(std::int64_t links) {
    static std::map<std::int64_t, std::string> texts;
    auto it = texts.find(links);
    if (it != texts.end()) return it->second;
    TSketchPadWindow window;
    GenerateNetwork(window, {links, 7});
    return texts.emplace(links, NetworkText(window.Document(), window.Settings, nullptr, 9)).first->second;
}

TReadOptions Options() {
    TReadOptions o;
    o.today = {2026, 1, 1};
    o.load = [](bool, int, const std::string&) { return true; };
    return o;
}

// The parse floor: every line split at blanks, every token that starts like a number
// converted.
std::size_t ParseFloor(const std::string& text, std::vector<double>* numbers) {
    std::size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\r' || *p == '\n'))
            ++p;
        const char* start = p;
        while (p < end && *p != ' ' && *p != '\r' && *p != '\n')
            ++p;
        if (start == p) continue;
        double v = 0;
        if (std::from_chars(start, p, v).ec == std::errc()) {
            ++count;
            if (numbers) numbers->push_back(v);
        }
    }
    return count;
}

void BM_ReadNetwork(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    for (auto _ : state) {
        TSketchPadWindow window;
        const TReadResult r = ReadNetworkText(text, window.Document(), window.Settings, Options());
        if (r.status != fsOk) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(window.NumberOfNodes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_Baseline_ParseFloor(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseFloor(text, nullptr));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_WriteNetwork(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    TSketchPadWindow window;
    ReadNetworkText(text, window.Document(), window.Settings, Options());
    for (auto _ : state) {
        std::string out = NetworkText(window.Document(), window.Settings, nullptr, 9);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_Baseline_FormattedWrite(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    std::vector<double> numbers;
    ParseFloor(text, &numbers);
    for (auto _ : state) {
        std::string out;
        out.reserve(text.size());
        char buf[32];
        std::size_t i = 0;
        for (double v : numbers) {
            const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
            out.append(buf, r.ptr);
            out += ++i % 8 == 0 ? "\r\n" : " ";
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// Heap bytes in use (resident memory would count what earlier runs freed).
std::size_t HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_MemoryAfterRead(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    for (auto _ : state) {
        const std::size_t before = HeapBytes();
        auto window = std::make_unique<TSketchPadWindow>();
        ReadNetworkText(text, window->Document(), window->Settings, Options());
        const std::size_t after = HeapBytes();
        std::int64_t nodes = 0, links = 0, valueBytes = 0;
        window->Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
            ++nodes;
            valueBytes += n.NValue.Count() * 8;
            for (const TLink* l : n.LinkList)
                if (l->IsAEnd) {
                    ++links;
                    valueBytes += l->LinkData->LValue.Count() * 8;
                }
        });
        const double beyond = static_cast<double>(after - before) - static_cast<double>(valueBytes);
        state.counters["heap_bytes"] = static_cast<double>(after - before);
        state.counters["file_bytes"] = static_cast<double>(text.size());
        state.counters["value_bytes"] = static_cast<double>(valueBytes);
        state.counters["bytes_per_element_beyond_values"] = beyond / static_cast<double>(nodes + links);
        state.counters["nodes"] = static_cast<double>(nodes);
        state.counters["links"] = static_cast<double>(links);
    }
}

} // namespace

BENCHMARK(BM_ReadNetwork)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_Baseline_ParseFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_WriteNetwork)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_Baseline_FormattedWrite)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_MemoryAfterRead)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
