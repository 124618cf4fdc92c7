// Decoding a 60-second MP3 through a BASS channel with the sixteen equalizer effects the BASS
// engine attaches, off (0 dB) and on, beside FFmpeg's own decode of the same file to nothing.
// Counters: seconds of audio per second of CPU; after the table, each channel's rate beside
// FFmpeg's (the goal for the equalizer off: at least 0.98 of it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Output.h"
#include "platform/audio/ParamEq.h"
#include "platform/bass/Bass.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Must match the length sox generates in Mp3File, since the counters are computed from this number
// and not from the file.
constexpr double kSeconds = 60.0;
constexpr float kCentres[16] = {80, 140, 230, 390, 560, 720, 880, 1200, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000};

// The file is made on the first call and kept for later runs, so a changed sox or lame command
// takes effect only after the old file is deleted.
const std::string& Mp3File() {
    static const std::string file = [] {
        const char* folder = std::getenv("SORVEK_TEST_BINARY_DIR");
        std::filesystem::path path = std::filesystem::path(folder ? folder : "/tmp") / "bench" / "sixty.mp3";
        if (!std::filesystem::exists(path)) {
            std::string command = "sox -n -r 44100 -c 2 -b 16 -t wav - synth 60 pinknoise vol 0.3 | lame --quiet -b 192 - '" +
                                  path.string() + "'";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        return path.string();
    }();
    return file;
}

void SetCounter(benchmark::State& state) {
    // kIsRate divides by the measured CPU time: 10 iterations in 2 s of CPU are 600 s of audio, a
    // rate of 300.
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Each iteration opens the file, attaches the effects, decodes to the end and frees the stream,
// much as the FFmpeg benchmark opens and closes its own decoder. The decode flag means that data
// comes as fast as it is asked for, not at playing speed.
void DecodeThroughBass(benchmark::State& state, bool equalizer) {
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""});
    BASS_Init(1, 44100, 0, kNoWindow, nullptr);
    std::vector<int16_t> buffer(32768);
    for (auto _ : state) {
        HSTREAM stream = BASS_StreamCreateFile(0, Mp3File().c_str(), 0, 0, BASS_SAMPLE_FX | BASS_STREAM_DECODE);
        // All sixteen effects are attached in both variants, so "off" still includes what flat
        // bands cost. "On" alternates -4 dB on even bands and +6 dB on odd ones.
        for (int band = 0; band < 16; ++band) {
            HFX fx = BASS_ChannelSetFX(stream, BASS_FX_PARAMEQ, 0);
            BASS_DX8_PARAMEQ record{kCentres[band], 10.0f, equalizer ? float(band % 2 ? 6 : -4) : 0.0f};
            BASS_FXSetParameters(fx, &record);
        }
        // The size is given in bytes: 32768 samples are 65536 bytes, about 0.37 s of stereo. The
        // call returns all bits set at the end of the stream or on an error.
        while (BASS_ChannelGetData(stream, buffer.data(), DWORD(buffer.size() * 2)) != 0xFFFFFFFFu) {
        }
        BASS_StreamFree(stream);
    }
    SetCounter(state);
    audio::CloseOutput();
}

void BassChannelEqualizerOff(benchmark::State& state) { DecodeThroughBass(state, false); }
void BassChannelEqualizerOn(benchmark::State& state) { DecodeThroughBass(state, true); }

void FfmpegDecodeToNothing(benchmark::State& state) {
    av_log_set_level(AV_LOG_QUIET);
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, Mp3File().c_str(), nullptr, nullptr) < 0) std::abort();
        avformat_find_stream_info(format, nullptr);
        int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[index]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(format, packet) >= 0) {
            // One packet can yield several frames or none, so frames are taken until the decoder
            // asks for more input. DoNotOptimize keeps the otherwise unused result alive.
            if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0)
                while (avcodec_receive_frame(context, frame) >= 0) benchmark::DoNotOptimize(frame->data[0]);
            // Packets of other streams, such as cover art, must be released too, because each read
            // hands over a new reference.
            av_packet_unref(packet);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    SetCounter(state);
}

// The sixteen bands alone over 60 s of stereo, in the mixer's 10 ms blocks.
void SixteenBandsAlone(benchmark::State& state) {
    std::vector<audio::ParamEq> bands(16);
    for (int band = 0; band < 16; ++band) bands[size_t(band)].SetSettings({kCentres[band], 10.0f, float(band % 2 ? 6 : -4)});
    std::vector<float> samples(size_t(kSeconds * 44100) * 2);
    // Multiplicative hashing gives repeatable noise from -1000 to 1000, scaled to between -0.25
    // and 0.25.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(int(i * 2654435761u % 2001) - 1000) / 4000.0f;
    for (auto _ : state) {
        // at counts stereo frames, hence the * 2 for the sample offset. 60 s are 2646000 frames,
        // exactly 6000 blocks of 441; a length that is no multiple of 10 ms would run past the
        // buffer in the last block.
        for (size_t at = 0; at < samples.size() / 2; at += 441)
            for (auto& band : bands) band.Process(samples.data() + at * 2, 441, 2, 44100);
        benchmark::DoNotOptimize(samples.data());
    }
    SetCounter(state);
}

// Prints the usual table while it remembers the rates, then adds the comparison once all
// benchmarks are done.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            auto rate = run.counters.find("audio_s_per_cpu_s");
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // With repetitions each run overwrites the one before, and the median, reported after
            // them, is what stays. The function name is the key because the full name also carries
            // suffixes such as the minimum time.
            if (rate != run.counters.end() && (run.run_type == Run::RT_Iteration || median))
                rates_[run.run_name.function_name] = rate->second.value;
        }
    }

    void Finalize() override {
        const double ffmpeg = rates_["FfmpegDecodeToNothing"];
        // A filter can leave FFmpeg out; the lookup then yields 0 and there is nothing to divide
        // by. Other benchmarks that did not run are skipped in the loop below.
        if (ffmpeg <= 0) return;
        std::printf("\n%-26s %10s %8s\n", "audio s per CPU s", "rate", "/FFmpeg");
        for (const char* name : {"FfmpegDecodeToNothing", "BassChannelEqualizerOff", "BassChannelEqualizerOn"})
            if (rates_.count(name))
                std::printf("%-26s %10.0f %8.3f%s\n", name, rates_[name], rates_[name] / ffmpeg,
                            std::string_view(name) == "BassChannelEqualizerOff" ? "  (goal at least 0.98)" : "");
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

BENCHMARK(FfmpegDecodeToNothing)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BassChannelEqualizerOff)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BassChannelEqualizerOn)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SixteenBandsAlone)->Unit(benchmark::kMillisecond)->MinTime(2);

// Written out instead of BENCHMARK_MAIN so that the run uses TRatioReporter.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
