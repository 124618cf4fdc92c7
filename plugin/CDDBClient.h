#pragma once
// The CDDB line protocol: replies read from received chunks, command lines, and the whole
// exchange of one lookup (greeting, hello, query, read, quit). Every reply is untrusted: a reply
// is at most 256 KiB and its lines are checked before use.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "plugin/CDDBNetwork.h"
#include "plugin/DiscTitles.h"

inline constexpr size_t kMaxReplyBytes = 256 * 1024;
inline constexpr size_t kReceiveChunk = 2048;

// Receives up to size bytes: the count, 0 when the peer closed, -1 on failure.
using TReceive = std::function<long(char* buffer, size_t size)>;

struct TCDDBReply {
    std::string Code;  // three digits
    // From the fifth character of the first line on; a multi-line reply without its "." line.
    std::string Text;
};

// Reads replies from what arrives; bytes after a reply wait for the next one.
class TReplyReader {
public:
    explicit TReplyReader(TReceive receive) : receive_(std::move(receive)) {}

    // A reply that succeeded: its first line (received up to its LF) holds at least four
    // characters starting with three digits, the first not 4 or 5 and the second not 3 (the server
    // is closing). A second digit 1 announces lines up to one that is exactly "." (CR allowed).
    bool ReadResponse(TCDDBReply& reply);

private:
    // Finds the next LF at or after from, receiving as needed; npos when the reply fails.
    size_t LineEnd(size_t from);

    TReceive receive_;
    std::string pending_;
};

// What one lookup asks about, copied when it starts.
struct TLookupRequest {
    std::string ServerAddress;  // host name or dotted IPv4 address
    std::string ClientText;
    uint32_t DiscID = 0;
    uint8_t TrackCount = 0;
    std::array<int32_t, kMaxDiscTracks> Start{};  // LBA of each track
    uint16_t TotalSeconds = 0;
};

// "cddb query" with the disc id, the track count, each track's frame number and the seconds.
std::string QueryLine(const TLookupRequest& request);

// The lookup: connects to the server, asks for the disc and hands the entry's titles to found.
// Answers the message for the user when it failed with one ("Unable to resolve host name.",
// "Connect failed.", "Handshake failed."), else an empty text.
std::string CDDBThreadProc(const TLookupRequest& request, const TCDDBNetwork& network, const TCancellation& cancel,
                           const std::function<void(TDiscTitles)>& found);
