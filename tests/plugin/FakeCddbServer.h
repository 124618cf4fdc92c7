#pragma once
// A CDDB server on 127.0.0.1 at an ephemeral port, for one connection on a thread of its own: it
// sends its greeting, then answers every line it receives with the reply of the prefix the line
// starts with (a line without one gets nothing), and records the lines.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TFakeCddbServer {
public:
    TFakeCddbServer();
    ~TFakeCddbServer();

    uint16_t Port() const { return port_; }

    // Set before Start. An empty greeting makes a silent server.
    std::string Greeting = "201 localhost CDDBP server v1.5.2 ready at Sat Jan 1 00:00:00 2000\r\n";
    // The reply to lines with this prefix; a later answer to a prefix replaces the earlier one.
    void Answer(const std::string& prefix, std::string reply);
    // Replies go out in pieces of this many bytes (0: whole), this long apart.
    size_t ChunkSize = 0;
    std::chrono::milliseconds ChunkPause{1};
    // The reply to a line with this prefix waits for Release.
    std::string HoldBefore;

    void Start();
    void Release();

    // The lines received, without their CR LF.
    std::vector<std::string> Lines() const;
    bool Accepted() const;
    // Waits until a line with the prefix arrived; false after 10 s.
    bool WaitForLine(const std::string& prefix) const;

private:
    void Serve();
    void SendReply(int client, const std::string& reply);

    int listener_ = -1;
    int stop_ = -1;
    uint16_t port_ = 0;
    std::vector<std::pair<std::string, std::string>> answers_;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool accepted_ = false;
    bool released_ = false;
};

// The canned exchange of a disc found on the first try: hello, one match, its entry, quit.
void AnswerLikeARealServer(TFakeCddbServer& server, const std::string& entry);
