/*
 * Carries out one CDDB lookup on the calling thread, from the connection to the parsed entry.
 * CDDBThreadProc fixes one deadline, connects, then alternates between sending a line and reading
 * a reply, going on only when the reply before succeeded. TReplyReader sits between the connection
 * and this dialogue and keeps bytes that arrived early, so one reader has to serve the whole
 * connection. LineOf and EntryOf return views into the reply's text, valid only until the next
 * reply is read into it.
 */
#include "plugin/CDDBClient.h"

#include <arpa/inet.h>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/win/CodePage.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view WithoutCR(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Line index of a text whose lines end at LF; empty past the last.
std::string_view LineOf(std::string_view text, int index) {
    // Drops one line per step: index 1 of "a\nb" leaves "b". A last line without LF still counts,
    // as substr then takes all that remains.
    for (; index > 0; --index) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return {};
        text.remove_prefix(end + 1);
    }
    return WithoutCR(text.substr(0, text.find('\n')));
}

// The words of a line, split at blanks and control characters.
std::vector<std::string> WordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        // The cast keeps bytes from 0x80 up, such as those of UTF-8 letters, above the blank where
        // char is signed; otherwise they would split words.
        if (static_cast<unsigned char>(c) > ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// A word of the hello line: blanks and control characters become "_".
std::string HelloWord(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) <= ' ') c = '_';
    return text;
}

std::string UserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !*found->pw_name)
        return "unknown";
    return Utf8LowerCase(Utf8Left(found->pw_name, 63));
}

std::string HostName(const TCDDBNetwork& network, const TCancellation& cancel, TDeadline deadline) {
    char name[256] = {};
    // One byte is held back from gethostname, so the zeroed buffer stays terminated even when the
    // name fills it.
    if (::gethostname(name, sizeof name - 1) != 0 || !*name) return "unknown";
    const auto host = network.Resolver->Resolve(name, cancel, StepTimeout(network.Timeout, deadline));
    return host && !host->OfficialName.empty() ? host->OfficialName : name;
}

std::string HelloLine(const TLookupRequest& request, const TCDDBNetwork& network, const TCancellation& cancel,
                      TDeadline deadline) {
    return "cddb hello " + HelloWord(UserName()) + " " + HelloWord(HostName(network, cancel, deadline)) + " " +
           request.ClientText;
}

bool SendLine(TConnection& connection, const std::string& text) { return connection.Send(text + "\r\n"); }

// The entry of a read reply: from its first "#" on.
std::string_view EntryOf(std::string_view text) {
    const size_t hash = text.find('#');
    return hash == std::string_view::npos ? text : text.substr(hash);
}

}  // namespace

size_t TReplyReader::LineEnd(size_t from) {
    for (;;) {
        if (const size_t end = pending_.find('\n', from); end != std::string::npos) return end;
        // The bytes searched so far hold no LF, so the next search starts at the newly received
        // ones.
        from = pending_.size();
        if (pending_.size() >= kMaxReplyBytes) return std::string::npos;
        char chunk[kReceiveChunk];
        const long received = receive_(chunk, sizeof chunk);
        if (received <= 0) return std::string::npos;
        pending_.append(chunk, std::min(static_cast<size_t>(received), sizeof chunk));
    }
}

bool TReplyReader::ReadResponse(TCDDBReply& reply) {
    const size_t firstEnd = LineEnd(0);
    if (firstEnd == std::string::npos) return false;
    const std::string_view first = WithoutCR(std::string_view(pending_).substr(0, firstEnd));
    if (first.size() < 4 || !IsDigit(first[0]) || !IsDigit(first[1]) || !IsDigit(first[2])) return false;
    if (first[0] == '4' || first[0] == '5' || first[1] == '3') return false;
    // Copied because LineEnd may grow pending_ in the loop below, which would leave the view in
    // first dangling.
    const std::string code(first.substr(0, 3));
    size_t textEnd = firstEnd + 1;
    size_t replyEnd = textEnd;
    if (code[1] == '1') {
        for (size_t line = textEnd;;) {
            const size_t end = LineEnd(line);
            if (end == std::string::npos) return false;
            if (WithoutCR(std::string_view(pending_).substr(line, end - line)) == ".") {
                textEnd = line;
                replyEnd = end + 1;
                break;
            }
            line = end + 1;
        }
    }
    // LineEnd tests the size before it receives, so the buffer can pass the limit by almost one
    // chunk; this rejects a reply that ends in that excess.
    if (replyEnd > kMaxReplyBytes) return false;
    reply.Code = code;
    // The check for four characters makes textEnd at least 5, so the length cannot wrap. "200 rock
    // 1a" gives "rock 1a" with its line end.
    reply.Text = pending_.substr(4, textEnd - 4);
    pending_.erase(0, replyEnd);
    return true;
}

std::string QueryLine(const TLookupRequest& request) {
    char id[16];
    std::snprintf(id, sizeof id, "%08x", request.DiscID);
    std::string line = "cddb query " + std::string(id) + " " + std::to_string(request.TrackCount);
    // Start holds LBAs, while the query wants frames counted with the 150-frame lead: a track at
    // LBA 0 is sent as 150, one at LBA 15000 as 15150.
    for (int i = 0; i < request.TrackCount && i < kMaxDiscTracks; ++i) line += " " + std::to_string(request.Start[i] + 150);
    return line + " " + std::to_string(request.TotalSeconds);
}

std::string CDDBThreadProc(const TLookupRequest& request, const TCDDBNetwork& network, const TCancellation& cancel,
                           const std::function<void(TDiscTitles)>& found) {
    // Taken before any network step, so resolving, connecting and all replies share the same time
    // budget.
    const TDeadline deadline = std::chrono::steady_clock::now() + network.Deadline;
    TConnection connection(cancel, network.Timeout, deadline);
    if (!connection.Valid()) return {};
    in_addr address{};
    // A dotted IPv4 address is used directly; only other text goes through the resolver.
    if (::inet_pton(AF_INET, request.ServerAddress.c_str(), &address) != 1) {
        const auto host = network.Resolver->Resolve(request.ServerAddress, cancel, StepTimeout(network.Timeout, deadline));
        if (!host) return "Unable to resolve host name.";
        address = host->Address;
    }
    if (!connection.Connect(address, network.Port)) return "Connect failed.";

    TReplyReader replies([&connection](char* buffer, size_t size) { return connection.Receive(buffer, size); });
    TCDDBReply reply;
    if (!replies.ReadResponse(reply)) return {};
    if (!SendLine(connection, HelloLine(request, network, cancel, deadline)) || !replies.ReadResponse(reply))
        return "Handshake failed.";
    if (!SendLine(connection, QueryLine(request)) || !replies.ReadResponse(reply)) return {};
    std::string_view match;
    // A 200 reply carries its match on the first line. In a 211 reply that line is only a heading,
    // so the first match listed is at index 1.
    if (reply.Code == "200") match = LineOf(reply.Text, 0);
    else if (reply.Code == "211") match = LineOf(reply.Text, 1);
    const std::vector<std::string> words = WordsOf(match);
    if (words.size() < 2) return {};
    if (!SendLine(connection, "cddb read " + words[0] + " " + words[1]) || !replies.ReadResponse(reply) ||
        reply.Code != "210")
        return {};
    // The titles are handed over before the farewell, so a slow or missing answer to "quit"
    // neither delays nor spoils them.
    found(ParseEntry(EntryOf(reply.Text)));
    if (SendLine(connection, "quit")) replies.ReadResponse(reply);
    return {};
}
