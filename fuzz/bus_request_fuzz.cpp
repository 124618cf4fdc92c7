// Reads fuzzed bytes as window-message bus requests arriving in pieces, as a peer may send them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/BusWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TBusRequest request;
    TBusDecode whole = DecodeBusRequest(bytes, request);
    for (size_t piece = 0; piece < size; piece += 7) {
        TBusDecode partial = DecodeBusRequest(bytes.substr(0, piece), request);
        if (partial == TBusDecode::Complete && whole != TBusDecode::Complete) std::abort();
    }
    if (whole == TBusDecode::Complete && !bytes.starts_with(EncodeBusRequest(request))) std::abort();
    return 0;
}
