// Reading and writing line files of library size, and collation keys for sorting them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/win/Collation.h"
#include "platform/win/TextFile.h"

namespace {

std::vector<std::string> MakeLines(int count) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(count));
    // Artists repeat after 2000 lines and albums after 5000, while the title and the path carry
    // the full index, so no two lines are equal. Index 5000, for example, has artist 1000 and
    // album 0.
    for (int i = 0; i < count; ++i)
        lines.push_back("Artist " + std::to_string(i % 2000) + " endart Album " + std::to_string(i % 5000) +
                        " endalb Title number " + std::to_string(i) + " endtit 2001 endyer Rock endgen 3 endtrk 192 endbit "
                        "215000 enddur 44100 endsmr Joint Stereo endchm /home/user/Music/Artist/Album/" +
                        std::to_string(i) + ".mp3 endPth 5160000 endfln ");
    return lines;
}

const std::filesystem::path& BenchFile() {
    // The process id keeps two runs at the same time apart. The path is built once, and WriteLines
    // and ReadLines share it.
    static const std::filesystem::path file = "/tmp/sorvek-bench-lines-" + std::to_string(::getpid()) + ".txt";
    return file;
}

void WriteLines(benchmark::State& state) {
    auto lines = MakeLines(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TTextWriter writer;
        // The writer is filled inside the timed loop, so a pass covers both the adding and the
        // commit.
        for (const auto& line : lines) writer.Add(line);
        std::error_code ec;
        writer.Commit(BenchFile(), ec);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WriteLines)->Arg(50000)->Unit(benchmark::kMillisecond);

void ReadLines(benchmark::State& state) {
    {
        // The file is prepared before the timed loop, and the block ends the writer first, so only
        // reading is measured.
        TTextWriter writer;
        for (const auto& line : MakeLines(static_cast<int>(state.range(0)))) writer.Add(line);
        std::error_code ec;
        writer.Commit(BenchFile(), ec);
    }
    for (auto _ : state) {
        // A fresh vector for each pass keeps its growth in the measured cost.
        std::vector<std::string> lines;
        ReadTextLines(BenchFile(), lines);
        benchmark::DoNotOptimize(lines.data());
    }
    std::filesystem::remove(BenchFile());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadLines)->Arg(50000)->Unit(benchmark::kMillisecond);

void CollationKeys(benchmark::State& state) {
    auto lines = MakeLines(static_cast<int>(state.range(0)));
    // Built once outside the loop, so that only the making of keys is timed.
    TCollator collator("root");
    for (auto _ : state)
        for (const auto& line : lines) benchmark::DoNotOptimize(collator.SortKey(line));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CollationKeys)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
