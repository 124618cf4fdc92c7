/*
 * Encodes synthetic pictures to JPEG bytes in memory with libjpeg. Both public functions share one
 * encoder and hand it two callbacks: one adjusts the compressor settings, the other paints one row
 * at a time into a reused buffer. The colour variant changes only the quality; the grey one
 * supplies its own scan script.
 */
#include "tests/support/JpegFixtures.h"

#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <vector>

namespace testsupport {
namespace {

// The picture whose rows fill(y, row) makes; tune sets what differs from libjpeg's defaults.
std::string Encode(int width, int height, int components, const std::function<void(jpeg_compress_struct&)>& tune,
                   const std::function<void(int, unsigned char*)>& fill) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // Must follow jpeg_set_defaults, which would overwrite these settings, and precede
    // jpeg_start_compress, which acts on them.
    tune(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * size_t(components));
    while (info.next_scanline < info.image_height) {
        fill(int(info.next_scanline), row.data());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // jpeg_mem_dest allocated this with malloc, and destroying the compressor leaves it to the
    // caller.
    std::free(buffer);
    return bytes;
}

}  // namespace

std::string EncodeTestJpeg(int width, int height) {
    return Encode(
        width, height, 3, [](jpeg_compress_struct& info) { jpeg_set_quality(&info, 95, TRUE); },
        [width](int, unsigned char* row) {
            for (int x = 0; x < width; ++x) {
                bool left = x < width / 2;
                row[size_t(x) * 3] = left ? 255 : 0;
                row[size_t(x) * 3 + 1] = 0;
                row[size_t(x) * 3 + 2] = left ? 0 : 255;
            }
        });
}

std::string EncodeProgressiveJpeg(int width, int height, int scans) {
    constexpr int kFirstBit = 9;
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0}, 0, 0, 0, 0});
    // The last two fields run 0,9 then 9,8 down to 1,0, ten scans per coefficient, so the full
    // script holds 1 + 63 * 10 = 631.
    for (int k = 1; k <= 63; ++k)
        for (int bit = kFirstBit; bit >= 0; --bit)
            script.push_back({1, {0}, k, k, bit == kFirstBit ? 0 : bit + 1, bit});
    // Keeps a prefix: 12 scans are DC, all ten of coefficient 1 and the first of coefficient 2.
    script.resize(size_t(scans));
    return Encode(
        width, height, 1,
        [&](jpeg_compress_struct& info) {
            // libjpeg stores only the pointer, so script has to outlive the Encode call.
            info.scan_info = script.data();
            info.num_scans = scans;
        },
        [width](int y, unsigned char* row) {
            for (int x = 0; x < width; ++x) row[size_t(x)] = static_cast<unsigned char>((x * 37 + y * 11) & 0xFF);
        });
}

}  // namespace testsupport
