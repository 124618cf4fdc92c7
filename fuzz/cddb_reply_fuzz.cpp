// Reads fuzzed CDDB replies as they arrive in chunks the fuzzer chooses, and parses each reply's
// text as an entry. The first byte gives the number of chunk sizes that follow it (up to 15);
// the sizes repeat over the rest of the input, the stream of replies.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "plugin/CDDBClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t splits = std::min<size_t>(data[0] % 16, size - 1);
    std::vector<size_t> chunks;
    for (size_t i = 0; i < splits; ++i) chunks.push_back(data[1 + i] + 1u);
    if (chunks.empty()) chunks.push_back(kReceiveChunk);
    std::string_view stream(reinterpret_cast<const char*>(data) + 1 + splits, size - 1 - splits);
    size_t next = 0;
    TReplyReader reader([&](char* buffer, size_t room) -> long {
        const size_t count = std::min({room, chunks[next++ % chunks.size()], stream.size()});
        std::memcpy(buffer, stream.data(), count);
        stream.remove_prefix(count);
        return static_cast<long>(count);
    });
    TCDDBReply reply;
    while (reader.ReadResponse(reply)) ParseEntry(reply.Text);
    return 0;
}
