/*
 * Compares random access reads through TTagSource with a known run of 100000 bytes, once from a
 * memory buffer and once for each of four head and tail plans over the same file. The plans may
 * change how the bytes are fetched, but not what a read returns. The second test takes one source
 * through small, empty and refused paths in turn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tags/TagSource.h"
#include "tests/tags/TagFixtures.h"

using testsupport::TempDir;

TEST(TagSource, ReadsAnywhereGiveTheFilesBytes) {
    std::string bytes(100000, '\0');
    // The i / 251 term shifts the pattern as it goes, so that bytes 256 apart differ (0 at i = 0,
    // 1 at i = 256) and a read from the wrong block shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    TempDir dir;
    testsupport::WriteFileBytes(dir / "f.bin", bytes);
    struct Read { int64_t offset; size_t count; };
    std::vector<Read> reads = {
        {0, 10}, {990, 20}, {1000, 5}, {50000, 3458}, {50100, 100}, {52000, 4096}, {60000, 20000},
        {99400, 100}, {99990, 100}, {100000, 10}, {200000, 10}, {0, 100000}, {99999, 1},
    };
    // A search backwards from the end, in overlapping steps, well past the tail.
    for (int64_t k = 1; k <= 80; ++k) reads.push_back({100000 - 240 * k - 10, 250});
    // Head and tail apart, nearly meeting (read as one), overlapping, and none.
    struct Plan { size_t head, tail; } plans[] = {{1000, 500}, {60000, 38000}, {70000, 40000}, {0, 0}};
    TTagSource memory;
    memory.OpenBuffer(bytes);
    std::vector<std::unique_ptr<TTagSource>> sources;
    for (const Plan& plan : plans) {
        sources.push_back(std::make_unique<TTagSource>());
        ASSERT_TRUE(sources.back()->Open((dir / "f.bin").string(), plan.head, plan.tail));
        EXPECT_EQ(sources.back()->Size(), 100000);
    }
    std::vector<TTagSource*> all = {&memory};
    for (const auto& source : sources) all.push_back(source.get());
    for (TTagSource* s : all) {
        for (const auto& r : reads) {
            std::string out(r.count, '\x01');
            const int64_t n = s->ReadAt(r.offset, out.data(), r.count);
            // Offset 99990 with count 100 expects 10 bytes. Past the end the difference would turn
            // into a huge size_t, hence the separate zero.
            const size_t expected = r.offset >= 100000 ? 0 : std::min<size_t>(r.count, 100000 - r.offset);
            ASSERT_EQ(n, static_cast<int64_t>(expected)) << r.offset;
            // substr throws when its start lies past the end, so offset 200000 is held to 100000.
            EXPECT_EQ(out.substr(0, expected), bytes.substr(std::min<size_t>(r.offset, bytes.size()), expected)) << r.offset;
        }
        char last[2];
        EXPECT_EQ(s->ReadAt(-1, last, 1), -1);
        EXPECT_TRUE(s->ReadExact(99999, last, 1));
        EXPECT_FALSE(s->ReadExact(99999, last, 2));
    }
}

TEST(TagSource, SmallFilesAndThingsThatAreNotFiles) {
    TempDir dir;
    testsupport::WriteFileBytes(dir / "small", "abc");
    TTagSource source;
    ASSERT_TRUE(source.Open((dir / "small").string()));
    char out[8] = {};
    EXPECT_EQ(source.ReadAt(1, out, 8), 2);
    EXPECT_EQ(std::string(out, 2), "bc");
    testsupport::WriteFileBytes(dir / "empty", "");
    ASSERT_TRUE(source.Open((dir / "empty").string()));
    EXPECT_EQ(source.ReadAt(0, out, 8), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo.mp3").c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, so a plain open would hang the test
    // here.
    EXPECT_FALSE(source.Open((dir / "fifo.mp3").string()));
    EXPECT_FALSE(source.Open(dir.path().string()));
    EXPECT_FALSE(source.Open((dir / "missing").string()));
    // The empty file was open before; a failed Open does not leave it so.
    EXPECT_FALSE(source.IsOpen());
    EXPECT_EQ(source.ReadAt(0, out, 1), -1);
    TMPEGaudio mpeg;
    EXPECT_FALSE(mpeg.ReadFromFile((dir / "fifo.mp3").string()));
}
