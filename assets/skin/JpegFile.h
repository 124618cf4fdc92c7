#pragma once
// Writes a picture as a baseline JPEG file without chroma subsampling, so thin red lines and
// small glyphs keep their colour.
#include <QImage>
#include <string>

// False, with the reason in error, when the file cannot be written.
bool WriteJpegFile(const QImage& image, const std::string& file, int quality, std::string& error);
