// The song copier over 2,000 songs of 1 MB into a tag-named tree on the same file system,
// against cp -r --reflink=never followed by sync over the same files in the same run. Each
// iteration copies both ways into fresh targets, in alternating order, with the sources in the
// page cache and the previous targets removed and synced away first. The iteration time is the
// copier's; counters give both rates and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/vfs.h>

#include "library/FileRenamer.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSongs = 2000;
constexpr size_t kSongBytes = 1 << 20;
constexpr double kMegabytes = double(kSongs) * double(kSongBytes) / 1048576.0;

const fs::path& Root() {
    static const fs::path root = fs::absolute("copy_tree_data");
    return root;
}

fs::path SongPath(int k) { return Root() / "songs" / ("song" + std::to_string(k) + ".mp3"); }

// The songs, written once per build tree.
void MakeSongs() {
    fs::create_directories(Root() / "songs");
    std::mt19937_64 random(42);
    std::string bytes(kSongBytes, '\0');
    for (int k = 0; k < kSongs; ++k) {
        if (fs::exists(SongPath(k)) && fs::file_size(SongPath(k)) == kSongBytes) continue;
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const uint64_t word = random();
            std::memcpy(&bytes[i], &word, 8);
        }
        std::ofstream(SongPath(k), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
}

void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "copy_tree: %s failed\n", command.c_str());
}

// Fresh targets, the old ones' removal on disk, the sources in the cache.
void Prepare() {
    fs::remove_all(Root() / "tree");
    fs::remove_all(Root() / "cp");
    fs::create_directories(Root() / "tree");
    Shell("sync; cat " + (Root() / "songs").string() + "/* > /dev/null");
}

double CopierSeconds() {
    TFileRenamer worker;
    worker.SetDestination((Root() / "tree").string());
    worker.SetArtistMode(kArtistFolder);
    worker.SetAlbumMode(kYearAlbumFolder);
    worker.SetNameMode(kNameTrackArtistTitle);
    for (int k = 0; k < kSongs; ++k)
        worker.AddFile("Artist " + std::to_string(k % 100), "Album " + std::to_string(k % 7), "Song " + std::to_string(k),
                       "2001", std::to_string(k % 20 + 1), SongPath(k).string(), std::to_string(kSongBytes));
    const auto start = Clock::now();
    worker.Start();
    worker.WaitFor();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CpSeconds() {
    const auto start = Clock::now();
    Shell("cp -r --reflink=never " + (Root() / "songs").string() + " " + (Root() / "cp").string() + " && sync");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string FileSystemName(const fs::path& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return "unknown";
    switch (info.f_type) {
    case 0xEF53: return "ext4";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x01021994: return "tmpfs";
    default: return "other";
    }
}

void BM_CopyTree(benchmark::State& state) {
    MakeSongs();
    double copier = 0, cp = 0;
    int round = 0;
    for (auto _ : state) {
        double copierTime = 0, cpTime = 0;
        Prepare();
        if (round % 2 == 0) {
            copierTime = CopierSeconds();
            Prepare();
            cpTime = CpSeconds();
        } else {
            cpTime = CpSeconds();
            Prepare();
            copierTime = CopierSeconds();
        }
        ++round;
        copier += copierTime;
        cp += cpTime;
        state.SetIterationTime(copierTime);
    }
    state.counters["copier_MBps"] = kMegabytes * double(round) / copier;
    state.counters["cp_sync_MBps"] = kMegabytes * double(round) / cp;
    state.counters["ratio"] = cp / copier;
    state.SetLabel("file system " + FileSystemName(Root()));
    fs::remove_all(Root() / "tree");
    fs::remove_all(Root() / "cp");
}

BENCHMARK(BM_CopyTree)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
