// Raw reads from a disc image, and drive-letter paths through the drive map.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/cdrom/ImageDrive.h"
#include "platform/win/Drives.h"
#include "platform/win/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Made on first use, removed at exit.
struct TBenchFolder {
    fs::path path;
    ~TBenchFolder() {
        // Taking the error code keeps remove_all from throwing out of a destructor at exit.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& Folder() {
    static const TBenchFolder folder{[] {
        // The process id keeps benchmark runs that overlap from sharing, or deleting, each other's
        // folder.
        fs::path f = "/tmp/sorvek-bench-cdrom-" + std::to_string(::getpid());
        fs::create_directories(f / "Music" / "Album");
        std::ofstream(f / "Music" / "Album" / "Song.mp3") << "x";
        // 20 minutes of silence in one track.
        std::ofstream bin(f / "disc.bin", std::ios::binary);
        // Zero samples are silence, so one zeroed frame can be written over and over. The stream
        // bin is flushed only when the lambda returns, so the image must not be read before that.
        std::vector<char> frame(kRawFrameBytes, 0);
        for (int i = 0; i < 20 * kFramesPerMinute; ++i) bin.write(frame.data(), static_cast<std::streamsize>(frame.size()));
        std::ofstream(f / "disc.cue") << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
        return f;
    }()};
    return folder.path;
}

void ImageRawRead(benchmark::State& state) {
    ImageDrive drive(Folder() / "disc.cue");
    const auto frames = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> buffer(frames * kRawFrameBytes);
    int32_t lba = 0;
    for (auto _ : state) {
        // Starts again at the beginning when the next read would pass the end of the track, so
        // each request covers frames that exist.
        if (lba + static_cast<int32_t>(frames) > 20 * kFramesPerMinute) lba = 0;
        benchmark::DoNotOptimize(drive.ReadFrames(lba, frames, buffer.data(), true));
        lba += static_cast<int32_t>(frames);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frames * kRawFrameBytes);
}
BENCHMARK(ImageRawRead)->Arg(24)->Arg(128);

void ResolveDriveLetterPath(benchmark::State& state) {
    // The variable is set before the map is installed, so that D can lead to the temporary folder.
    setenv("SORVEK_CDROM", ("D=" + Folder().string()).c_str(), 1);
    InstallDriveMap();
    // The D path is in lower case while the folders on disk are capitalised, so resolving it
    // involves names that differ in case; C:\tmp is the case without that folder.
    const char* path = state.range(0) ? "D:\\music\\album\\song.mp3" : "C:\\tmp";
    for (auto _ : state) benchmark::DoNotOptimize(ResolvePath(path));
}
BENCHMARK(ResolveDriveLetterPath)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
