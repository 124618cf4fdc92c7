#pragma once
// The window-message bus on the wire, little-endian. A request is u32 magic, u32 kind, u32 msg,
// u64 wParam, i64 lParam, u32 dataLength and the data; a send or a window command is answered
// with an i64 result. For WM_COPYDATA lParam is the record's dwData and the data its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint32_t kBusMagic = 0x534F5256;
inline constexpr size_t kBusHeaderSize = 32;
inline constexpr size_t kBusReplySize = 8;
inline constexpr uint32_t kBusMaxDataLength = 1u << 20;

enum TBusKind : uint32_t { kBusSend = 1, kBusPost = 2, kBusWindowCommand = 3 };
// The msg of a window command; its wParam is the SW_ value or HWND_TOPMOST / HWND_NOTOPMOST.
enum TBusCommand : uint32_t { kBusShowWindow = 1, kBusSetWindowPos = 2 };

struct TBusRequest {
    uint32_t kind = kBusSend;
    uint32_t msg = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    std::string data;
};

std::string EncodeBusRequest(const TBusRequest& request);

enum class TBusDecode { Incomplete, Complete, Invalid };
// Reads a request from the start of the bytes. Invalid: a wrong magic, an unknown kind or
// window command, or more data than kBusMaxDataLength.
TBusDecode DecodeBusRequest(std::string_view bytes, TBusRequest& request);

std::string EncodeBusReply(int64_t result);
int64_t DecodeBusReply(const char (&bytes)[kBusReplySize]);
