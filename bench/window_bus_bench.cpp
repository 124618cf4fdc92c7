// The window-message bus between two processes: what the external-player engine pays for each
// poll (a look-up by class and a send with its answer), with a folder of many windows.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/MessageLoop.h"
#include "platform/win/Spawn.h"
#include "platform/win/WindowBus.h"

namespace {

constexpr char kPeerClass[] = "Bench Peer";
HWND peer = kNoWindow;

// The other process: many windows, one of which answers.
int RunPeer() {
    for (int i = 0; i < 40; ++i) RegisterWindow(AllocateWindowHandle(), "Bench Other " + std::to_string(i), "", {});
    RegisterWindow(AllocateWindowHandle(), kPeerClass, "", [](TMessage& m) {
        if (m.Msg == WM_CLOSE) PostQuitMessage(0);
        m.Result = static_cast<LRESULT>(m.WParam) + 1;
    });
    return RunMessageLoop();
}

void FindByClass(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FindWindow(kPeerClass, nullptr));
}
BENCHMARK(FindByClass);

void SendWithAnswer(benchmark::State& state) {
    WPARAM i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(peer, WM_USER, ++i, 0));
}
BENCHMARK(SendWithAnswer);

void Post(benchmark::State& state) {
    for (auto _ : state) PostMessage(peer, WM_USER + 1, 0, 0);
}
BENCHMARK(Post);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--peer") return RunPeer();
    char folder[] = "/tmp/sorvek-bench-bus-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    ::setenv("SORVEK_BUS_DIR", folder, 1);
    pid_t child = 0;
    if (SpawnProgram({"/proc/self/exe", "--peer"}, -1, child) != 0) return 1;
    for (int tries = 0; tries < 500 && (peer = FindWindow(kPeerClass, nullptr)) == kNoWindow; ++tries) ::usleep(10000);
    while (peer != kNoWindow && SendMessage(peer, WM_USER, 0, 0) != 1) ::usleep(10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PostMessage(peer, WM_CLOSE, 0, 0);
    ::waitpid(child, nullptr, 0);
    ::rmdir(folder);
    return 0;
}
