/*
 * Converts requests and replies to bytes and back by shifting, so the byte order does not depend
 * on the machine. Encoder and decoder share fixed offsets: kind at 4, msg at 8, wParam at 12,
 * lParam at 20, the length at 28 and data from 32; a change on one side needs the other. Decoding
 * can be repeated from the start as bytes arrive, and the request is filled in only once it is
 * whole.
 */
#include "platform/win/BusWire.h"

namespace {

template <typename T>
void Put(std::string& out, T value) {
    auto bits = static_cast<uint64_t>(value);
    // The lowest byte goes first: 0x01020304 as uint32_t becomes 04 03 02 01.
    for (size_t i = 0; i < sizeof(T); ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

template <typename T>
T Get(std::string_view bytes, size_t offset) {
    uint64_t bits = 0;
    // Without the cast to unsigned char a byte from 0x80 up could be sign-extended and set all the
    // higher bits.
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<T>(bits);
}

bool IsKnown(uint32_t kind, uint32_t msg) {
    if (kind == kBusSend || kind == kBusPost) return true;
    return kind == kBusWindowCommand && (msg == kBusShowWindow || msg == kBusSetWindowPos);
}

}  // namespace

std::string EncodeBusRequest(const TBusRequest& request) {
    std::string out;
    out.reserve(kBusHeaderSize + request.data.size());
    Put<uint32_t>(out, kBusMagic);
    Put<uint32_t>(out, request.kind);
    Put<uint32_t>(out, request.msg);
    Put<uint64_t>(out, request.wParam);
    Put<int64_t>(out, request.lParam);
    Put<uint32_t>(out, static_cast<uint32_t>(request.data.size()));
    return out.append(request.data);
}

TBusDecode DecodeBusRequest(std::string_view bytes, TBusRequest& request) {
    // Four bytes are enough to refuse a stranger, without waiting for a full header.
    if (bytes.size() >= 4 && Get<uint32_t>(bytes, 0) != kBusMagic) return TBusDecode::Invalid;
    if (bytes.size() < kBusHeaderSize) return TBusDecode::Incomplete;
    const uint32_t kind = Get<uint32_t>(bytes, 4);
    const uint32_t msg = Get<uint32_t>(bytes, 8);
    const uint32_t length = Get<uint32_t>(bytes, 28);
    // The length is judged before the data arrives, so an oversized request is not gathered first.
    if (!IsKnown(kind, msg) || length > kBusMaxDataLength) return TBusDecode::Invalid;
    // The header check above keeps this subtraction from wrapping. Bytes beyond length are
    // ignored.
    if (bytes.size() - kBusHeaderSize < length) return TBusDecode::Incomplete;
    request.kind = kind;
    request.msg = msg;
    request.wParam = Get<uint64_t>(bytes, 12);
    request.lParam = Get<int64_t>(bytes, 20);
    request.data.assign(bytes.substr(kBusHeaderSize, length));
    return TBusDecode::Complete;
}

std::string EncodeBusReply(int64_t result) {
    std::string out;
    Put<int64_t>(out, result);
    return out;
}

int64_t DecodeBusReply(const char (&bytes)[kBusReplySize]) {
    return Get<int64_t>(std::string_view(bytes, kBusReplySize), 0);
}
