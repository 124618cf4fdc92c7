#pragma once
// JPEG pictures, decoded by libjpeg-turbo into 32-bit pixels.
#include <string>
#include <string_view>

#include "platform/vcl/Graphics.h"

// A JPEG decoding error ("JPEG error: Not a JPEG file: starts with 0x47 0x49").
class EJPEG : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

// The most scans of a progressive picture that are read; one of more is refused.
inline constexpr int kMaxJpegScans = 500;

class TJPEGImage : public TGraphic {
public:
    // Raises EFOpenError when the file cannot be opened and EJPEG when it cannot be decoded
    // (EPictureTooLarge past maxPixels, before decoding, or past kMaxJpegScans).
    void LoadFromFile(const std::string& fileName, uint64_t maxPixels = kMaxPicturePixels);
    // Raises EJPEG.
    void LoadFromBytes(std::string_view bytes);
    const QImage& Image() const override { return image_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }

private:
    QImage image_;
};

// Decodes JPEG bytes; raises EJPEG, or EPictureTooLarge before allocating past maxPixels or
// reading past kMaxJpegScans.
// libjpeg's errors come back through its setjmp error manager, never through its default
// handler (which would end the process).
QImage DecodeJpeg(std::string_view bytes, uint64_t maxPixels = kMaxPicturePixels);
