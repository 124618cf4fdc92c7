// A full library build, from the music folders to the written library folder, over a generated
// tree of 5,000 to 80,000 small tagged files, warm cache. The whole process runs on one
// core: the five stages and the GUI thread that takes their reports. Counters: each stage's time,
// files per second end to end, and the peak resident memory of the process during a build.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/LibraryCorpus.h"
#include "library/TegAndLib.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Collation.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kStages = 5;
constexpr std::array<const char*, kStages> kStageNames = {"find_ms", "scan_ms", "artists_ms", "sort_ms", "write_ms"};

// The GUI thread's side: counts the reports and waits for the last one.
class TBenchWindow : public TTagJobReporter {
public:
    TBenchWindow() {
        // The hook only raises a flag under the mutex and wakes the waiter; the queued work is
        // left to CheckSynchronize in PumpUntilEnd. It captures this, so it must not be called
        // once the window is gone.
        SetGuiThread([this] {
            std::lock_guard lock(mutex_);
            work_ = true;
            wake_.notify_all();
        });
    }
    ~TBenchWindow() override { ResetSynchronize(); }

    void ApplyJobReport(const TJobReport& report) override {
        ++reports;
        // An Ended report carries the job's TJobEnd as a plain number. Storing it is what lets
        // PumpUntilEnd leave its loop; other kinds are only counted.
        if (report.kind == TJobReportKind::Ended) end = static_cast<TJobEnd>(report.value);
    }
    void PumpUntilEnd() {
        while (!end) {
            {
                // The lock ends with this block, before CheckSynchronize runs, so a thread that
                // signals new work meanwhile is not held up on the mutex.
                std::unique_lock lock(mutex_);
                // The predicate covers a signal that came before the wait began, as well as
                // spurious wakeups.
                wake_.wait(lock, [this] { return work_; });
                // Cleared before the queue is served: a signal raised during CheckSynchronize sets
                // the flag again and the next wait returns at once. Clearing it afterwards could
                // lose that signal and leave the loop asleep.
                work_ = false;
            }
            CheckSynchronize();
        }
    }

    std::optional<TJobEnd> end;
    size_t reports = 0;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool work_ = false;
};

// Peak resident memory since the last reset, in MiB.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    // The label takes six characters; stod skips the blanks after it and stops before the unit. A
    // line with 81920 kB gives 81920 / 1024 = 80 MiB.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    // Without a readable status file or a VmHWM line the peak counts as 0.
    return 0;
}

// On Linux, writing 5 here lowers the recorded peak to the present resident size. The temporary
// stream closes at the end of the statement, which flushes the write before the build starts.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct TBuild {
    std::array<double, kStages> stageSeconds{};
    double seconds = 0;
    std::optional<TJobEnd> end;
};

TBuild BuildOnce(const std::vector<std::string>& folders, const std::filesystem::path& library, const TCollator& collator) {
    // Declared before the job, as begins is, so both outlive it: the job holds a pointer to the
    // window, and its stage hook refers to begins.
    TBenchWindow window;
    // One slot per stage start plus a last one for the finish, so that each stage's time is the
    // difference of two neighbours. The slots are atomic because the hook may store from a thread
    // other than the one that reads them.
    std::array<std::atomic<int64_t>, kStages + 1> begins{};
    CTagAndLib job;
    job.SetCollator(collator);
    job.SetReporter(&window);
    for (auto* flag : {&job.RunScaner, &job.RunArtistCreater, &job.RunQsort, &job.RunTagWriter, &job.MergeArtists}) *flag = true;
    for (const std::string& folder : folders) job.AddFolder(folder);
    for (const char* mask : {"*.mp3", "*.ogg", "*.wma"}) job.AddMask(mask);
    job.SetLibraryPath(library.string() + "/");
    // The thirteen setters get the distinct ids 1 to 13. No real controls stand behind them:
    // ApplyJobReport looks only at a report's kind and value.
    TControlId id = 1;
    for (auto set : {&CTagAndLib::SetFindingFilesBox, &CTagAndLib::SetScaningTagsBox, &CTagAndLib::SetPerformingTagsBox,
                     &CTagAndLib::SetSortingTagsBox, &CTagAndLib::SetSavingTagsBox, &CTagAndLib::SetUpdatingLibraryBox,
                     &CTagAndLib::SetNoFilesBox, &CTagAndLib::SetFilesCounter, &CTagAndLib::SetSongCounter,
                     &CTagAndLib::SetArtistCounter, &CTagAndLib::SetInfoField, &CTagAndLib::SetFileSizeCounter,
                     &CTagAndLib::SetProgressBar})
        (job.*set)(id++);
    for (auto set : {&CTagAndLib::SetFindPriority, &CTagAndLib::SetArtistPriority, &CTagAndLib::SetSortPriority})
        (job.*set)(TThreadPriority::tpHigher);
    job.SetScanPriority(TThreadPriority::tpHighest);
    job.SetStageHook([&](TTagJobStage stage, TStagePoint point, size_t) {
        // The stage's numeric value is the index, so the enum's order has to match kStageNames.
        // Only Begin points are kept; a stage's end is taken from the start of the next.
        if (point == TStagePoint::Begin) begins[static_cast<size_t>(stage)] = Clock::now().time_since_epoch().count();
    });

    // Taken after the setup, so creating and configuring the job is not counted. The wait from
    // here to the first stage's Begin is part of the total but of no stage.
    const auto start = Clock::now();
    job.StartFinding();
    window.PumpUntilEnd();
    const auto finish = Clock::now();
    begins[kStages] = finish.time_since_epoch().count();

    TBuild build;
    build.end = window.end;
    build.seconds = std::chrono::duration<double>(finish - start).count();
    // A gap between two stages is charged to the earlier one. The differences are clock ticks,
    // turned into seconds by the clock's period: with nanosecond ticks, 250,000,000 become 0.25 s.
    for (size_t s = 0; s < kStages; ++s)
        build.stageSeconds[s] = static_cast<double>(begins[s + 1] - begins[s]) * Clock::period::num / Clock::period::den;
    return build;
}

void LibraryBuild(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::vector<std::string> folders = librarybench::CorpusFolders(files);
    const TCollator collator("root");
    testsupport::TempDir start;
    const std::filesystem::path library = start / "LB1";
    std::filesystem::create_directories(library);

    cpu_set_t all, one;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&one);
    // Picks the lowest core the process may use, since core 0 can be outside its allowed set.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    sched_setaffinity(0, sizeof one, &one);  // the stage threads inherit it

    BuildOnce(folders, library, collator);  // warms the cache
    std::array<double, kStages> stageSeconds{};
    double seconds = 0, peak = 0;
    for (auto _ : state) {
        // Reset before each build, so neither the warming build nor an earlier iteration sets this
        // one's peak. The counter then keeps the highest of the iterations.
        ResetPeak();
        const TBuild build = BuildOnce(folders, library, collator);
        if (build.end != TJobEnd::Finished) state.SkipWithError("the build did not finish");
        for (size_t s = 0; s < kStages; ++s) stageSeconds[s] += build.stageSeconds[s];
        seconds += build.seconds;
        peak = std::max(peak, PeakMegabytes());
        // Manual time keeps the peak reset and the reading of /proc out of the measured time.
        state.SetIterationTime(build.seconds);
    }
    // Gives this thread its saved core set back, so the next size again chooses from the full set.
    sched_setaffinity(0, sizeof all, &all);

    const double iterations = static_cast<double>(state.iterations());
    for (size_t s = 0; s < kStages; ++s) state.counters[kStageNames[s]] = stageSeconds[s] * 1000 / iterations;
    // Total files over total seconds: four builds of 5,000 files in 0.4 s together give 50,000
    // files per second.
    state.counters["files_per_s"] = files * iterations / seconds;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(LibraryBuild)
    ->ArgName("files")
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The console table, then each size's rate, its time per file against the smallest size's (a build
// that grows as n log n stays within the ratio of the logarithms) and its peak, with the goals
// at the largest size.
class TGoalReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the default reporter does.
    TGoalReporter() : ConsoleReporter(::isatty(1) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            auto rate = run.counters.find("files_per_s");
            auto peak = run.counters.find("peak_MiB");
            // Passes over aggregate rows, such as means over repetitions, and runs that lack
            // either counter.
            if (run.run_type != Run::RT_Iteration || rate == run.counters.end() || peak == run.counters.end()) continue;
            // The argument text reads like "files:5000"; what follows the colon is the size.
            const int files = std::stoi(run.run_name.args.substr(run.run_name.args.find(':') + 1));
            sizes_.push_back({files, rate->second.value, peak->second.value});
        }
    }

    void Finalize() override {
        if (sizes_.empty()) return;
        // The first size stored is the base of the ratios, so the sizes have to be registered in
        // ascending order.
        const TSize& smallest = sizes_.front();
        std::printf("\n%8s %12s %16s %10s %10s\n", "files", "files/s", "per file/first", "n log n", "peak MiB");
        for (const TSize& size : sizes_) {
            // For 80,000 files against 5,000 this is 11.29 / 8.52, about 1.33. The measured column
            // divides the rates the other way round, which gives time per file: 60,000 against
            // 50,000 files per second is 1.20, within that bound.
            const double logRatio = std::log(size.files) / std::log(smallest.files);
            std::printf("%8d %12.0f %16.2f %10.2f %10.1f%s\n", size.files, size.rate, smallest.rate / size.rate, logRatio,
                        size.peak, size.files == 80000 ? "  (goal at least 50000 files/s, at most 80 MiB)" : "");
        }
    }

private:
    struct TSize {
        int files;
        double rate, peak;
    };
    std::vector<TSize> sizes_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
