#include "tests/support/JpegFixtures.h"

#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace testsupport {

std::string EncodeProgressiveJpeg(int width, int height, int scans) {
    constexpr int kFirstBit = 9;
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63; ++k)
        for (int bit = kFirstBit; bit >= 0; --bit)
            script.push_back({1, {0}, k, k, bit == kFirstBit ? 0 : bit + 1, bit});
    script.resize(size_t(scans));

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    info.scan_info = script.data();
    info.num_scans = scans;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x)
            row[size_t(x)] = static_cast<unsigned char>((x * 37 + int(info.next_scanline) * 11) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

}  // namespace testsupport
