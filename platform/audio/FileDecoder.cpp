/*
 * Recognises a sound file by probing its bytes, then decodes its best audio stream into
 * interleaved samples, float or 16-bit. OpenFileDecoder probes first; the table row that matches
 * decides which codecs Open accepts, and the probed demuxer is handed on so that FFmpeg does not
 * guess again. A read empties pending_ first, then DecodeMore pulls packets and frames until the
 * caller's buffer is full, with Convert parking the surplus in pending_. Seek throws away all
 * buffered state and leaves a target in skipTo_, and the next conversions drop whatever lies
 * before it.
 */
#include "platform/audio/FileDecoder.h"

#include "platform/audio/Pcm.h"

#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace audio {
namespace {

// Below this FFmpeg's probe is only guessing (an MPEG stream needs a few frames in a row).
constexpr int kConfidentScore = AVPROBE_SCORE_EXTENSION / 2;
// The probe window doubles from 4 KiB up to 1 MiB, so at most nine reads are made.
constexpr size_t kFirstProbeBytes = 4096;
constexpr size_t kLastProbeBytes = 1 << 20;

struct ContainerRule {
    std::string_view demuxer;
    FileFormat format;
    SourceKind kind;
};

// Names are compared whole with the name of the demuxer that won the probe. Two demuxer names lead
// to the same Windows Media row content.
constexpr ContainerRule kContainers[] = {
    {"mp3", kMpegAudioFile, SourceKind::Mpeg},
    {"ogg", kOggVorbisFile, SourceKind::OggVorbis},
    {"wav", kWaveFile, SourceKind::Wave},
    {"asf", kWindowsMediaFile, SourceKind::WindowsMedia},
    {"asf_o", kWindowsMediaFile, SourceKind::WindowsMedia},
};

// A container does not settle its codec: a WAV file can wrap compressed audio, for instance, and
// is refused here unless it holds one of the listed PCM forms.
bool CodecFits(FileFormat format, AVCodecID codec) {
    switch (format) {
    case kMpegAudioFile:
        return codec == AV_CODEC_ID_MP1 || codec == AV_CODEC_ID_MP2 || codec == AV_CODEC_ID_MP3;
    case kOggVorbisFile:
        return codec == AV_CODEC_ID_VORBIS;
    case kWaveFile:
        return codec == AV_CODEC_ID_PCM_U8 || codec == AV_CODEC_ID_PCM_S16LE || codec == AV_CODEC_ID_PCM_S24LE ||
               codec == AV_CODEC_ID_PCM_S32LE || codec == AV_CODEC_ID_PCM_F32LE || codec == AV_CODEC_ID_PCM_F64LE;
    case kWindowsMediaFile:
        return codec == AV_CODEC_ID_WMAV1 || codec == AV_CODEC_ID_WMAV2 || codec == AV_CODEC_ID_WMAPRO ||
               codec == AV_CODEC_ID_WMALOSSLESS || codec == AV_CODEC_ID_WMAVOICE;
    }
    return false;
}

// The FFmpeg log level is global to the process, so it is set once, whichever thread opens a file
// first.
void SilenceFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Size of an ID3v2 tag at the start of data, 0 when there is none.
size_t Id3v2Length(const std::vector<uint8_t>& data) {
    if (data.size() < 10 || std::memcmp(data.data(), "ID3", 3) != 0) return 0;
    // The four size bytes carry seven bits each; a set top bit means this is no valid tag.
    for (int i = 6; i < 10; ++i)
        if (data[i] & 0x80) return 0;
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the result is 267 with the ten-byte header,
    // or 277 when the flag 0x10 announces a footer.
    size_t size = (size_t(data[6]) << 21) | (size_t(data[7]) << 14) | (size_t(data[8]) << 7) | data[9];
    return 10 + size + ((data[5] & 0x10) ? 10 : 0);
}

// Leaves data as the bytes read plus the zeroed padding that FFmpeg's probe requires behind its
// buffer. A short read still succeeds, and the caller gets the true count by subtracting the
// padding.
bool ReadAt(std::FILE* file, uint64_t offset, size_t size, std::vector<uint8_t>& data) {
    data.assign(size + AVPROBE_PADDING_SIZE, 0);
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    size_t got = std::fread(data.data(), 1, size, file);
    data.resize(got + AVPROBE_PADDING_SIZE);
    return got > 0;
}

// The container the content shows, among the allowed ones; null when none is shown clearly.
const ContainerRule* ProbeContainer(const std::filesystem::path& file, unsigned allowed, const AVInputFormat** demuxer) {
    std::FILE* handle = std::fopen(file.c_str(), "rb");
    if (!handle) return nullptr;
    std::vector<uint8_t> data;
    uint64_t skip = 0;
    if (ReadAt(handle, 0, 10, data)) {
        // Without the padding the size is the real byte count, so the length check in Id3v2Length
        // works for files under ten bytes.
        data.resize(data.size() - AVPROBE_PADDING_SIZE);
        skip = Id3v2Length(data);
    }
    const AVInputFormat* best = nullptr;
    int score = 0;
    // Probing starts behind the tag, because a large tag (cover art, say) could fill the window
    // and hide the audio frames.
    for (size_t size = kFirstProbeBytes; size <= kLastProbeBytes; size *= 2) {
        if (!ReadAt(handle, skip, size, data)) break;
        size_t got = data.size() - AVPROBE_PADDING_SIZE;
        AVProbeData probe{};
        probe.filename = "";
        probe.buf = data.data();
        probe.buf_size = static_cast<int>(got);
        best = av_probe_input_format3(&probe, 1, &score);
        // A short read means the end of the file was reached, and a larger window would only show
        // the same bytes again.
        if ((best && score >= kConfidentScore) || got < size) break;
    }
    std::fclose(handle);
    if (!best || score < kConfidentScore) return nullptr;
    for (const ContainerRule& rule : kContainers) {
        // A clearly recognised container that is not listed, or whose bit is missing from allowed,
        // ends as null. The returned pointer refers to the static table, so it stays valid.
        if (rule.demuxer == best->name && (allowed & rule.format)) {
            *demuxer = best;
            return &rule;
        }
    }
    return nullptr;
}

// The type of out picks the overload, which lets the templates below serve float and 16-bit
// readers with the same code.
void Store(const float* samples, size_t count, float* out) { std::copy_n(samples, count, out); }
void Store(const float* samples, size_t count, int16_t* out) { ToPcm16(samples, count, out); }

class FileDecoder final : public Decoder {
public:
    // These calls accept null pointers, so the destructor also cleans up after an Open that failed
    // halfway.
    ~FileDecoder() override {
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        av_channel_layout_uninit(&layout_);
    }

    // Must succeed before any other method is used. After a failure the object is only fit to be
    // destroyed.
    bool Open(const std::filesystem::path& file, const ContainerRule& rule, const AVInputFormat* demuxer) {
        kind_ = rule.kind;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The explicit prefix keeps FFmpeg from reading a file name that contains a colon as some
        // other protocol.
        std::string url = "file:" + file.string();
        int opened = avformat_open_input(&format_, url.c_str(), demuxer, &options);
        av_dict_free(&options);
        if (opened < 0) return false;
        if (avformat_find_stream_info(format_, nullptr) < 0) return false;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (stream_ < 0) return false;
        AVStream* stream = format_->streams[stream_];
        if (!CodecFits(rule.format, stream->codecpar->codec_id)) return false;
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return false;
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) return false;
        if (avcodec_open2(codec_, codec, nullptr) < 0) return false;
        // The channel count is later a divisor in TakePending, and the rate a denominator in time
        // conversions, so neither may be zero.
        if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0) return false;
        // Packets of other streams, such as embedded pictures, need not be delivered by the
        // demuxer.
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            if (int(i) != stream_) format_->streams[i]->discard = AVDISCARD_ALL;
        info_.rate = static_cast<uint32_t>(codec_->sample_rate);
        info_.channels = static_cast<uint32_t>(codec_->ch_layout.nb_channels);
        // Only unsigned 8-bit PCM reports 8; everything else reports 16, even 24-bit or float
        // sources.
        info_.bits = stream->codecpar->codec_id == AV_CODEC_ID_PCM_U8 ? 8 : 16;
        av_channel_layout_default(&layout_, codec_->ch_layout.nb_channels);
        // Kept in the stream's time base, not in frames. Seek adds it and FrameStart subtracts it,
        // so that frame 0 is the stream's first sample.
        start_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        return packet_ && frame_;
    }

    StreamFormat Format() const override { return info_; }
    SourceKind Kind() const override { return kind_; }

    size_t Read(float* out, size_t frames) override { return ReadInto(out, frames); }
    size_t ReadPcm16(int16_t* out, size_t frames) override { return ReadInto(out, frames); }

    bool Seek(uint64_t frame) override {
        AVStream* stream = format_->streams[stream_];
        // With a time base of 1/1000 and a rate of 44100, frame 22050 becomes 500 ticks after
        // start_.
        int64_t target = start_ + av_rescale_q(static_cast<int64_t>(frame), AVRational{1, int(info_.rate)}, stream->time_base);
        // Seeking backward lands at or before the target, and Convert drops the difference. The
        // second attempt also accepts positions that are not key frames.
        if (av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        // A decoder that was sent the null packet at the end takes no more input until it is
        // flushed, so this also makes seeking back from the end work.
        avcodec_flush_buffers(codec_);
        // The resampler may hold samples from the old position. Dropping it also lets
        // IsPlainPlanar choose the direct path again.
        swr_free(&resampler_);
        pending_.clear();
        pendingAt_ = 0;
        ended_ = false;
        drained_ = false;
        skipTo_ = frame;
        // Makes the next Convert ask FrameStart where the seek really landed.
        next_ = -1;
        return true;
    }

private:
    // Returns fewer than the wanted frames only when decoding has come to its end.
    template <typename Sample>
    size_t ReadInto(Sample* out, size_t frames) {
        const size_t channels = info_.channels;
        size_t done = TakePending(out, frames);
        // Whole frames go straight into out; only what does not fit waits in pending_.
        while (done < frames && DecodeMore(out + done * channels, frames - done, done)) {
        }
        return done;
    }

    // Moves up to frames frames of pending_ into out.
    template <typename Sample>
    size_t TakePending(Sample* out, size_t frames) {
        const size_t channels = info_.channels;
        // pendingAt_ counts samples, not frames: with 12 stereo samples pending and pendingAt_ at
        // 4, four frames are left.
        size_t take = std::min(frames, (pending_.size() - pendingAt_) / channels);
        Store(pending_.data() + pendingAt_, take * channels, out);
        pendingAt_ += take * channels;
        return take;
    }

    // Decodes the next frame: up to room frames into out (done grows by them), the rest into
    // pending_. False at the end of the stream.
    template <typename Sample>
    bool DecodeMore(Sample* out, size_t room, size_t& done) {
        // Runs only once pending_ is used up, which matters because Convert and Drain overwrite
        // it. Frames are taken from the decoder before a new packet is sent, so it has room for
        // the packet.
        while (true) {
            int received = avcodec_receive_frame(codec_, frame_);
            if (received == 0) {
                bool kept = Convert(out, room, done);
                av_frame_unref(frame_);
                if (kept) return true;
                continue;
            }
            if (received != AVERROR(EAGAIN)) {  // the end, or a decoder that cannot go on
                // Drain yields something at most once per pass through the stream, so the
                // following call ends the read.
                if (!Drain()) return false;
                done += TakePending(out, room);
                return true;
            }
            if (ended_) {
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            // A read error is treated like the end of the file: the null packet makes the decoder
            // hand out the frames it still holds.
            if (av_read_frame(format_, packet_) < 0) {
                ended_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);  // a broken packet is skipped
            av_packet_unref(packet_);
        }
    }

    // What the resampler still holds after the last frame.
    bool Drain() {
        // On the direct path no resampler exists and nothing is held back.
        if (drained_ || !resampler_) return false;
        drained_ = true;
        int room = swr_get_out_samples(resampler_, 0);
        if (room <= 0) return false;
        pending_.resize(size_t(room) * info_.channels);
        uint8_t* target = reinterpret_cast<uint8_t*>(pending_.data());
        // Null input asks swr_convert for the samples left in its buffers; a negative result is an
        // error and counts as none below.
        int got = swr_convert(resampler_, &target, room, nullptr, 0);
        pending_.resize(size_t(std::max(got, 0)) * info_.channels);
        pendingAt_ = 0;
        return got > 0;
    }

    // Keeps the resampler while frames keep their rate, sample format and layout, and builds a new
    // one when any of them changes midstream. The output side stays as Format announced it.
    bool PrepareResampler() {
        bool same = resampler_ && frame_->sample_rate == inRate_ && frame_->format == inFormat_ &&
                    av_channel_layout_compare(&frame_->ch_layout, &inLayout_) == 0;
        if (same) return true;
        swr_free(&resampler_);
        av_channel_layout_uninit(&inLayout_);
        // Such a frame knows only its channel count, so the usual layout for that count stands in.
        if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout_, frame_->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&inLayout_, &frame_->ch_layout);
        inRate_ = frame_->sample_rate;
        inFormat_ = frame_->format;
        if (swr_alloc_set_opts2(&resampler_, &layout_, AV_SAMPLE_FMT_FLT, int(info_.rate), &inLayout_,
                                AVSampleFormat(inFormat_), inRate_, 0, nullptr) < 0)
            return false;
        return swr_init(resampler_) >= 0;
    }

    // The usual case needs no resampler: planar float of the stream's own rate and channels.
    bool IsPlainPlanar() const {
        // Once a resampler exists, later frames keep going through it, since it may hold samples
        // that must come out before them.
        return frame_->format == AV_SAMPLE_FMT_FLTP && frame_->sample_rate == int(info_.rate) &&
               frame_->ch_layout.nb_channels == int(info_.channels) && !resampler_;
    }

    // Fills pending_ from frame_ and returns the frames written, 0 or less on failure. The buffer
    // is sized for the upper bound, so the caller has to trim it to the result.
    int Resample() {
        if (!PrepareResampler()) return 0;
        int room = swr_get_out_samples(resampler_, frame_->nb_samples);
        pending_.resize(size_t(std::max(room, 0)) * info_.channels);
        uint8_t* target = reinterpret_cast<uint8_t*>(pending_.data());
        return swr_convert(resampler_, &target, room, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
    }

    // How many of got frames starting at frame first lie before a seek target.
    size_t FramesToDrop(int64_t first, int got) {
        // Target 1000 with a block of 1152 frames starting at 576 drops 424 and clears skipTo_. A
        // block of 576 frames starting at 0 is dropped whole, and the target stays. A target of 0
        // needs no dropping, so 0 doubles as "none".
        if (skipTo_ == 0) return 0;
        int64_t drop = std::min<int64_t>(std::max<int64_t>(int64_t(skipTo_) - first, 0), got);
        if (first + got >= int64_t(skipTo_)) skipTo_ = 0;
        return size_t(drop);
    }

    // Converts frame_, dropping what lies before a seek target: up to room frames into out (done
    // grows by them), the rest into pending_. False when nothing is kept.
    template <typename Sample>
    bool Convert(Sample* out, size_t room, size_t& done) {
        if (frame_->nb_samples <= 0 || frame_->sample_rate <= 0) return false;
        // Only the first block after a seek uses a time stamp; from there next_ counts converted
        // frames.
        if (next_ < 0) next_ = FrameStart();
        const size_t channels = info_.channels;
        if (IsPlainPlanar()) {
            const int got = frame_->nb_samples;
            const size_t drop = FramesToDrop(next_, got);
            next_ += got;
            const size_t kept = size_t(got) - drop;
            const size_t direct = std::min(kept, room);
            const float* const* planes = reinterpret_cast<const float* const*>(frame_->extended_data);
            // If 1152 frames are kept and room is 500, 500 go to out and 652 to pending_, which
            // the next read takes first.
            InterleavePlanes(planes, channels, drop, direct, out);
            pending_.resize((kept - direct) * channels);
            InterleavePlanes(planes, channels, drop + direct, kept - direct, pending_.data());
            pendingAt_ = 0;
            done += direct;
            return kept > 0;
        }
        const int got = Resample();
        if (got <= 0) return false;
        pending_.resize(size_t(got) * channels);
        // The dropped frames stay in pending_ but are stepped over. When that covers everything,
        // DecodeMore goes on to the next frame.
        pendingAt_ = FramesToDrop(next_, got) * channels;
        next_ += got;
        if (pendingAt_ == pending_.size()) return false;
        done += TakePending(out, room);
        return true;
    }

    // The frame number of frame_'s first sample; after a seek it comes from the time stamp.
    int64_t FrameStart() const {
        int64_t stamp = frame_->best_effort_timestamp;
        // With no time stamp the seek is taken to have landed exactly on the target, so nothing is
        // dropped.
        if (stamp == AV_NOPTS_VALUE) return int64_t(skipTo_);
        AVStream* stream = format_->streams[stream_];
        return std::max<int64_t>(0, av_rescale_q(stamp - start_, stream->time_base, AVRational{1, int(info_.rate)}));
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVChannelLayout layout_{};
    // This layout, inRate_ and inFormat_ describe the input resampler_ was built for, and are
    // compared with each new frame.
    AVChannelLayout inLayout_{};
    int inRate_ = 0;
    int inFormat_ = -1;
    int stream_ = -1;
    int64_t start_ = 0;
    StreamFormat info_;
    SourceKind kind_ = SourceKind::Mpeg;
    // Converted samples not yet read, interleaved float at the announced channel count; those
    // before pendingAt_ are already used or dropped.
    std::vector<float> pending_;
    size_t pendingAt_ = 0;
    // The demuxer has no more packets; drained_ separately notes that the resampler's rest was
    // fetched. Seek clears both.
    bool ended_ = false;
    bool drained_ = false;
    uint64_t skipTo_ = 0;  // after a seek: the first frame wanted
    int64_t next_ = 0;     // frame number of the next converted sample; -1 until known after a seek
};

}  // namespace

std::unique_ptr<Decoder> OpenFileDecoder(const std::filesystem::path& file, unsigned allowedFormats) {
    SilenceFfmpeg();
    std::filesystem::path resolved = ResolvePath(file);
    const AVInputFormat* demuxer = nullptr;
    const ContainerRule* rule = ProbeContainer(resolved, allowedFormats, &demuxer);
    if (!rule) return nullptr;
    auto decoder = std::make_unique<FileDecoder>();
    if (!decoder->Open(resolved, *rule, demuxer)) return nullptr;
    return decoder;
}

}  // namespace audio
