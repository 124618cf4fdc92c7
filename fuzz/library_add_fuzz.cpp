// Runs a library job in add mode over a library whose path.san and allsong.sft hold the fuzzed
// bytes (split at the first NUL): the finder, scanner, artist, sort and writer stages read them.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "library/LibraryFiles.h"
#include "library/TegAndLib.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Collation.h"

namespace {

// The fuzzer's thread stands for the window: it runs what the stages hand it until the job ends.
class TWindow : public TTagJobReporter {
public:
    TWindow() {
        SetGuiThread([this] {
            std::lock_guard lock(mutex_);
            woken_ = true;
            wake_.notify_all();
        });
    }
    void ApplyJobReport(const TJobReport& report) override { ended_ = ended_ || report.kind == TJobReportKind::Ended; }
    void RunUntilEnded() {
        while (!ended_) {
            CheckSynchronize();
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return woken_; });
            woken_ = false;
        }
    }
    void Reset() { ended_ = false; }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    bool ended_ = false;
};

void Write(const std::string& file, std::string_view bytes) {
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string library = [] {
        std::string name = "/tmp/sorvek-fuzz-library-XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        return name;
    }();
    static TWindow window;
    static const TCollator collator("root");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(bytes.find('\0'), bytes.size());
    Write(library + "/" + std::string(kPathsFile), bytes.substr(0, split));
    Write(library + "/" + std::string(kAllSongsFile), bytes.substr(std::min(split + 1, bytes.size())));

    window.Reset();
    {
        CTagAndLib job;
        job.SetCollator(collator);
        job.SetReporter(&window);
        job.SetLibraryPath(library + "/");
        for (auto* flag : {&job.RunScaner, &job.RunArtistCreater, &job.RunQsort, &job.RunTagWriter, &job.MergeArtists,
                           &job.AddMode})
            *flag = true;
        job.StartFinding();
        window.RunUntilEnded();
    }
    return 0;
}
