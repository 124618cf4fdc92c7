// Real library builds killed at random moments of their write and commit, many times: the next
// opener finds the old library whole or the new one whole, and the next build succeeds.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "library/LibraryCommit.h"
#include "tests/library/JobTestSupport.h"
#include "tests/library/MusicFiles.h"

namespace fs = std::filesystem;
using namespace jobtest;
using Clock = std::chrono::steady_clock;

namespace {

// The child: one build of the music folder into the library folder; it writes "W" on its
// standard output when the writer starts.
int BuildChild(const fs::path& library, const fs::path& music) {
    // Works on the folders the parent passed in, so the library is still there for the parent
    // after this process is killed.
    TJobRun run(library, music);
    run.ChainAll();
    run.Job().SetStageHook([](TTagJobStage stage, TStagePoint point, size_t) {
        // A bare write puts the byte into the pipe at once, where buffered output could hold it
        // back and spoil the parent's timing. The hook has to be set before Run.
        if (stage == TTagJobStage::Writer && point == TStagePoint::Begin) (void)!::write(1, "W", 1);
    });
    run.Job().AddFolder(music.string());
    run.Job().AddMask("*.mp3");
    if (!run.Run() || *run.Recorder().end != TJobEnd::Finished) {
        // Goes to standard error because standard output is the pipe on which the parent waits for
        // "W".
        std::fprintf(stderr, "build failed: %s\n", run.Recorder().endReason.c_str());
        return 1;
    }
    return 0;
}

void PutMusic(const fs::path& folder, const std::string& artist, int songs) {
    fs::create_directories(folder);
    for (int i = 1; i <= songs; ++i) {
        // Each song gets an artist of its own, "Alpha 1", "Alpha 2" and so on, so the library has
        // many artists to write. One frame per file keeps the music small.
        musicfiles::TTags tags{artist + " " + std::to_string(i), "Album", "Song " + std::to_string(i), "2001", "Rock", i};
        testsupport::WriteFileBytes(folder / (std::to_string(i) + ".mp3"), musicfiles::Mp3(tags, std::nullopt, 255, 1));
    }
}

struct TBuild {
    bool started = false;   // the writer began
    bool finished = false;  // the process ended with success
    // From the moment "W" arrived to the end of the process, so for a killed build it includes the
    // delay.
    Clock::duration writing{};
};

// Runs the child build; with a kill delay, kills it that long after its writer began.
TBuild RunBuild(const fs::path& library, const fs::path& music, std::optional<Clock::duration> killAfter) {
    int out[2];
    // Without a pipe both flags stay false, and the caller's assertion on started or finished
    // fails.
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        // Starts this same test program again with --build, which main passes on to BuildChild. If
        // the exec fails, the child exits with 127 and never sends "W".
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        ::execl(self.c_str(), self.c_str(), "--build", library.c_str(), music.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    TBuild build;
    pollfd wait{out[0], POLLIN, 0};
    char byte = 0;
    // Waits up to 60 s. If the child dies early the pipe's last write end closes, poll wakes up
    // and read gives 0 bytes, so started stays false. That works only because the parent has
    // closed its own write end.
    build.started = ::poll(&wait, 1, 60000) == 1 && ::read(out[0], &byte, 1) == 1 && byte == 'W';
    const Clock::time_point began = Clock::now();
    if (build.started && killAfter) {
        std::this_thread::sleep_for(*killAfter);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    build.writing = Clock::now() - began;
    // A build that ended before the signal reached it still counts as finished, while one ended by
    // SIGKILL has no exit status and does not.
    build.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ::close(out[0]);
    return build;
}

}  // namespace

TEST(LibraryKill, AKilledBuildLeavesTheOldLibraryOrTheNewOneWhole) {
    testsupport::TempDir root;
    const fs::path library = root / "Library" / "LB1";
    const fs::path musicOld = root / "old";
    const fs::path musicNew = root / "new";
    PutMusic(musicOld, "Alpha", 120);
    PutMusic(musicNew, "Beta", 70);

    // The library from the new music is built first and the old one over it, so both expected
    // states are known and the loop starts with the old one in place.
    ASSERT_TRUE(RunBuild(library, musicNew, std::nullopt).finished);
    const std::map<std::string, std::string> fresh = FolderFiles(library);
    const TBuild calibration = RunBuild(library, musicOld, std::nullopt);
    ASSERT_TRUE(calibration.finished);
    const std::map<std::string, std::string> old = FolderFiles(library);
    ASSERT_NE(old, fresh);

    std::mt19937 random(std::random_device{}());
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(calibration.writing);
    // The delay runs from 0 to 110% of the measured time: for 200 ms, 0 to 220 ms. Some kills can
    // thus fall after the commit or after the process has ended.
    std::uniform_int_distribution<int64_t> delay(0, span.count() + span.count() / 10);
    std::map<std::string, int> seen;
    bool isOld = true;
    for (int kill = 0; kill < 50; ++kill) {
        // Always the music the library was not built from; otherwise a kept library and a replaced
        // one would look the same.
        const fs::path& music = isOld ? musicNew : musicOld;
        const TBuild killed = RunBuild(library, music, std::chrono::microseconds(delay(random)));
        ASSERT_TRUE(killed.started);
        FinishLibraryCommit(library);  // as the next start does
        const std::map<std::string, std::string> found = FolderFiles(library);
        ASSERT_TRUE(found == old || found == fresh) << "kill " << kill << ": neither library whole";
        isOld = found == old;
        // isOld already describes the library after the kill, while music still tells what it was
        // before: building musicNew means it was old. If both agree the library was kept,
        // otherwise the killed build had replaced it.
        ++seen[killed.finished ? "finished" : isOld == (&music == &musicNew) ? "kept" : "replaced"];
        // After kills 4, 9 and so on up to 49, ten times in all, a build runs undisturbed over
        // whatever the kills left and must switch the library to the other state.
        if (kill % 5 == 4) {  // the next build succeeds
            ASSERT_TRUE(RunBuild(library, isOld ? musicNew : musicOld, std::nullopt).finished);
            isOld = !isOld;
            ASSERT_EQ(FolderFiles(library), isOld ? old : fresh);
        }
    }
    // The counts are only printed, as random delays promise no fixed share to any outcome.
    for (const auto& [outcome, count] : seen) std::printf("%s: %d\n", outcome.c_str(), count);
}

int main(int argc, char** argv) {
    // Comes before GoogleTest is set up, so a child does one build and runs no tests. The four
    // arguments are the program, --build, the library and the music folder.
    if (argc == 4 && std::strcmp(argv[1], "--build") == 0) return BuildChild(argv[2], argv[3]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
