// Decodes fuzzed bytes as a JPEG picture: an error must come back as EJPEG (EPictureTooLarge for
// a header past the most pixels), never end the process.
#include <cstdint>
#include <string_view>

#include "platform/vcl/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        QImage image = DecodeJpeg(std::string_view(reinterpret_cast<const char*>(data), size));
        if (!image.isNull()) (void)image.pixel(0, 0);
    } catch (const EJPEG&) {
    } catch (const EPictureTooLarge&) {
    }
    return 0;
}
