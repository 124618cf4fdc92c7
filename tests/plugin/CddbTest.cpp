// The lookup of disc titles: entries, replies, cdplayer.ini, and the CDDB client against a fake
// server on 127.0.0.1. Names are resolved by a resolver that knows only loopback names.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/win/CodePage.h"
#include "platform/win/IniFile.h"
#include "platform/win/MessageBox.h"
#include "plugin/CDDB.h"
#include "tests/plugin/FakeCddbServer.h"
#include "tests/support/TestSupport.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// "localhost" and its sub-names are 127.0.0.1; "slow.localhost" answers only when the time is up
// or the cancellation comes; everything else is unknown.
class TLoopbackResolver : public TResolver {
public:
    // Both a timeout and a cancellation answer nullopt, so the caller has to look at its own
    // cancellation to tell "give up quietly" from "unknown host".
    std::optional<TResolvedHost> Resolve(const std::string& name, const TCancellation& cancel,
                                         TMilliseconds timeout) override {
        if (name == "slow.localhost") {
            // Checking every 5 ms bounds how long a cancelled lookup still sits in here. Without
            // the check a Clear() would last the whole timeout, 60 seconds in one test.
            for (const auto end = Clock::now() + timeout; Clock::now() < end && !cancel.Cancelled();)
                std::this_thread::sleep_for(5ms);
            return std::nullopt;
        }
        // The dot in the suffix matters: "cddb.localhost" resolves while a name such as
        // "notlocalhost" does not.
        if (name != "localhost" && !name.ends_with(".localhost")) return std::nullopt;
        TResolvedHost host;
        host.Address.s_addr = htonl(INADDR_LOOPBACK);
        host.OfficialName = name;
        return host;
    }
};

// The hello command carries this text as it is, and its one space makes it two words there: client
// name, then version.
constexpr char kClient[] = "Apollo_Tarnwell_plugin v1.21";

// The offsets are the disc's track starts plus the 150 lead-in frames, so 14850 is listed as
// 15000. TTITLE2 comes in two pieces, and the space after "Harbour" has to survive parsing for
// them to join as "Harbour Lights".
const std::string kEntry =
    "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t15000\r\n#\t30000\r\n#\r\n# Disc length: 602 seconds\r\n"
    "DISCID=08025803\r\nDTITLE=Nightfall Quartet / Harbour Lights\r\nDYEAR=1999\r\nTTITLE0=Tide Comes In\r\n"
    "TTITLE1=Low Water\r\nTTITLE2=Harbour \r\nTTITLE2=Lights\r\nEXTD=\r\nPLAYORDER=\r\n";

// One message box as the plug-in asked for it. Tests compare the text alone through Messages() or
// go through all four fields.
struct TPosted {
    HWND owner;
    std::string text, caption;
    uint32_t flags;
};

// Each test gets its own settings directory, fake server and lookup. SetUp() hands the lookup the
// server's port before the server is started, so a test can still change answers, chunk sizes or
// the greeting and then call Start().
class CddbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        // The first function stands for a box that waits for an answer, the second for one that is
        // merely posted. A lookup may only post, so the waiting one records the message, fails the
        // test and still answers IDOK to let the lookup go on.
        SetMessageBoxShower({[this](HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
                                 Record({owner, text, caption, flags});
                                 ADD_FAILURE() << "a lookup waited for a message box: " << text;
                                 return IDOK;
                             },
                             [this](HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
                                 Record({owner, text, caption, flags});
                             }});
        // The 3 seconds limit a single network step. Tests that wait for a timeout set a shorter
        // one, and tests that cancel set a much longer one.
        lookup.SetNetwork({std::make_shared<TLoopbackResolver>(), server.Port(), 3s});
        lookup.SetServerAddress("localhost");
        lookup.SetUseCDDB(true);
    }
    void TearDown() override {
        // The functions set in SetUp() hold this fixture's address, so they have to be gone before
        // the fixture is destroyed.
        SetMessageBoxShower({});
        ::unsetenv("XDG_CONFIG_HOME");
    }

    // Messages can come from the lookup thread while the test thread reads them, hence the mutex.
    void Record(TPosted posted) {
        std::lock_guard lock(mutex);
        messages.push_back(std::move(posted));
    }
    // Returns copies, so the caller compares them without the lock. It takes the mutex itself:
    // calling it with the mutex already held would lock a non-recursive mutex twice.
    std::vector<std::string> Messages() {
        std::lock_guard lock(mutex);
        std::vector<std::string> texts;
        for (const TPosted& posted : messages) texts.push_back(posted.text);
        return texts;
    }

    // The disc of three tracks at frames 150, 15000 and 30000 that plays 600 seconds.
    void DescribeDisc(TCDDBInfo& info) {
        // Clear() has to come first, because it would wipe the fields set below. It also ends a
        // lookup still running from an earlier call.
        info.Clear();
        // The key names the disc's section in cdplayer.ini, "1234ABCD", which Local() reads. It is
        // independent of the DiscID sent to the server.
        info.DiscKey = 0x1234ABCD;
        info.TrackCount = 3;
        // Starts are counted without the 150 lead-in frames: 14850 here becomes 15000 in the
        // query.
        info.Start[0] = 0;
        info.Start[1] = 14850;
        info.Start[2] = 29850;
        info.TotalSeconds = 600;
    }

    // Looks the disc up and waits for the lookup thread to end.
    void LookUp() {
        DescribeDisc(lookup);
        lookup.Lookup();
        // Ten seconds is only a guard against a hang. It lies well above the network timeouts of
        // the tests that use this helper.
        EXPECT_TRUE(LookupEnds(10s));
    }
    // Answers true as soon as no lookup runs, which includes one that never started a thread.
    // Tests that need a result therefore check the titles as well.
    bool LookupEnds(std::chrono::milliseconds limit) {
        for (const auto end = Clock::now() + limit; lookup.LookupRunning();) {
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    std::string Local(const char* key) {
        // The default "(none)" tells a key that is absent from one that is present but empty.
        return GetPrivateProfileString("1234ABCD", key, "(none)", 255, CDPlayerIni());
    }

    testsupport::TempDir dir;
    TFakeCddbServer server;
    TCDDBInfo lookup{kClient};
    std::mutex mutex;
    std::vector<TPosted> messages;
};

std::string ExpectedHelloLine() {
    // getpwuid() gives null for a user id without an account entry, and the expected name is then
    // "unknown".
    const passwd* user = ::getpwuid(::getuid());
    // The buffer is zeroed and gethostname() gets one byte less than its size, so even a truncated
    // name ends with a zero.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return "cddb hello " + Utf8LowerCase(user ? user->pw_name : "unknown") + " " + host + " " + kClient;
}

// Receives from a list of chunks, then reports the peer closed.
TReceive ChunksOf(std::vector<std::string> chunks) {
    // The queue is held by shared_ptr so that copies of the returned function go on from the same
    // place instead of each replaying the chunks.
    auto left = std::make_shared<std::deque<std::string>>(chunks.begin(), chunks.end());
    return [left](char* buffer, size_t size) -> long {
        // Zero means the peer has closed, as with recv(). An empty string in the list would look
        // the same, so the cases contain none.
        if (left->empty()) return 0;
        std::string& chunk = left->front();
        // A call never joins two chunks, which keeps the splits a case asks for. A chunk larger
        // than the buffer is handed out over several calls.
        const size_t count = std::min(size, chunk.size());
        std::copy_n(chunk.data(), count, buffer);
        chunk.erase(0, count);
        if (chunk.empty()) left->pop_front();
        return static_cast<long>(count);
    };
}

}  // namespace

// TTITLEn lands in Titles[n + 1] because Titles[0] holds the artist: TTITLE99 fills Titles[100],
// the last one, and TTITLE100 is dropped. DTITLE splits at the first " / ", so "A / B / C" gives
// the artist "A" and the album "B / C". A repeated key continues its text, and a number must be
// digits right up to the equals sign.
TEST(CddbEntryTest, Titles) {
    const struct {
        const char* entry;
        const char* artist;
        const char* album;
        int track;
        const char* title;
    } cases[] = {
        {"DTITLE=Artist / Album\r\n", "Artist", "Album", 1, ""},
        {"DTITLE=Just One Name\r\n", "Just One Name", "", 1, ""},
        {"DTITLE=A / B / C\nDTITLE= continued", "A", "B / C continued", 1, ""},
        {"TTITLE0=Part one\r\nTTITLE0= and more\r\n", "", "", 1, "Part one and more"},
        {"TTITLE0=LF only\nTTITLE1=second\n", "", "", 2, "second"},
        {"TTITLE99=last\r\n", "", "", 100, "last"},
        {"TTITLE007=leading zeros\r\n", "", "", 8, "leading zeros"},
        {"TTITLE100=too far\r\nTTITLE-1=negative\r\nTTITLEx=letters\r\nTTITLE=none\r\nTTITLE1 no equals\r\n", "", "",
         1, ""},
        {"TTITLE1x=mixed\r\nTTITLE 1=blank\r\nTTITLE1=kept\r\n", "", "", 2, "kept"},
        {"DTITLE no equals\r\nttitle0=lower case\r\n#TTITLE0=comment\r\n", "", "", 1, ""},
        {"TTITLE0=tab\tand \x01" "control\x7F\r\r\n", "", "", 1, "taband control"},
        {"TTITLE0=\xCF\xF0\xE8\xE2\xE5\xF2\r\n", "", "", 1, "Привет"},
        {"TTITLE0=\xD0\x9F\r\nTTITLE0=\xD1\x80\xD0\xB8\r\n", "", "", 1, "При"},  // a letter cut between lines
        {"", "", "", 1, ""},
    };
    for (const auto& c : cases) {
        const TDiscTitles titles = ParseEntry(c.entry);
        // Valid says that an entry was parsed, not that it named anything: the empty entry and
        // those with only unusable lines are valid too.
        EXPECT_TRUE(titles.Valid) << c.entry;
        EXPECT_EQ(titles.Titles[0], c.artist) << c.entry;
        EXPECT_EQ(titles.Album, c.album) << c.entry;
        EXPECT_EQ(titles.Titles[c.track], c.title) << c.entry;
    }
    // Nothing but the named titles is filled.
    const TDiscTitles two = ParseEntry("TTITLE1=b\r\n");
    // The bound is inclusive because the array has the artist at index 0 and then one title for
    // each possible track.
    for (int i = 0; i <= kMaxDiscTracks; ++i) EXPECT_EQ(two.Titles[i], i == 2 ? "b" : "") << i;
}

// Text is what follows the code and its space, with line ends kept. For 210 and 211 it runs up to
// the line holding a lone ".", which is dropped, while 200 and 201 end with their first line.
// Lines such as ".." are passed on unchanged. A reply fails for codes like 230, 401 and 530, for a
// bare code, and when the peer closes before the end.
TEST(CddbReplyTest, RepliesFromChunks) {
    const struct {
        std::vector<std::string> chunks;
        const char* code;  // null: the reply fails
        const char* text;
    } cases[] = {
        {{"200 rock 08025803 A / B\r\n"}, "200", "rock 08025803 A / B\r\n"},
        {{"2", "0", "1 ok\r", "\n"}, "201", "ok\r\n"},
        {{"210 entry\r\n# xmcd\r\n.\r\n"}, "210", "entry\r\n# xmcd\r\n"},
        {{"210 entry\r\nline\r\n", ".", "\r", "\n"}, "210", "entry\r\nline\r\n"},  // the end split up
        {{"210 entry\r\nline\r\n.\r"}, nullptr, nullptr},                          // the end never completes
        {{"211 list\nrock 1\n.\n"}, "211", "list\nrock 1\n"},
        {{"210 x\r\n..\r\n.x\r\n .\r\n.\r\n"}, "210", "x\r\n..\r\n.x\r\n .\r\n"},  // only "." ends it
        {{"210 x\r\n"}, nullptr, nullptr},
        {{"401 no such entry\r\n"}, nullptr, nullptr},
        {{"530 server error\r\n"}, nullptr, nullptr},
        {{"230 closing\r\n"}, nullptr, nullptr},
        {{"200\r\n"}, nullptr, nullptr},
        {{"2x0 odd\r\n"}, nullptr, nullptr},
        {{"200 no line end"}, nullptr, nullptr},
        {{}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        TReplyReader reader(ChunksOf(c.chunks));
        TCDDBReply reply;
        const std::string what = c.chunks.empty() ? "(nothing)" : c.chunks.front();
        // The expected outcome is whether a code is given. A mismatch stops the test here, since
        // the checks below would read a reply that was never filled.
        ASSERT_EQ(reader.ReadResponse(reply), c.code != nullptr) << what;
        if (!c.code) continue;
        EXPECT_EQ(reply.Code, c.code) << what;
        EXPECT_EQ(reply.Text, c.text) << what;
    }
}

// The reader has to keep the bytes it received beyond the first reply and serve the next call from
// them. If it dropped them, the second call would wait for data that has already arrived.
TEST(CddbReplyTest, OneChunkMayHoldTwoReplies) {
    TReplyReader reader(ChunksOf({"200 hello\r\n211 list\r\nmisc 1\r\n.\r\n"}));
    TCDDBReply reply;
    ASSERT_TRUE(reader.ReadResponse(reply));
    EXPECT_EQ(reply.Text, "hello\r\n");
    ASSERT_TRUE(reader.ReadResponse(reply));
    EXPECT_EQ(reply.Code, "211");
    EXPECT_EQ(reply.Text, "list\r\nmisc 1\r\n");
    // The buffer is used up and the source reports the peer closed, so a third reply fails.
    EXPECT_FALSE(reader.ReadResponse(reply));
}

TEST(CddbReplyTest, AReplyIsAtMost256KiB) {
    const auto reply = [](size_t lineCount) {
        std::string text = "210 entry\r\n";
        // Each line is 8 + 246 + 2 = 256 bytes. With 11 bytes of first line and 3 of end mark,
        // 1000 lines make 256014 bytes, below the limit of 262144, and 1024 lines make 262158,
        // just above it.
        for (size_t i = 0; i < lineCount; ++i) text += "TTITLE0=" + std::string(246, 'x') + "\r\n";  // 256 bytes
        return text + ".\r\n";
    };
    TCDDBReply read;
    TReplyReader fits(ChunksOf({reply(1000)}));
    EXPECT_TRUE(fits.ReadResponse(read));
    TReplyReader tooLong(ChunksOf({reply(1024)}));
    EXPECT_FALSE(tooLong.ReadResponse(read));
    // A first line that never ends is given up at the limit too.
    TReplyReader endless([](char* buffer, size_t size) {
        std::fill_n(buffer, size, '2');
        return static_cast<long>(size);
    });
    EXPECT_FALSE(endless.ReadResponse(read));
}

TEST(CddbDiscTest, IdentityAndQueryOfTheExample) {
    TCDDBInfo info(kClient);
    info.TrackCount = 3;
    info.Start[0] = 0;
    info.Start[1] = 14850;
    info.Start[2] = 29850;
    info.TotalSeconds = 600;
    // The starts fall at 2, 200 and 400 seconds once the lead-in is added. Their digit sums 2 + 2
    // + 4 give the top byte 08, the 600 seconds give 0258, and the track count gives 03.
    info.CalcDiscID();
    EXPECT_EQ(info.DiscID, 0x08025803u);
    TLookupRequest request;
    request.DiscID = info.DiscID;
    request.TrackCount = info.TrackCount;
    request.Start = info.Start;
    request.TotalSeconds = info.TotalSeconds;
    // The ID is printed with eight digits, then come the track count, the starts with 150 added,
    // and the playing time in seconds.
    EXPECT_EQ(QueryLine(request), "cddb query 08025803 3 150 15000 30000 600");
    EXPECT_EQ(DigitSum(0), 0u);
    EXPECT_EQ(DigitSum(4009), 13u);
    // Unlike the disc ID in the query, a section name is not padded with zeros.
    EXPECT_EQ(CDPlayerSection(0x00ABCDEF), "ABCDEF");
}

TEST_F(CddbTest, TheServerFindsTheDisc) {
    AnswerLikeARealServer(server, kEntry);
    server.Start();
    lookup.SetUseLocalCDDB(true);
    LookUp();
    // The greeting comes from the server, so the first line sent is the hello. "rock" and the ID
    // in the read command are taken from the reply to the query.
    EXPECT_EQ(server.Lines(), (std::vector<std::string>{ExpectedHelloLine(), "cddb query 08025803 3 150 15000 30000 600",
                                                        "cddb read rock 08025803", "quit"}));
    EXPECT_EQ(lookup.DiscID, 0x08025803u);
    const TDiscTitles titles = lookup.Titles();
    ASSERT_TRUE(titles.Valid);
    EXPECT_EQ(titles.Titles[0], "Nightfall Quartet");
    EXPECT_EQ(titles.Album, "Harbour Lights");
    EXPECT_EQ(titles.Titles[1], "Tide Comes In");
    EXPECT_EQ(titles.Titles[3], "Harbour Lights");
    // What the server found is kept in cdplayer.ini.
    EXPECT_EQ(Local("NumTracks"), "3");
    EXPECT_EQ(Local("Artist"), "Nightfall Quartet");
    EXPECT_EQ(Local("Title"), "Harbour Lights");
    // The track keys of cdplayer.ini count from zero, so key "0" is Titles[1] and key "2" is
    // Titles[3].
    EXPECT_EQ(Local("0"), "Tide Comes In");
    EXPECT_EQ(Local("2"), "Harbour Lights");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CddbTest, TheFirstOfSeveralMatchesIsRead) {
    AnswerLikeARealServer(server, kEntry);
    // This replaces only the reply to the query; the other commands keep their usual answers.
    server.Answer("cddb query",
                  "211 Found inexact matches, list follows (until terminating `.')\r\n"
                  "misc 0a0b0c03 Other / First\r\nrock 08025803 Nightfall Quartet / Harbour Lights\r\n.\r\n");
    server.Start();
    LookUp();
    // Stops the test before the third line is indexed if the lookup ended early.
    ASSERT_GE(server.Lines().size(), 3u);
    // The category and ID are those of the first match in the list, although the second match
    // carries the disc's own ID.
    EXPECT_EQ(server.Lines()[2], "cddb read misc 0a0b0c03");
    EXPECT_TRUE(lookup.Titles().Valid);
    // The local file is not in use: nothing is written to it.
    EXPECT_FALSE(std::filesystem::exists(CDPlayerIni()));
}

TEST_F(CddbTest, ALocalSectionAnswersOnlyForTheDiscsTrackCount) {
    // The settings directory starts out empty, so the path to the file has to be made before the
    // file can be written.
    std::filesystem::create_directories(CDPlayerIni().parent_path());
    testsupport::WriteFileBytes(CDPlayerIni(), "[Other]\r\nNumTracks=3\r\n[1234ABCD]\r\nNumTracks=3\r\nArtist=Local "
                                               "Artist\r\nTitle=Local Album\r\n0=One\r\n1=Two\r\n2=Three\r\n");
    AnswerLikeARealServer(server, kEntry);
    server.Start();
    lookup.SetUseLocalCDDB(true);
    DescribeDisc(lookup);
    // Called directly, without waiting, because the point is that a local answer is complete when
    // Lookup() returns and leaves no thread running.
    lookup.Lookup();
    EXPECT_FALSE(lookup.LookupRunning());
    EXPECT_EQ(lookup.Titles().Titles[0], "Local Artist");
    EXPECT_EQ(lookup.Titles().Titles[3], "Three");

    // A section of another track count is no answer: the server is asked and its entry replaces it.
    WritePrivateProfileString("1234ABCD", "NumTracks", "10", CDPlayerIni());
    LookUp();
    // The four lines are hello, query, read and quit of this second lookup. They also prove that
    // the first one sent nothing.
    EXPECT_EQ(server.Lines().size(), 4u);
    EXPECT_EQ(lookup.Titles().Titles[0], "Nightfall Quartet");
    EXPECT_EQ(Local("NumTracks"), "3");
    EXPECT_EQ(Local("Artist"), "Nightfall Quartet");
    // Storing the entry rewrites the disc's own section and leaves the others alone.
    EXPECT_EQ(GetPrivateProfileString("Other", "NumTracks", "", 255, CDPlayerIni()), "3");
}

TEST_F(CddbTest, RepliesInOneByteChunks) {
    AnswerLikeARealServer(server, kEntry);
    // Each reply, the greeting included, now arrives byte by byte, so codes, line ends and the
    // closing "." are all split between receives.
    server.ChunkSize = 1;
    server.Start();
    LookUp();
    EXPECT_EQ(lookup.Titles().Titles[2], "Low Water");
    EXPECT_EQ(server.Lines().back(), "quit");
}

TEST_F(CddbTest, FailedAnswersEndTheLookup) {
    const struct {
        const char* stage;  // the reply that fails
        const char* reply;
        const char* message;
        // The count shows where the lookup stopped: 0 after the greeting, 1 after hello, 2 after
        // the query, 3 after the read. In none of these cases does a "quit" follow. Only a refused
        // hello gives a message; the other failures stay silent.
        size_t lines;  // the lines the server got
    } cases[] = {
        {"", "432 No connections allowed: permission denied\r\n", nullptr, 0},
        {"", "530 Server error, closing connection\r\n", nullptr, 0},
        {"cddb hello", "500 Unrecognized command\r\n", "Handshake failed.", 1},
        {"cddb hello", "431 Handshake not successful, closing connection\r\n", "Handshake failed.", 1},
        {"cddb query", "403 Database entry is corrupt\r\n", nullptr, 2},
        {"cddb query", "202 No match found\r\n", nullptr, 2},
        {"cddb query", "200 onlyoneword\r\n", nullptr, 2},
        {"cddb read", "401 Specified CDDB entry not found\r\n", nullptr, 3},
        {"cddb read", "210 rock 08025803 entry follows\r\nTTITLE0=never ends\r\n", nullptr, 3},
    };
    for (const auto& c : cases) {
        // A server and a client of their own keep the count of lines and the state of one case out
        // of the next.
        TFakeCddbServer failing;
        AnswerLikeARealServer(failing, kEntry);
        // An empty stage stands for the greeting, which answers no command and so is set on its
        // own.
        if (*c.stage) failing.Answer(c.stage, c.reply);
        else failing.Greeting = c.reply;
        failing.Start();
        TCDDBInfo info(kClient);
        // The short step timeout keeps the case of the entry without an end mark from slowing down
        // the test.
        info.SetNetwork({std::make_shared<TLoopbackResolver>(), failing.Port(), 500ms});
        info.SetServerAddress("127.0.0.1");
        info.SetUseCDDB(true);
        DescribeDisc(info);
        info.Lookup();
        // LookupEnds() watches the fixture's own lookup, so this local one needs its own wait.
        for (const auto end = Clock::now() + 10s; info.LookupRunning() && Clock::now() < end;)
            std::this_thread::sleep_for(5ms);
        EXPECT_FALSE(info.LookupRunning()) << c.reply;
        EXPECT_FALSE(info.Titles().Valid) << c.reply;
        EXPECT_EQ(failing.Lines().size(), c.lines) << c.reply;
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.reply;
        // Locked only after Messages() has returned, since that locks the same mutex. Clearing the
        // list lets the next case expect exactly its own message.
        std::lock_guard lock(mutex);
        messages.clear();
    }
}

TEST_F(CddbTest, AnOverLongReplyIsGivenUp) {
    AnswerLikeARealServer(server, kEntry);
    std::string entry = "210 rock 08025803 entry follows\r\n";
    while (entry.size() <= kMaxReplyBytes) entry += "TTITLE0=" + std::string(100, 'x') + "\r\n";
    // The reply has a proper end mark, so its size is the one thing wrong with it.
    server.Answer("cddb read", entry + ".\r\n");
    server.Start();
    LookUp();
    EXPECT_FALSE(lookup.Titles().Valid);
    EXPECT_EQ(server.Lines().back(), "cddb read rock 08025803");  // no quit
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CddbTest, ASilentServerTimesOut) {
    // The server accepts the connection but sends no greeting, so the lookup waits in its very
    // first read.
    server.Greeting.clear();
    server.Start();
    lookup.SetNetwork({std::make_shared<TLoopbackResolver>(), server.Port(), 200ms});
    LookUp();
    // Shows that the timeout happened while waiting for the greeting and not while connecting.
    EXPECT_TRUE(server.Accepted());
    EXPECT_FALSE(lookup.Titles().Valid);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CddbTest, ATricklingServerIsLeftAtTheLookupsDeadline) {
    AnswerLikeARealServer(server, kEntry);
    server.ChunkSize = 1;
    server.ChunkPause = 100ms;  // the greeting alone takes seconds, each byte well within a step
    server.Start();
    // The last value limits the whole lookup, the one before it a single step. At one byte every
    // 100 ms no step reaches 2 seconds, so only the 700 ms deadline can end this. About seven
    // bytes of the greeting have come by then, and no command has been sent.
    lookup.SetNetwork({std::make_shared<TLoopbackResolver>(), server.Port(), 2000ms, 700ms});
    const auto start = Clock::now();
    LookUp();
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_FALSE(lookup.Titles().Valid);
    EXPECT_TRUE(server.Lines().empty());
}

TEST_F(CddbTest, ClearEndsAWaitAtOnceAndShowsNothing) {
    AnswerLikeARealServer(server, kEntry);
    server.HoldBefore = "cddb hello";
    server.Start();
    // With 60 seconds for a step, ending within the 10 seconds checked below can only be the work
    // of Clear().
    lookup.SetNetwork({std::make_shared<TLoopbackResolver>(), server.Port(), 60s});
    DescribeDisc(lookup);
    lookup.Lookup();
    // Makes sure the lookup has sent its hello and is on to the reply. Clearing earlier would test
    // some other stage.
    ASSERT_TRUE(server.WaitForLine("cddb hello"));
    // The lookup waits for the hello reply; its failure would say "Handshake failed.".
    const auto start = Clock::now();
    lookup.Clear();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_FALSE(lookup.LookupRunning());
    server.Release();
    // Leaves time for a late message to show up before the list is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(lookup.Titles().Valid);
}

// The server is never started, because the lookup does not get past the name. An unresolved name
// normally gives a message, but a cancelled one must not.
TEST_F(CddbTest, ClearEndsANameResolution) {
    lookup.SetNetwork({std::make_shared<TLoopbackResolver>(), server.Port(), 60s});
    lookup.SetServerAddress("slow.localhost");
    DescribeDisc(lookup);
    lookup.Lookup();
    const auto start = Clock::now();
    lookup.Clear();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CddbTest, TitlesStoredMeanwhileAreKept) {
    AnswerLikeARealServer(server, kEntry);
    server.HoldBefore = "cddb read";
    server.Start();
    lookup.SetUseLocalCDDB(true);
    DescribeDisc(lookup);
    lookup.Lookup();
    // The lookup has sent its last request and the reply is held back, so the titles stored next
    // are sure to come before the server's entry.
    ASSERT_TRUE(server.WaitForLine("cddb read"));
    TDiscTitles edited;
    edited.Titles[0] = "Typed Artist";
    lookup.StoreTitles(edited);
    server.Release();
    EXPECT_TRUE(LookupEnds(10s));
    EXPECT_EQ(lookup.Titles().Titles[0], "Typed Artist");
    // The late entry must replace the stored titles neither in memory nor in cdplayer.ini.
    EXPECT_EQ(Local("Artist"), "Typed Artist");
}

TEST_F(CddbTest, ServerProblemsAreReportedToTheUser) {
    // A port nobody listens on.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port makes bind() pick a free one, and getsockname() then tells which. Once the
    // socket is closed, a connection to that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(probe);
    lookup.SetNetwork({std::make_shared<TLoopbackResolver>(), ntohs(address.sin_port), 3s});
    lookup.SetServerAddress("127.0.0.1");
    LookUp();
    lookup.SetServerAddress("cddb.invalid");
    LookUp();
    // LookUp() waits for the end of each lookup, so the two messages come in the order of the
    // calls.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Connect failed.", "Unable to resolve host name."}));
    // Taken after the call to Messages() above, which needs the same mutex.
    std::lock_guard lock(mutex);
    for (const TPosted& posted : messages) {
        EXPECT_EQ(posted.owner, kNoWindow);
        EXPECT_EQ(posted.caption, "CDDB - Error");
        EXPECT_EQ(posted.flags, MB_OK | MB_ICONERROR);
    }
}

TEST(CddbResolverTest, TheSystemResolverAnswersAnAddressWithoutTheNetwork) {
    TCancellation cancel;
    const auto host = SystemResolver()->Resolve("127.0.0.1", cancel, 5s);
    ASSERT_TRUE(host);
    EXPECT_EQ(ntohl(host->Address.s_addr), INADDR_LOOPBACK);
    // A cancellation stays in force, so the same address that was just answered now gives nothing.
    cancel.Cancel();
    EXPECT_FALSE(SystemResolver()->Resolve("127.0.0.1", cancel, 5s));
}
