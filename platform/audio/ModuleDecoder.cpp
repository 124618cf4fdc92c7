/*
 * Loads a tracker module whole into memory and renders it as stereo through libopenmpt.
 * OpenModuleDecoder checks the size, probes the head of the file, and only then reads the rest and
 * creates the module. Errors reach the code through NoteError, which raises a flag shared between
 * the library's hook and the decoder; Seek relies on it.
 */
#include "platform/audio/ModuleDecoder.h"

#include "platform/win/FileSystem.h"

#include <cstdio>
#include <libopenmpt/libopenmpt.h>
#include <memory>
#include <string>
#include <vector>

namespace audio {
namespace {

// Larger files are not taken for modules without looking further.
constexpr int64_t kLargestModule = 256ll << 20;

// Passed as the log function, so the library's messages are dropped.
void Quiet(const char*, void*) {}

// Errors are not logged; user, when given, is the flag that notes one.
int NoteError(int, void* user) {
    if (user) *static_cast<bool*>(user) = true;
    return OPENMPT_ERROR_FUNC_RESULT_NONE;
}

struct ModuleDeleter {
    void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};
using ModulePointer = std::unique_ptr<openmpt_module, ModuleDeleter>;

// The library allocates the text, so it is copied and then released with the library's own
// function. A null result becomes an empty string.
std::string Metadata(openmpt_module* module, const char* key) {
    const char* text = openmpt_module_get_metadata(module, key);
    if (!text) return {};
    std::string value = text;
    openmpt_free_string(text);
    return value;
}

// libopenmpt plays many more formats; a type other than these four returns false and leaves type
// unset.
bool TypeOf(const std::string& name, ModuleType& type) {
    if (name == "mod") type = ModuleType::Mod;
    else if (name == "s3m") type = ModuleType::S3m;
    else if (name == "xm") type = ModuleType::Xm;
    else if (name == "it") type = ModuleType::It;
    else return false;
    return true;
}

// On a short read data is cut to the bytes that arrived, and the result is false.
bool ReadPrefix(std::FILE* file, size_t size, std::vector<uint8_t>& data) {
    data.resize(size);
    size_t got = std::fread(data.data(), 1, size, file);
    data.resize(got);
    return got == size;
}

class OpenMptDecoder final : public ModuleDecoder {
public:
    // failed: the flag that the module's error hook sets.
    OpenMptDecoder(ModulePointer module, std::unique_ptr<bool> failed, ModuleType type, uint32_t rate)
        : module_(std::move(module)), failed_(std::move(failed)), type_(type), rate_(rate) {
        // A repeat count of 0 plays the module once, after which reads return 0 frames.
        openmpt_module_set_repeat_count(module_.get(), 0);
    }

    StreamFormat Format() const override { return StreamFormat{rate_, 2, 16}; }
    SourceKind Kind() const override { return SourceKind::Module; }
    ModuleType Type() const override { return type_; }

    size_t Read(float* out, size_t frames) override {
        // The library renders at the rate given with each call, so rate_ must stay the one Format
        // reports and Seek divides by.
        return openmpt_module_read_interleaved_float_stereo(module_.get(), int32_t(rate_), frames, out);
    }

    bool Seek(uint64_t frame) override {
        *failed_ = false;
        // The call returns a position rather than an error, so failure shows only in the flag,
        // which is cleared first to forget earlier errors. At 44100, frame 66150 becomes 1.5
        // seconds.
        openmpt_module_set_position_seconds(module_.get(), double(frame) / rate_);
        return !*failed_;
    }

    void SetRamping(bool on) override {
        // For this parameter -1 selects the library's default ramping and 0 turns it off.
        openmpt_module_set_render_param(module_.get(), OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, on ? -1 : 0);
    }

    void SetStereoSeparation(int percent) override {
        openmpt_module_set_render_param(module_.get(), OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, percent);
    }

private:
    ModulePointer module_;
    // On the heap, so the address given to the library at creation stays the same while ownership
    // moves into the decoder.
    std::unique_ptr<bool> failed_;
    ModuleType type_;
    uint32_t rate_;
};

}  // namespace

std::unique_ptr<ModuleDecoder> OpenModuleDecoder(const std::filesystem::path& file, uint32_t rate) {
    std::filesystem::path resolved = ResolvePath(file);
    int64_t size = FileSize64(resolved);
    // Also turns away empty files, and a rate of 0, by which Seek would divide.
    if (size <= 0 || size > kLargestModule || rate == 0) return nullptr;
    std::FILE* handle = std::fopen(resolved.c_str(), "rb");
    if (!handle) return nullptr;
    std::vector<uint8_t> data;
    // Small modules can be shorter than the recommended probe size, so the head never exceeds the
    // file.
    size_t head = std::min<size_t>(openmpt_probe_file_header_get_recommended_size(), size_t(size));
    ReadPrefix(handle, head, data);
    bool looksRight = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_MODULES, data.data(), data.size(),
                                                uint64_t(size), Quiet, nullptr, NoteError, nullptr, nullptr,
                                                nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
    // The whole file is read only after a successful probe, which spares loading large files that
    // are something else. A file that yields less than its stated size is refused.
    if (looksRight) {
        std::rewind(handle);
        looksRight = ReadPrefix(handle, size_t(size), data);
    }
    std::fclose(handle);
    if (!looksRight) return nullptr;
    auto failed = std::make_unique<bool>(false);
    // The library does not need data once the module is created, so the local buffer may go when
    // this function returns.
    ModulePointer module(openmpt_module_create_from_memory2(data.data(), data.size(), Quiet, nullptr, NoteError,
                                                            failed.get(), nullptr, nullptr, nullptr));
    ModuleType type;
    if (!module || !TypeOf(Metadata(module.get(), "type"), type)) return nullptr;
    return std::make_unique<OpenMptDecoder>(std::move(module), std::move(failed), type, rate);
}

}  // namespace audio
