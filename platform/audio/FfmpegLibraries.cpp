// FFmpeg's libraries are opened when the first of their functions is called, not at the start:
// with their dependencies they are about ninety shared objects, whose loading took a third of
// the player's start. Each function the audio core calls is defined here with its header's
// exact declaration (the compiler refuses a mismatch) and forwards to the library's own.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

// A second step is needed because # does not expand its argument; through SORVEK_SONAME the
// version macro has already become its number when it arrives here.
#define SORVEK_SONAME_TEXT(major) #major
// With a major defined as 7, stem "swresample" gives libswresample.so.7. Taking the major from the
// headers ties the library opened to the declarations compiled against.
#define SORVEK_SONAME(stem, major) "lib" stem ".so." SORVEK_SONAME_TEXT(major)

namespace {

// The handles Resolve searches. Both are set before Loaded hands the struct out, and they are not
// closed, so resolved pointers remain valid.
struct Libraries {
    void* format = nullptr;  // with libavcodec and libavutil below it
    void* resample = nullptr;
};

// Returns a usable handle or ends the process, so callers make no null check. RTLD_NOW brings
// unresolved symbols to light here instead of at some later call.
void* Open(const char* name) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "sorvek: cannot load %s: %s\n", name, ::dlerror());
        std::abort();
    }
    return handle;
}

// The first caller opens both libraries, libavformat first, while other threads arriving then wait
// for the static to be ready. Later calls only return the reference.
const Libraries& Loaded() {
    static const Libraries libraries{Open(SORVEK_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)),
                                     Open(SORVEK_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR))};
    return libraries;
}

// Finds a function by name and casts it to the pointer type the caller names. The cast checks
// nothing, so that type must come from the header's own declaration, as it does in SORVEK_FORWARD.
template <typename Function>
Function Resolve(const char* name) {
    const Libraries& libraries = Loaded();
    // The search covers the handle's dependencies too, so av_frame_alloc and avcodec_open2 are
    // found through libavformat without handles of their own.
    void* symbol = ::dlsym(libraries.format, name);
    // Functions such as swr_convert that the first search does not find are looked for here.
    if (!symbol) symbol = ::dlsym(libraries.resample, name);
    // A missing name ends the process on the first call of that function, not when the libraries
    // load, and the message says which one it was.
    if (!symbol) {
        std::fprintf(stderr, "sorvek: FFmpeg has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

// Builds one forwarder whose static pointer is looked up on the first call and kept.
// decltype(&name) uses only the declared type; the address comes from the library's handle, so the
// forwarder does not end up calling itself. The parenthesised parameter and argument lists each
// count as one macro argument, commas included, and are placed directly after name and real.
// Returning the call works for void functions as well.
#define SORVEK_FORWARD(result, name, parameters, arguments)            \
    result name parameters {                                           \
        static const auto real = Resolve<decltype(&name)>(#name);      \
        return real arguments;                                         \
    }

extern "C" {

// Expands to a function av_log_set_level(int level) that passes level on to the symbol of that
// name in the library. In each entry the last list must repeat the parameter names in declared
// order, since the compiler cannot notice two swapped arguments of one type. C linkage makes these
// definitions match the headers' declarations and the names other code links to.
SORVEK_FORWARD(void, av_log_set_level, (int level), (level))
SORVEK_FORWARD(AVFrame*, av_frame_alloc, (void), ())
SORVEK_FORWARD(void, av_frame_free, (AVFrame** frame), (frame))
SORVEK_FORWARD(void, av_frame_unref, (AVFrame* frame), (frame))
SORVEK_FORWARD(AVPacket*, av_packet_alloc, (void), ())
SORVEK_FORWARD(void, av_packet_free, (AVPacket** packet), (packet))
SORVEK_FORWARD(void, av_packet_unref, (AVPacket* packet), (packet))
SORVEK_FORWARD(int, av_dict_set, (AVDictionary** dictionary, const char* key, const char* value, int flags),
               (dictionary, key, value, flags))
SORVEK_FORWARD(void, av_dict_free, (AVDictionary** dictionary), (dictionary))
SORVEK_FORWARD(int64_t, av_rescale_q, (int64_t a, AVRational b, AVRational c), (a, b, c))
SORVEK_FORWARD(int64_t, av_rescale_rnd, (int64_t a, int64_t b, int64_t c, enum AVRounding rounding),
               (a, b, c, rounding))
SORVEK_FORWARD(void, av_channel_layout_default, (AVChannelLayout* layout, int channels), (layout, channels))
SORVEK_FORWARD(void, av_channel_layout_uninit, (AVChannelLayout* layout), (layout))
SORVEK_FORWARD(int, av_channel_layout_copy, (AVChannelLayout* target, const AVChannelLayout* source),
               (target, source))
SORVEK_FORWARD(int, av_channel_layout_compare, (const AVChannelLayout* a, const AVChannelLayout* b), (a, b))

SORVEK_FORWARD(const AVInputFormat*, av_probe_input_format3, (const AVProbeData* probe, int opened, int* score),
               (probe, opened, score))
SORVEK_FORWARD(int, avformat_open_input,
               (AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options),
               (context, url, format, options))
SORVEK_FORWARD(int, avformat_find_stream_info, (AVFormatContext* context, AVDictionary** options),
               (context, options))
SORVEK_FORWARD(void, avformat_close_input, (AVFormatContext** context), (context))
SORVEK_FORWARD(int, av_find_best_stream,
               (AVFormatContext* context, enum AVMediaType type, int wanted, int related, const AVCodec** decoder,
                int flags),
               (context, type, wanted, related, decoder, flags))
SORVEK_FORWARD(int, av_read_frame, (AVFormatContext* context, AVPacket* packet), (context, packet))
SORVEK_FORWARD(int, av_seek_frame, (AVFormatContext* context, int stream, int64_t timestamp, int flags),
               (context, stream, timestamp, flags))

SORVEK_FORWARD(const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
SORVEK_FORWARD(AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
SORVEK_FORWARD(void, avcodec_free_context, (AVCodecContext** context), (context))
SORVEK_FORWARD(int, avcodec_parameters_to_context, (AVCodecContext* context, const AVCodecParameters* parameters),
               (context, parameters))
SORVEK_FORWARD(int, avcodec_open2, (AVCodecContext* context, const AVCodec* codec, AVDictionary** options),
               (context, codec, options))
SORVEK_FORWARD(int, avcodec_send_packet, (AVCodecContext* context, const AVPacket* packet), (context, packet))
SORVEK_FORWARD(int, avcodec_receive_frame, (AVCodecContext* context, AVFrame* frame), (context, frame))
SORVEK_FORWARD(void, avcodec_flush_buffers, (AVCodecContext* context), (context))

SORVEK_FORWARD(int, swr_alloc_set_opts2,
               (struct SwrContext** context, AVChannelLayout* outLayout, enum AVSampleFormat outFormat, int outRate,
                AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate, int logOffset, void* logContext),
               (context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logContext))
SORVEK_FORWARD(int, swr_init, (struct SwrContext* context), (context))
SORVEK_FORWARD(void, swr_free, (struct SwrContext** context), (context))
SORVEK_FORWARD(int, swr_convert,
               (struct SwrContext* context, uint8_t** out, int outCount, const uint8_t** in, int inCount),
               (context, out, outCount, in, inCount))
SORVEK_FORWARD(int64_t, swr_get_delay, (struct SwrContext* context, int64_t base), (context, base))
SORVEK_FORWARD(int, swr_get_out_samples, (struct SwrContext* context, int inSamples), (context, inSamples))

}  // extern "C"
