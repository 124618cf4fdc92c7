// The list box with 50,000 lines: filling it sorted and unsorted, and drawing it scrolled.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"

namespace {

constexpr int kLines = 50000;

// The fixed seed gives the same names on every run, with the multiplication wrapping at 32 bits.
// The first step makes 943430692, hence "Artist 430692 and Friends"; every third name gets that
// longer ending.
std::vector<std::string> ArtistNames() {
    std::vector<std::string> names;
    uint32_t seed = 7;
    for (int i = 0; i < kLines; ++i) {
        seed = seed * 134775813 + 1;
        names.push_back("Artist " + std::to_string(seed % 1000000) + (i % 3 ? " Band" : " and Friends"));
    }
    return names;
}

class BenchForm : public TForm {
public:
    BenchForm() : TForm("TBenchForm", false), list(this) {
        SetBounds(0, 0, 300, 420);
        list.SetBounds(0, 0, 300, 400);
        Show();
        // Handles the events of showing the form now, so they do not fall into the timed loop.
        QApplication::processEvents();
    }
    TListBox list;
};

void BM_FillSorted(benchmark::State& state) {
    std::vector<std::string> names = ArtistNames();
    BenchForm form;
    // Set before the loop, so each Add has to place its line in order in a box that is already
    // sorted.
    form.list.SetSorted(true);
    for (auto _ : state) {
        // Emptying the box is part of the measured time, from the second iteration on with all
        // 50,000 lines in it.
        form.list.Items().Clear();
        for (const std::string& name : names) form.list.Items().Add(name);
        benchmark::DoNotOptimize(form.list.Items()[0]);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FillSorted)->Unit(benchmark::kMillisecond);

void BM_FillUnsorted(benchmark::State& state) {
    std::vector<std::string> names = ArtistNames();
    BenchForm form;
    for (auto _ : state) {
        form.list.Items().Clear();
        for (const std::string& name : names) form.list.Items().Add(name);
        benchmark::DoNotOptimize(form.list.Items()[kLines - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FillUnsorted)->Unit(benchmark::kMillisecond);

void BM_PaintScrolled(benchmark::State& state) {
    BenchForm form;
    for (const std::string& name : ArtistNames()) form.list.Items().Add(name);
    int top = 0;
    for (auto _ : state) {
        // 997 shares no factor with 50,000, so every line becomes the top once before any repeats.
        // After 49850 comes 50847 % 50000 = 847.
        top = (top + 997) % kLines;
        form.list.SetTopIndex(top);
        form.list.repaint();
    }
}
BENCHMARK(BM_PaintScrolled)->Unit(benchmark::kMicrosecond);

}  // namespace
