/*
 * Builds integers from single bytes, so the result depends neither on the host's byte order nor on
 * the alignment of p. The functions take no buffer length: the caller must already hold the bytes
 * they look at.
 */
#pragma once
// Numbers stored in tag and stream headers.
#include <cstdint>
#include <cstring>

inline uint16_t LittleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t LittleEndian32(const uint8_t* p) {
    // The casts come before the shifts because a byte of 0x80 or more, shifted by 24, does not fit
    // an int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t LittleEndian64(const uint8_t* p) {
    return static_cast<uint64_t>(LittleEndian32(p)) | static_cast<uint64_t>(LittleEndian32(p + 4)) << 32;
}

inline uint32_t BigEndian24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

inline uint32_t BigEndian32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | BigEndian24(p + 1); }

// Four bytes of seven bits each, most significant first.
inline uint32_t Syncsafe32(const uint8_t* p) {
    // The bytes 00 00 02 01 give 2 << 7 | 1 = 257.
    return static_cast<uint32_t>(p[0] & 0x7F) << 21 | static_cast<uint32_t>(p[1] & 0x7F) << 14 |
           static_cast<uint32_t>(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

inline bool BytesEqual(const uint8_t* p, const char* text, size_t count) { return std::memcmp(p, text, count) == 0; }
