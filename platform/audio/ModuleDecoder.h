#pragma once
// Tracker modules (MOD, S3M, XM, IT) rendered by libopenmpt at 44.1 kHz stereo. A module plays once.
#include "platform/audio/Decoder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace audio {

enum class ModuleType { Mod = 1, S3m = 2, Xm = 3, It = 4 };

class ModuleDecoder : public Decoder {
public:
    virtual ModuleType Type() const = 0;
    // Volume ramping softens clicks where samples start and stop.
    virtual void SetRamping(bool on) = 0;
    // 0 mono, 100 the module's own separation, up to 200.
    virtual void SetStereoSeparation(int percent) = 0;
};

// Null when the file is not one of the four module types.
std::unique_ptr<ModuleDecoder> OpenModuleDecoder(const std::filesystem::path& file, uint32_t rate = 44100);

}  // namespace audio
