// The decoders' libraries (FFmpeg's and libopenmpt) are opened when the first of their functions
// is called, not at the start: with their dependencies they are about a hundred shared objects,
// whose loading took a third of the player's start. Each function the audio core calls is defined
// here with its header's exact declaration (the compiler refuses a mismatch) and forwards to the
// library's own.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <span>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}
#include <libopenmpt/libopenmpt.h>

// The # operator takes its argument as spelled, so the number needs this second macro:
// SORVEK_SONAME expands the version macro first and passes the result on. Used directly, the text
// would be the macro's name instead of its value.
#define SORVEK_SONAME_TEXT(major) #major
// Adjacent literals join into one name: stem "avformat" with a major defined as 7 gives
// libavformat.so.7. The major comes from the headers compiled against, so the library opened has
// the interface the declarations describe.
#define SORVEK_SONAME(stem, major) "lib" stem ".so." SORVEK_SONAME_TEXT(major)

namespace {

// Never returns null. RTLD_NOW makes a library with unresolved symbols fail here, with a message,
// rather than in the middle of a later call. The handle is never closed, so function pointers
// taken from it stay valid for the life of the process.
void* Open(const char* name) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "sorvek: cannot load %s: %s\n", name, ::dlerror());
        // The forwarded functions have no common way to report a missing library, so the process
        // ends here.
        std::abort();
    }
    return handle;
}

using TLibraries = std::span<void* const>;

// libavformat with libavcodec and libavutil below it, and libswresample.
TLibraries Ffmpeg() {
    // Initialised once, even when several threads make their first calls together. The order is
    // also the search order in Resolve.
    static void* const libraries[] = {Open(SORVEK_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)),
                                      Open(SORVEK_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR))};
    // The span only points at the array, which is static and so outlives the return.
    return libraries;
}

// Kept apart from Ffmpeg so that a call into one group does not load the other: playing a module
// needs no FFmpeg for the decoding functions, and the reverse.
TLibraries OpenMpt() {
    static void* const libraries[] = {Open(SORVEK_SONAME("openmpt", OPENMPT_API_VERSION_MAJOR))};
    return libraries;
}

// Never returns null, so forwarders call the result unchecked. Function is the pointer type to
// cast to; dlsym knows only the name, so the type has to come from the header's declaration.
template <typename Function>
Function Resolve(TLibraries libraries, const char* name) {
    // dlsym on a handle also searches the libraries it depends on, which is how libavcodec and
    // libavutil functions are found through libavformat. The first library that has the name wins.
    for (void* library : libraries)
        if (void* symbol = ::dlsym(library, name)) return reinterpret_cast<Function>(symbol);
    // Reached when the library opened but lacks the function, and only once that function is first
    // called.
    std::fprintf(stderr, "sorvek: no decoder library has %s\n", name);
    std::abort();
}

}  // namespace

// Defines one forwarder. The static is resolved on the first call and reused after that, with
// thread-safe initialisation. Taking &name inside decltype yields only the type; the address used
// comes from dlsym on the library's handle, so the forwarder does not call itself. Parameters and
// arguments arrive with their own parentheses, which keep their commas from splitting the macro's
// arguments and let them be pasted straight after the name. The return also suits void functions,
// as C++ allows returning a void expression.
#define SORVEK_FORWARD(libraries, result, name, parameters, arguments)       \
    result name parameters {                                                 \
        static const auto real = Resolve<decltype(&name)>(libraries(), #name); \
        return real arguments;                                               \
    }
// The group is passed as a bare function name and called inside the forwarder, so nothing is
// opened before a forwarded function runs.
#define SORVEK_FFMPEG(...) SORVEK_FORWARD(Ffmpeg, __VA_ARGS__)
// The same for functions found in libopenmpt; an entry under the wrong group would compile and
// then abort on its first call if that group lacks the name.
#define SORVEK_OPENMPT(...) SORVEK_FORWARD(OpenMpt, __VA_ARGS__)

extern "C" {

// This first entry becomes a function av_log_set_level(int level) that looks up "av_log_set_level"
// among the Ffmpeg libraries and calls it with (level). A new entry needs the result, the name,
// the typed parameters and then the bare names in the same order; swapped arguments of the same
// type would still compile. The block is extern "C" so that the definitions carry the unmangled
// names the headers declare.
SORVEK_FFMPEG(void, av_log_set_level, (int level), (level))
SORVEK_FFMPEG(AVFrame*, av_frame_alloc, (void), ())
SORVEK_FFMPEG(void, av_frame_free, (AVFrame** frame), (frame))
SORVEK_FFMPEG(void, av_frame_unref, (AVFrame* frame), (frame))
SORVEK_FFMPEG(AVPacket*, av_packet_alloc, (void), ())
SORVEK_FFMPEG(void, av_packet_free, (AVPacket** packet), (packet))
SORVEK_FFMPEG(void, av_packet_unref, (AVPacket* packet), (packet))
SORVEK_FFMPEG(int, av_dict_set, (AVDictionary** dictionary, const char* key, const char* value, int flags),
               (dictionary, key, value, flags))
SORVEK_FFMPEG(void, av_dict_free, (AVDictionary** dictionary), (dictionary))
SORVEK_FFMPEG(int64_t, av_rescale_q, (int64_t a, AVRational b, AVRational c), (a, b, c))
SORVEK_FFMPEG(int64_t, av_rescale_rnd, (int64_t a, int64_t b, int64_t c, enum AVRounding rounding),
               (a, b, c, rounding))
SORVEK_FFMPEG(void, av_channel_layout_default, (AVChannelLayout* layout, int channels), (layout, channels))
SORVEK_FFMPEG(void, av_channel_layout_uninit, (AVChannelLayout* layout), (layout))
SORVEK_FFMPEG(int, av_channel_layout_copy, (AVChannelLayout* target, const AVChannelLayout* source),
               (target, source))
SORVEK_FFMPEG(int, av_channel_layout_compare, (const AVChannelLayout* a, const AVChannelLayout* b), (a, b))

SORVEK_FFMPEG(const AVInputFormat*, av_probe_input_format3, (const AVProbeData* probe, int opened, int* score),
               (probe, opened, score))
SORVEK_FFMPEG(int, avformat_open_input,
               (AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options),
               (context, url, format, options))
SORVEK_FFMPEG(int, avformat_find_stream_info, (AVFormatContext* context, AVDictionary** options),
               (context, options))
SORVEK_FFMPEG(void, avformat_close_input, (AVFormatContext** context), (context))
SORVEK_FFMPEG(int, av_find_best_stream,
               (AVFormatContext* context, enum AVMediaType type, int wanted, int related, const AVCodec** decoder,
                int flags),
               (context, type, wanted, related, decoder, flags))
SORVEK_FFMPEG(int, av_read_frame, (AVFormatContext* context, AVPacket* packet), (context, packet))
SORVEK_FFMPEG(int, av_seek_frame, (AVFormatContext* context, int stream, int64_t timestamp, int flags),
               (context, stream, timestamp, flags))

SORVEK_FFMPEG(const AVCodec*, avcodec_find_decoder, (enum AVCodecID id), (id))
SORVEK_FFMPEG(AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
SORVEK_FFMPEG(void, avcodec_free_context, (AVCodecContext** context), (context))
SORVEK_FFMPEG(int, avcodec_parameters_to_context, (AVCodecContext* context, const AVCodecParameters* parameters),
               (context, parameters))
SORVEK_FFMPEG(int, avcodec_open2, (AVCodecContext* context, const AVCodec* codec, AVDictionary** options),
               (context, codec, options))
SORVEK_FFMPEG(int, avcodec_send_packet, (AVCodecContext* context, const AVPacket* packet), (context, packet))
SORVEK_FFMPEG(int, avcodec_receive_frame, (AVCodecContext* context, AVFrame* frame), (context, frame))
SORVEK_FFMPEG(void, avcodec_flush_buffers, (AVCodecContext* context), (context))

SORVEK_FFMPEG(int, swr_alloc_set_opts2,
               (struct SwrContext** context, AVChannelLayout* outLayout, enum AVSampleFormat outFormat, int outRate,
                AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate, int logOffset, void* logContext),
               (context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logContext))
SORVEK_FFMPEG(int, swr_init, (struct SwrContext* context), (context))
SORVEK_FFMPEG(void, swr_free, (struct SwrContext** context), (context))
SORVEK_FFMPEG(int, swr_convert,
               (struct SwrContext* context, uint8_t** out, int outCount, const uint8_t** in, int inCount),
               (context, out, outCount, in, inCount))
SORVEK_FFMPEG(int64_t, swr_get_delay, (struct SwrContext* context, int64_t base), (context, base))
SORVEK_FFMPEG(int, swr_get_out_samples, (struct SwrContext* context, int inSamples), (context, inSamples))

SORVEK_OPENMPT(size_t, openmpt_probe_file_header_get_recommended_size, (void), ())
SORVEK_OPENMPT(int, openmpt_probe_file_header,
               (uint64_t flags, const void* data, size_t size, uint64_t fileSize, openmpt_log_func log, void* logUser,
                openmpt_error_func onError, void* errorUser, int* error, const char** errorMessage),
               (flags, data, size, fileSize, log, logUser, onError, errorUser, error, errorMessage))
SORVEK_OPENMPT(openmpt_module*, openmpt_module_create_from_memory2,
               (const void* data, size_t size, openmpt_log_func log, void* logUser, openmpt_error_func onError,
                void* errorUser, int* error, const char** errorMessage, const openmpt_module_initial_ctl* controls),
               (data, size, log, logUser, onError, errorUser, error, errorMessage, controls))
SORVEK_OPENMPT(void, openmpt_module_destroy, (openmpt_module* module), (module))
SORVEK_OPENMPT(int, openmpt_module_set_repeat_count, (openmpt_module* module, int32_t count), (module, count))
SORVEK_OPENMPT(size_t, openmpt_module_read_interleaved_float_stereo,
               (openmpt_module* module, int32_t rate, size_t count, float* stereo), (module, rate, count, stereo))
SORVEK_OPENMPT(double, openmpt_module_set_position_seconds, (openmpt_module* module, double seconds),
               (module, seconds))
SORVEK_OPENMPT(int, openmpt_module_set_render_param, (openmpt_module* module, int parameter, int32_t value),
               (module, parameter, value))
SORVEK_OPENMPT(const char*, openmpt_module_get_metadata, (openmpt_module* module, const char* key), (module, key))
SORVEK_OPENMPT(void, openmpt_free_string, (const char* text), (text))

}  // extern "C"
