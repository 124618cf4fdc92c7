#pragma once
// The forms' design-time pictures as pixels: the skin generator draws them at build time into a
// source file of the program, so that showing one decodes nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct TDesignPixels {
    std::string_view Name;  // the component's name
    int Width;
    int Height;
    const uint32_t* Pixels;  // premultiplied ARGB32, row after row
};

extern const TDesignPixels kDesignPixels[];
extern const size_t kDesignPixelsCount;
