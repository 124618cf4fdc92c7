/*
 * Turns a QImage into a JPEG file by handing its rows to libjpeg one at a time. WriteJpegFile
 * opens and owns the stream, while Compress runs the library. An error inside libjpeg lands in
 * OnError, which stores the text and jumps back into Compress, so the caller gets false and a
 * message.
 */
#include "assets/skin/JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace {

struct ErrorManager {
    // Must stay the first member: OnError casts the library's pointer to this field back to the
    // whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    // libjpeg requires that error_exit does not return, hence the jump.
    std::longjmp(manager->jump, 1);
}

// Only plain data lives here, so nothing is clobbered by the error jump.
bool Compress(FILE* out, const QImage& rgb, int quality, char* message) {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    // Set before jpeg_create_compress, which may already report an error.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Must follow jpeg_set_defaults, which would set the chroma subsampling again.
    for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool WriteJpegFile(const QImage& image, const std::string& file, int quality, std::string& error) {
    // Three bytes per pixel in red, green, blue order, matching input_components and JCS_RGB.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) {
        error = "cannot create " + file;
        return false;
    }
    char message[JMSG_LENGTH_MAX] = {};
    if (!Compress(out.get(), rgb, quality, message)) {
        error = file + ": " + message;
        return false;
    }
    // Buffered bytes may fail only when they reach the disk.
    if (std::fflush(out.get()) != 0) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}
