#include "platform/audio/Pcm.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define SORVEK_AVX2 1
#endif

namespace audio {
namespace {

int16_t Pcm16Of(float sample) { return int16_t(std::clamp(std::lrint(sample * 32768.0f), -32768L, 32767L)); }

#if defined(__SSE2__)
// Four samples scaled and rounded. Only the top needs a clamp: what lies below the 32-bit range
// (and NaN, which min answers as its second operand) converts to the lowest integer, which the
// 16-bit pack saturates to -32768.
__m128i Scaled(const float* at) {
    return _mm_cvtps_epi32(_mm_min_ps(_mm_set1_ps(32767.0f), _mm_mul_ps(_mm_loadu_ps(at), _mm_set1_ps(32768.0f))));
}
// Eight samples as 16-bit values.
__m128i Pcm16Of8(const float* at) { return _mm_packs_epi32(Scaled(at), Scaled(at + 4)); }
#endif

void InterleaveStereo(const float* left, const float* right, size_t count, float* out) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128 l = _mm_loadu_ps(left + i), r = _mm_loadu_ps(right + i);
        _mm_storeu_ps(out + 2 * i, _mm_unpacklo_ps(l, r));
        _mm_storeu_ps(out + 2 * i + 4, _mm_unpackhi_ps(l, r));
    }
#endif
    for (; i < count; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

#if defined(SORVEK_AVX2)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Eight samples scaled and rounded, as Scaled does four.
__attribute__((target("avx2"))) __m256i Scaled8(const float* at) {
    return _mm256_cvtps_epi32(
        _mm256_min_ps(_mm256_set1_ps(32767.0f), _mm256_mul_ps(_mm256_loadu_ps(at), _mm256_set1_ps(32768.0f))));
}

// Sixteen frames a step; answers how many frames it did. The in-lane pack and unpack leave the
// frames in order: the low halves of both lanes hold frames 0-7, the high halves 8-15.
__attribute__((target("avx2"))) size_t InterleaveStereoAvx2(const float* left, const float* right, size_t count,
                                                            int16_t* out) {
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i l = _mm256_packs_epi32(Scaled8(left + i), Scaled8(left + i + 8));
        const __m256i r = _mm256_packs_epi32(Scaled8(right + i), Scaled8(right + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_unpacklo_epi16(l, r));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 16), _mm256_unpackhi_epi16(l, r));
    }
    return i;
}

// Sixteen samples a step; answers how many it did.
__attribute__((target("avx2"))) size_t ToPcm16Avx2(const float* samples, size_t count, int16_t* out) {
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i packed = _mm256_packs_epi32(Scaled8(samples + i), Scaled8(samples + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return i;
}
#endif

void InterleaveStereo(const float* left, const float* right, size_t count, int16_t* out) {
    size_t i = 0;
#if defined(SORVEK_AVX2)
    if (HasAvx2()) i = InterleaveStereoAvx2(left, right, count, out);
#endif
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i l = Pcm16Of8(left + i), r = Pcm16Of8(right + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi16(l, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 8), _mm_unpackhi_epi16(l, r));
    }
#endif
    for (; i < count; ++i) {
        out[2 * i] = Pcm16Of(left[i]);
        out[2 * i + 1] = Pcm16Of(right[i]);
    }
}

float SampleOf(float sample, float*) { return sample; }
int16_t SampleOf(float sample, int16_t*) { return Pcm16Of(sample); }

template <typename Sample>
void Interleave(const float* const* planes, size_t channels, size_t first, size_t count, Sample* out) {
    if (channels == 2) return InterleaveStereo(planes[0] + first, planes[1] + first, count, out);
    for (size_t ch = 0; ch < channels; ++ch)
        for (size_t i = 0; i < count; ++i) out[i * channels + ch] = SampleOf(planes[ch][first + i], out);
}

}  // namespace

void ToPcm16(const float* samples, size_t count, int16_t* out) {
    size_t i = 0;
#if defined(SORVEK_AVX2)
    if (HasAvx2()) i = ToPcm16Avx2(samples, count, out);
#endif
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Pcm16Of8(samples + i));
#endif
    for (; i < count; ++i) out[i] = Pcm16Of(samples[i]);
}

void InterleavePlanes(const float* const* planes, size_t channels, size_t first, size_t count, float* out) {
    Interleave(planes, channels, first, count, out);
}

void InterleavePlanes(const float* const* planes, size_t channels, size_t first, size_t count, int16_t* out) {
    Interleave(planes, channels, first, count, out);
}

}  // namespace audio
