/*
 * Checks an ASPI layer over CD images end to end: SRBs carrying SCSI command blocks go in, and a
 * return code, a status in the SRB and, for failed commands, sense bytes come back. The fixture
 * builds an image, maps drives to letters through the SORVEK_CDROM environment variable and loads
 * the library. Tests build requests with Command, send them and compare the buffers with the
 * image's own bytes. Mapping again in the middle of a test takes effect on the next request. An
 * SRB and its buffer must stay alive until the request has completed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "platform/cdrom/Aspi.h"
#include "platform/cdrom/CdToc.h"
#include "platform/win/Handles.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

using testsupport::MakeCdImage;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// Buffers on the adapter's alignment (the heap's is larger).
struct TAligned {
    explicit TAligned(size_t size) : bytes(size + 16) {}
    uint8_t* data() { return bytes.data(); }
    std::vector<uint8_t> bytes;
};

// Drives the real wnaspi32.so, as the plug-in does: loaded by path, through its two exports.
class AspiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tracks of 75, 50 and 40 frames start at LBA 0, 75 and 125, with the lead-out at 165. The
        // d marks the third as a data track.
        ASSERT_TRUE(MakeCdImage(dir / "disc.cue", "75f 50f d40f"));
        bin = ReadFileBytes(dir / "disc.bin");
        Map();
        // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the
        // set-up rather than a later call.
        library = dlopen(SORVEK_WNASPI32, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        support = reinterpret_cast<TGetASPI32SupportInfo>(dlsym(library, "GetASPI32SupportInfo"));
        send = reinterpret_cast<TSendASPI32Command>(dlsym(library, "SendASPI32Command"));
        ASSERT_TRUE(support && send);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so library can still be
        // null here.
        if (library) dlclose(library);
        unsetenv("SORVEK_CDROM");
    }

    // D: the image with the options, E: a synthetic disc.
    void Map(const std::string& options = "") {
        // Options follow the path after a question mark: "delay=100" gives D=<path>?delay=100, and
        // the semicolon then separates the entry for E:.
        std::string d = "D=" + (dir / "disc.cue").string() + (options.empty() ? "" : "?" + options);
        setenv("SORVEK_CDROM", (d + ";E=synthetic:100").c_str(), 1);
    }

    // The SRB only points to buffer, so the caller keeps both in place from send until completion.
    // cdb has to fit into CDBByte; the longest commands here have 12 bytes. An empty cdb gives a
    // CDB length of 0.
    SRB_ExecSCSICmd Command(const std::vector<uint8_t>& cdb, uint8_t* buffer, uint32_t length, uint8_t target = 0) {
        SRB_ExecSCSICmd srb{};
        srb.SRB_Cmd = SC_EXEC_SCSI_CMD;
        srb.SRB_Target = target;
        srb.SRB_Flags = SRB_DIR_IN;
        srb.SRB_BufPointer = buffer;
        srb.SRB_BufLen = length;
        srb.SRB_SenseLen = SENSE_LEN;
        srb.SRB_CDBLen = static_cast<uint8_t>(cdb.size());
        std::copy(cdb.begin(), cdb.end(), srb.CDBByte);
        return srb;
    }

    // The address goes big-endian into bytes 2 to 5 and the count into byte 9, so one command can
    // ask for at most 255 frames. LBA 125 becomes 0, 0, 0, 125.
    static std::vector<uint8_t> ReadCdDa(uint32_t lba, uint8_t count) {
        return {0xD8, 0, static_cast<uint8_t>(lba >> 24), static_cast<uint8_t>(lba >> 16), static_cast<uint8_t>(lba >> 8),
                static_cast<uint8_t>(lba), 0, 0, 0, count, 0, 0};
    }

    // The request completes by setting event.
    static SRB_ExecSCSICmd Notifying(SRB_ExecSCSICmd srb, HANDLE event) {
        srb.SRB_Flags |= SRB_EVENT_NOTIFY;
        srb.SRB_PostProc = event;
        return srb;
    }

    // Reduces fixed-format sense data to sense key, additional code and qualifier. The mask drops
    // the flag bits above the key. {5, 0x64, 0} reads as illegal request, illegal mode for this
    // track.
    static std::vector<uint8_t> Sense(const SRB_ExecSCSICmd& srb) {
        return {static_cast<uint8_t>(srb.SenseArea[2] & 0x0F), srb.SenseArea[12], srb.SenseArea[13]};
    }

    TempDir dir;
    std::string bin;
    void* library = nullptr;
    TGetASPI32SupportInfo support = nullptr;
    TSendASPI32Command send = nullptr;
};

}  // namespace

TEST_F(AspiTest, OneAdapterWithTheCdDrivesAsTargets) {
    // The second byte is the status, SS_COMP, and the low byte the number of adapters.
    EXPECT_EQ(support(), 0x0101u);
    SRB_HAInquiry ha{};
    ha.SRB_Cmd = SC_HA_INQUIRY;
    EXPECT_EQ(send(&ha), SS_COMP);
    EXPECT_EQ(ha.SRB_Status, SS_COMP);
    EXPECT_EQ(ha.HA_Count, 1);
    // The first two bytes hold the alignment mask, low byte first. Mask 3 means that the two
    // lowest address bits of a buffer must be zero, which is a 4-byte boundary.
    EXPECT_EQ(ha.HA_Unique[0] | ha.HA_Unique[1] << 8, 0x0003);
    EXPECT_EQ(ha.HA_Unique[3], 16);
    ha.SRB_HaId = 1;
    EXPECT_EQ(send(&ha), SS_INVALID_HA);

    for (uint8_t target : {0, 1}) {
        TAligned answer(36);
        // INQUIRY for the standard 36 bytes. The low five bits of byte 0 are the device type, 5
        // for a CD drive, and the vendor takes 8 characters from byte 8, padded with blanks.
        auto srb = Command({0x12, 0, 0, 0, 36, 0}, answer.data(), 36, target);
        ASSERT_EQ(send(&srb), SS_COMP);
        EXPECT_EQ(answer.data()[0] & 0x1F, 5);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(answer.data()) + 8, 8), "SORVEK  ");
    }
    TAligned answer(36);
    auto absent = Command({0x12, 0, 0, 0, 36, 0}, answer.data(), 36, 2);
    // D: and E: occupy targets 0 and 1, so 2 is the first without a device.
    EXPECT_EQ(send(&absent), SS_NO_DEVICE);

    setenv("SORVEK_CDROM", "", 1);
    EXPECT_EQ(support(), static_cast<uint32_t>(SS_NO_ADAPTERS) << 8);
}

TEST_F(AspiTest, TableOfContentsAndAudioFrames) {
    // Room for the largest table: a 4-byte header and 100 entries of 8 bytes, the last for the
    // lead-out. The same 804 stands in the command as 0x03, 0x24; the 0x02 asks for minute, second
    // and frame addresses.
    TAligned toc(804);
    auto readToc = Command({0x43, 0x02, 0, 0, 0, 0, 1, 0x03, 0x24, 0}, toc.data(), 804);
    ASSERT_EQ(send(&readToc), SS_COMP);
    // Frames 150, 225, 275 and the lead-out 315; track 3 holds data.
    const std::vector<uint8_t> expected = {0, 34, 1, 3,
                                           0, 0x10, 1, 0, 0, 0, 2, 0,
                                           0, 0x10, 2, 0, 0, 0, 3, 0,
                                           0, 0x14, 3, 0, 0, 0, 3, 50,
                                           0, 0x14, 0xAA, 0, 0, 0, 4, 15};
    // The length 34 counts what follows it: 2 bytes of track numbers and four 8-byte entries. The
    // lead-out repeats the control bits of the last track, hence 0x14. Its address 00:04:15 is 4 *
    // 75 + 15 = 315.
    EXPECT_EQ(std::vector<uint8_t>(toc.data(), toc.data() + expected.size()), expected);

    TAligned frames(8 * kRawFrameBytes);
    // Eight frames from each address stay inside one audio track; 117 to 124 are the last ones
    // before the data track. The image has no gaps, so a disc address is also the frame number in
    // the .bin file.
    for (uint32_t lba : {0u, 60u, 117u}) {
        const uint8_t start[4] = {static_cast<uint8_t>(lba >> 24), static_cast<uint8_t>(lba >> 16),
                                  static_cast<uint8_t>(lba >> 8), static_cast<uint8_t>(lba)};
        auto readCd = Command({0xBE, 0, start[0], start[1], start[2], start[3], 0, 0, 8, 0x10, 0, 0}, frames.data(),
                              8 * kRawFrameBytes);
        ASSERT_EQ(send(&readCd), SS_COMP) << lba;
        EXPECT_EQ(std::memcmp(frames.data(), bin.data() + lba * kRawFrameBytes, 8 * kRawFrameBytes), 0) << lba;
        // Clearing the buffer makes the second command deliver the frames itself; otherwise the
        // bytes left by READ CD would pass the comparison.
        std::memset(frames.data(), 0, 8 * kRawFrameBytes);
        auto readCdDa = Command(ReadCdDa(lba, 8), frames.data(), 8 * kRawFrameBytes);
        ASSERT_EQ(send(&readCdDa), SS_COMP) << lba;
        EXPECT_EQ(std::memcmp(frames.data(), bin.data() + lba * kRawFrameBytes, 8 * kRawFrameBytes), 0) << lba;
    }
    // Audio asked of the data track.
    auto data = Command(ReadCdDa(125, 1), frames.data(), kRawFrameBytes);
    EXPECT_EQ(send(&data), SS_ERR);
    EXPECT_EQ(Sense(data), (std::vector<uint8_t>{5, 0x64, 0}));
    // User data of a data frame: its bytes 16 to 2063.
    auto user = Command({0xBE, 0, 0, 0, 0, 130, 0, 0, 1, 0x10, 0, 0}, frames.data(), 2048);
    ASSERT_EQ(send(&user), SS_COMP);
    EXPECT_EQ(std::memcmp(frames.data(), bin.data() + 130 * kRawFrameBytes + 16, 2048), 0);
}

// Two kinds of refusal. A command that the drive rejects ends in SS_ERR with check condition and
// sense data, while a request the adapter itself finds unacceptable gets its own return code.
TEST_F(AspiTest, RefusedRequests) {
    TAligned buffer(2 * kRawFrameBytes);
    auto unknown = Command({0x1B, 0, 0, 0, 1, 0}, nullptr, 0);  // START STOP UNIT
    EXPECT_EQ(send(&unknown), SS_ERR);
    EXPECT_EQ(unknown.SRB_Status, SS_ERR);
    EXPECT_EQ(unknown.SRB_TargStat, STATUS_CHKCOND);
    EXPECT_EQ(Sense(unknown), (std::vector<uint8_t>{5, 0x20, 0}));
    EXPECT_EQ(unknown.SenseArea[0], 0x70);

    // LBA 165 is the lead-out, the first address past the readable frames.
    auto past = Command(ReadCdDa(165, 1), buffer.data(), kRawFrameBytes);
    EXPECT_EQ(send(&past), SS_ERR);
    EXPECT_EQ(Sense(past), (std::vector<uint8_t>{5, 0x21, 0}));

    // Two frames are asked for but SRB_BufLen admits one. The memory behind it would hold both, so
    // it is the declared length that counts.
    auto overrun = Command(ReadCdDa(0, 2), buffer.data(), kRawFrameBytes);
    EXPECT_EQ(send(&overrun), SS_ERR);
    EXPECT_EQ(overrun.SRB_HaStat, HASTAT_DO_DU);

    // One byte past an aligned address violates the mask 3 reported by the adapter inquiry.
    auto misaligned = Command(ReadCdDa(0, 1), buffer.data() + 1, kRawFrameBytes);
    EXPECT_EQ(send(&misaligned), SS_BUFFER_ALIGN);
    // Completion by callback is not accepted; the later tests use an event or poll the status.
    auto posting = Command(ReadCdDa(0, 1), buffer.data(), kRawFrameBytes);
    posting.SRB_Flags |= SRB_POSTING;
    EXPECT_EQ(send(&posting), SS_INVALID_SRB);
    auto noCdb = Command({}, buffer.data(), kRawFrameBytes);
    EXPECT_EQ(send(&noCdb), SS_INVALID_SRB);
    auto lun = Command(ReadCdDa(0, 1), buffer.data(), kRawFrameBytes);
    lun.SRB_Lun = 1;
    EXPECT_EQ(send(&lun), SS_NO_DEVICE);
    // A bare SRB header: the command code is byte 0 and the status byte 1, so the refusal can be
    // read back without a matching SRB type.
    uint8_t other[80] = {7};
    EXPECT_EQ(send(other), SS_INVALID_CMD);
    EXPECT_EQ(other[1], SS_INVALID_CMD);
}

TEST_F(AspiTest, InjectedFaultsSurfaceAsStatusAndSense) {
    TAligned buffer(4 * kRawFrameBytes);
    // One entry of senses per request, sent in order; an empty one stands for success. With
    // "abort=2" two reads end as aborted commands and the third succeeds, while "notready_after=1"
    // lets one read through before the medium is reported missing.
    struct Case { std::string options; std::vector<std::vector<uint8_t>> senses; } cases[] = {
        {"nomedia=1", {{2, 0x3A, 0}}},
        {"noraw=1", {{5, 0x20, 0}}},
        {"ioerr=1", {{3, 0x11, 0}, {}}},
        {"abort=2", {{0x0B, 0, 0}, {0x0B, 0, 0}, {}}},
        {"notready_after=1", {{}, {2, 0x3A, 0}}},
    };
    for (const auto& c : cases) {
        Map(c.options);
        for (const auto& sense : c.senses) {
            auto srb = Command(ReadCdDa(0, 1), buffer.data(), kRawFrameBytes);
            const uint32_t status = send(&srb);
            if (sense.empty()) {
                EXPECT_EQ(status, SS_COMP) << c.options;
            } else {
                EXPECT_EQ(status, SS_ERR) << c.options;
                EXPECT_EQ(Sense(srb), sense) << c.options;
            }
        }
    }
    // The limit is counted in frames and is inclusive: three are refused, two pass.
    Map("maxlen=2");
    auto big = Command(ReadCdDa(0, 3), buffer.data(), 3 * kRawFrameBytes);
    EXPECT_EQ(send(&big), SS_BUFFER_TO_BIG);
    auto fits = Command(ReadCdDa(0, 2), buffer.data(), 2 * kRawFrameBytes);
    EXPECT_EQ(send(&fits), SS_COMP);
}

TEST_F(AspiTest, LaterCompletionThroughTheEvent) {
    Map("delay=100");
    TAligned buffer(kRawFrameBytes);
    // An auto-reset event, not signalled at first. The successful wait resets it, so the later
    // request can use the same event.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    auto srb = Notifying(Command(ReadCdDa(3, 1), buffer.data(), kRawFrameBytes), event);
    ASSERT_EQ(send(&srb), SS_PENDING);
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(srb.SRB_Status, SS_COMP);
    EXPECT_EQ(std::memcmp(buffer.data(), bin.data() + 3 * kRawFrameBytes, kRawFrameBytes), 0);

    // Without an event the status is polled.
    auto polled = Command(ReadCdDa(4, 1), buffer.data(), kRawFrameBytes);
    // The status byte is written while this thread polls, so the loop loads it through atomic_ref;
    // a plain read could be a data race or be hoisted out of the loop.
    ASSERT_EQ(send(&polled), SS_PENDING);
    while (std::atomic_ref<uint8_t>(polled.SRB_Status).load() == SS_PENDING) Sleep(10);
    EXPECT_EQ(polled.SRB_Status, SS_COMP);

    // A request that takes longer than its time-out ends with an error status.
    Map("delay=5000&timeout=50");
    // The time-out of 50 ms runs out long before the 5000 ms delay, so the request completes with
    // an error, and the event is still set.
    auto late = Notifying(Command(ReadCdDa(3, 1), buffer.data(), kRawFrameBytes), event);
    ASSERT_EQ(send(&late), SS_PENDING);
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(late.SRB_Status, SS_ERR);
    EXPECT_EQ(late.SRB_HaStat, HASTAT_TIMEOUT);
    CloseHandle(event);
}

TEST_F(AspiTest, UnloadingCompletesPendingRequests) {
    // The delay is far longer than the test, so only the unloading can complete this request.
    Map("delay=60000");
    TAligned buffer(kRawFrameBytes);
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    auto srb = Notifying(Command(ReadCdDa(3, 1), buffer.data(), kRawFrameBytes), event);
    ASSERT_EQ(send(&srb), SS_PENDING);
    dlclose(library);
    // Keeps TearDown from closing the handle a second time. The support and send pointers must not
    // be called from here on either.
    library = nullptr;
    // A wait of 0 ms does not block, so it shows that the event was already set when dlclose
    // returned.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(srb.SRB_Status, SS_ABORTED);
    CloseHandle(event);
}

TEST_F(AspiTest, RealDrivesPassThrough) {
    // A device path that leads nowhere still takes a target number. The request therefore fails
    // with a selection time-out instead of SS_NO_DEVICE, which an unmapped target gets.
    setenv("SORVEK_CDROM", "D=/dev/sr-none", 1);
    TAligned answer(36);
    auto srb = Command({0x12, 0, 0, 0, 36, 0}, answer.data(), 36);
    EXPECT_EQ(send(&srb), SS_ERR);
    EXPECT_EQ(srb.SRB_HaStat, HASTAT_SEL_TO);
}
