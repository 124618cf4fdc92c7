// One frame of each engine's spectrum. BASS: the FFT of what is heard, the bars and peaks drawn
// into the back buffer and the copy onto the paint box's canvas. FMOD: the FFT unit's spectrum
// folded into 128 levels, drawn as blocks into the back buffer and copied onto the analyser
// control on its panel. Sizes: the bottom bar's analyser spot (248 x 17, the size of the analyser
// panel it shares with the paint box) and a larger one (516 x 40: all 129 BASS bars).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/BassEngine.h"
#include "engines/FmodEngine.h"
#include "platform/audio/Output.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

std::string ToneFile() {
    const char* folder = std::getenv("SORVEK_TEST_BINARY_DIR");
    std::filesystem::path path = std::filesystem::path(folder ? folder : "/tmp") / "bench" / "chord.mp3";
    if (!std::filesystem::exists(path)) {
        std::string command = "sox -n -r 44100 -c 2 -b 16 -t wav - synth 30 pinknoise sine 440 sine 2000 vol 0.4 "
                              "| lame --quiet - '" + path.string() + "'";
        if (std::system(command.c_str()) != 0) std::abort();
    }
    return path.string();
}

void DrawSpectrumFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""});
    TBass bass(kNoWindow);
    bass.SpectrumOn(width, height);
    bass.Play(ToneFile(), 0, false);
    TBitmap paintBox(width, height);
    for (auto _ : state) bass.DrawSpectrum(&paintBox.Canvas());
    bass.Stop();
    audio::CloseOutput();
}

void DrawAnalyserFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""});
    {
        TFmod fmod(kNoWindow);
        TForm form("TBenchForm", false);
        form.SetBounds(0, 0, width, height);
        TPanel* panel = new TPanel(&form);
        panel->SetAlign(alClient);
        form.Show();
        fmod.SetSpectrumParent(panel);
        fmod.Play(ToneFile(), 0, false);
        for (auto _ : state) fmod.DrawSpectrum();
        fmod.Stop();
    }
    audio::CloseOutput();
}

}  // namespace

BENCHMARK(DrawSpectrumFrame)->Args({248, 17})->Args({516, 40})->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawAnalyserFrame)->Args({248, 17})->Args({516, 40})->Unit(benchmark::kMicrosecond);

// The analyser control is a widget: an application runs (offscreen).
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
