// Decodes fuzzed bytes as a JPEG picture: an error must come back as EJPEG (EPictureTooLarge for
// a header past the most pixels), never end the process.
#include <cstdint>
#include <string_view>

#include "platform/vcl/Jpeg.h"

// The cap's own check is the same at any size; a small one keeps a run within the fuzzer's
// memory limit (a progressive picture at the full cap takes several times its pixels).
constexpr uint64_t kFuzzMaxPixels = uint64_t(1) << 22;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        QImage image = DecodeJpeg(std::string_view(reinterpret_cast<const char*>(data), size), kFuzzMaxPixels);
        if (!image.isNull()) (void)image.pixel(0, 0);
    } catch (const EJPEG&) {
    } catch (const EPictureTooLarge&) {
    }
    return 0;
}
