/*
 * Plays tracker modules through libopenmpt as stereo float at a rate the caller picks. Opening
 * goes from cheap to costly checks: file size, a probe of the header, then loading the whole file
 * and asking the library for its type. Exceptions from loading, reading and seeking are caught
 * here and become null, 0 or false.
 */
#include "platform/audio/ModuleDecoder.h"

#include "platform/win/FileSystem.h"

#include <cstdio>
#include <libopenmpt/libopenmpt.hpp>
#include <ostream>
#include <streambuf>
#include <vector>

namespace audio {
namespace {

// Larger files are not taken for modules without looking further.
constexpr int64_t kLargestModule = 256ll << 20;

class NullBuffer final : public std::streambuf {
protected:
    // Returning the character reports success, so the stream stays good while the text is dropped.
    int overflow(int c) override { return c; }
};

// The buffer is declared first because the stream points to it; statics are destroyed in reverse
// order, so it also outlives the stream.
std::ostream& QuietLog() {
    static NullBuffer buffer;
    static std::ostream log(&buffer);
    return log;
}

// Other types that libopenmpt can load, such as its own "mptm", are refused; type is then left
// unset.
bool TypeOf(const std::string& name, ModuleType& type) {
    if (name == "mod") type = ModuleType::Mod;
    else if (name == "s3m") type = ModuleType::S3m;
    else if (name == "xm") type = ModuleType::Xm;
    else if (name == "it") type = ModuleType::It;
    else return false;
    return true;
}

bool ReadPrefix(std::FILE* file, size_t size, std::vector<uint8_t>& data) {
    data.resize(size);
    size_t got = std::fread(data.data(), 1, size, file);
    // Leaves just the bytes that were read, so after a short read the probe sees no filler.
    data.resize(got);
    return got == size;
}

class OpenMptDecoder final : public ModuleDecoder {
public:
    OpenMptDecoder(std::unique_ptr<openmpt::module> module, ModuleType type, uint32_t rate)
        : module_(std::move(module)), type_(type), rate_(rate) {
        // 0 repeats means the module plays once, so Read comes to an end even if the song loops.
        module_->set_repeat_count(0);
    }

    // Rendering is float; the 16 bits only set the unit of positions, 4 bytes a frame.
    StreamFormat Format() const override { return StreamFormat{rate_, 2, 16}; }
    SourceKind Kind() const override { return SourceKind::Module; }
    ModuleType Type() const override { return type_; }

    size_t Read(float* out, size_t frames) override {
        try {
            return module_->read_interleaved_stereo(int32_t(rate_), frames, out);
        } catch (const std::exception&) {
            return 0;
        }
    }

    bool Seek(uint64_t frame) override {
        try {
            // libopenmpt seeks by time, and only approximately: frame 66150 at 44100 Hz asks for
            // 1.5 seconds.
            module_->set_position_seconds(double(frame) / rate_);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    void SetRamping(bool on) override {
        // -1 selects the library's recommended ramping, 0 turns it off.
        module_->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, on ? -1 : 0);
    }

    void SetStereoSeparation(int percent) override {
        module_->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, percent);
    }

private:
    std::unique_ptr<openmpt::module> module_;
    ModuleType type_;
    uint32_t rate_;
};

}  // namespace

std::unique_ptr<ModuleDecoder> OpenModuleDecoder(const std::filesystem::path& file, uint32_t rate) {
    std::filesystem::path resolved = ResolvePath(file);
    int64_t size = FileSize64(resolved);
    // An empty file stops here as well; a rate of 0 would make Seek divide by zero.
    if (size <= 0 || size > kLargestModule || rate == 0) return nullptr;
    std::FILE* handle = std::fopen(resolved.c_str(), "rb");
    if (!handle) return nullptr;
    std::vector<uint8_t> data;
    size_t head = std::min<size_t>(openmpt::probe_file_header_get_recommended_size(), size_t(size));
    ReadPrefix(handle, head, data);
    // Only a definite success counts; an answer that more data is needed is treated as no module.
    bool looksRight = openmpt::probe_file_header(openmpt::probe_file_header_flags_modules2, data.data(), data.size(),
                                                 uint64_t(size)) == openmpt::probe_file_header_result_success;
    if (looksRight) {
        // The second read starts over and replaces the header bytes with the whole file, and it
        // must be complete.
        std::rewind(handle);
        looksRight = ReadPrefix(handle, size_t(size), data);
    }
    std::fclose(handle);
    if (!looksRight) return nullptr;
    try {
        // The constructor throws when the data does not load, although the header looked right.
        auto module = std::make_unique<openmpt::module>(data, QuietLog());
        ModuleType type;
        if (!TypeOf(module->get_metadata("type"), type)) return nullptr;
        return std::make_unique<OpenMptDecoder>(std::move(module), type, rate);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace audio
