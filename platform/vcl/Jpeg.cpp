#include "platform/vcl/Jpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool refused = false;  // past a limit of this reader rather than broken
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a truncated file, for one) keep the picture as far as it was decoded.
void OnMessage(j_common_ptr, int) {}

[[noreturn]] void Refuse(j_common_ptr info, const char* message) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->refused = true;
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

// libjpeg reads every scan a progressive file holds, each over the whole picture: a small file of
// many empty scans would hold the reader for minutes.
void LimitScans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxJpegScans) return;
    char message[64];
    std::snprintf(message, sizeof message, "Picture of more than %d scans", kMaxJpegScans);
    Refuse(info, message);
}

// The state that must survive a longjmp lives outside the function that calls setjmp.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    QImage image;
};

[[noreturn]] void RefuseSize(Decoder& d) {
    char message[64];
    std::snprintf(message, sizeof message, "Picture too large (%ux%u)", d.info.output_width, d.info.output_height);
    Refuse(reinterpret_cast<j_common_ptr>(&d.info), message);
}

bool Decode(Decoder& d, std::string_view bytes, uint64_t maxPixels) {
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = OnError;
    d.errors.base.emit_message = OnMessage;
    d.progress.progress_monitor = LimitScans;
    if (setjmp(d.errors.jump)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    jpeg_create_decompress(&d.info);
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&d.info, TRUE);
    d.info.out_color_space = JCS_EXT_BGRA;  // QImage's 32-bit byte order on little-endian machines
    jpeg_calc_output_dimensions(&d.info);
    if (uint64_t(d.info.output_width) * d.info.output_height > maxPixels) RefuseSize(d);
    jpeg_start_decompress(&d.info);
    // Opaque pixels (libjpeg fills alpha with 0xFF) read the same premultiplied.
    d.image = QImage(int(d.info.output_width), int(d.info.output_height), QImage::Format_ARGB32_Premultiplied);
    if (d.image.isNull()) RefuseSize(d);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.image.scanLine(int(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    jpeg_destroy_decompress(&d.info);
    return true;
}

}  // namespace

QImage DecodeJpeg(std::string_view bytes, uint64_t maxPixels) {
    if (bytes.empty()) throw EJPEG("JPEG error: Empty input file");
    Decoder decoder;
    if (!Decode(decoder, bytes, maxPixels)) {
        const std::string message = std::string("JPEG error: ") + decoder.errors.message;
        if (decoder.errors.refused) throw EPictureTooLarge(message);
        throw EJPEG(message);
    }
    return decoder.image;
}

void TJPEGImage::LoadFromFile(const std::string& fileName, uint64_t maxPixels) {
    image_ = DecodeJpeg(ReadPictureFile(fileName), maxPixels);
}

void TJPEGImage::LoadFromBytes(std::string_view bytes) { image_ = DecodeJpeg(bytes); }
