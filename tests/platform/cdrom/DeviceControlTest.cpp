/*
 * Checks the Win32 view of the CD drives: CreateFile on a device name, DeviceIoControl for the
 * table of contents and raw reads, and GetVolumeInformation for name and serial. The fixture
 * creates an audio image and installs the drives, and each test then maps letters through
 * SORVEK_CDROM before it opens a handle. RawRead and the fixture's ReadToc turn each call into a
 * plain error code, with 0 for success. The last test covers the parser for the options that
 * inject the faults.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/cdrom/CdDrives.h"
#include "platform/cdrom/DeviceControl.h"
#include "platform/cdrom/SyntheticDrive.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

using testsupport::MakeCdImage;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// The disc every test here plays: three tracks of 75, 50 and 40 frames.
class DeviceControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeCdImage(dir / "disc.cue", "75f 50f 40f"));
        bin = ReadFileBytes(dir / "disc.bin");
        InstallCdDrives();
    }
    void TearDown() override { unsetenv("SORVEK_CDROM"); }

    // Maps D: to the disc with the options, E: to a synthetic disc.
    void Map(const std::string& options = "") {
        std::string d = "D=" + (dir / "disc.cue").string() + (options.empty() ? "" : "?" + options);
        // E: gets 100 synthetic audio frames followed by 50 data frames.
        setenv("SORVEK_CDROM", (d + ";E=synthetic:100,d50").c_str(), 1);
    }

    std::string Counters() const { return (dir / "counters").string(); }

    // The default is the device form of the name; the root form "D:\\" serves GetVolumeInformation
    // instead. A failure gives INVALID_HANDLE_VALUE, not null, and leaves the reason in
    // GetLastError.
    HANDLE Open(const char* name = "\\\\.\\D:") {
        return CreateFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }

    // A raw read; answers the Win32 error (0 on success).
    DWORD RawRead(HANDLE device, int32_t lba, uint32_t count, std::vector<uint8_t>& out) {
        // The offset counts 2048 bytes per sector although a raw frame has 2352, so LBA 10 is
        // offset 20480. The cast comes before the multiplication to keep it in 64 bits.
        RAW_READ_INFO info{static_cast<int64_t>(lba) * 2048, count, CDDA};
        // Sizes the buffer for exactly count frames; that size is also the output length passed on
        // and the byte count expected back. Earlier contents are lost even when the read fails.
        out.assign(count * kRawFrameBytes, 0);
        DWORD returned = 0;
        // A successful call need not reset the last error, so clearing it keeps an older value
        // from being taken for this call's.
        SetLastError(0);
        if (DeviceIoControl(device, IOCTL_CDROM_RAW_READ, &info, sizeof info, out.data(),
                            static_cast<DWORD>(out.size()), &returned, nullptr)) {
            EXPECT_EQ(returned, out.size());
            return 0;
        }
        return GetLastError();
    }

    DWORD ReadToc(HANDLE device, CDROM_TOC& toc) {
        DWORD returned = 0;
        SetLastError(0);
        return DeviceIoControl(device, IOCTL_CDROM_READ_TOC, nullptr, 0, &toc, sizeof toc, &returned, nullptr)
                   ? 0
                   : GetLastError();
    }

    TempDir dir;
    std::string bin;
};

}  // namespace

TEST_F(DeviceControlTest, TableOfContentsAndRawFrames) {
    Map();
    HANDLE device = Open();
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    CDROM_TOC toc;
    // The filler makes the check of the unused entries meaningful: they are zero only if the
    // driver clears them.
    std::memset(&toc, 0xEE, sizeof toc);
    ASSERT_EQ(ReadToc(device, toc), 0u);
    EXPECT_EQ(toc.Length[0] * 256 + toc.Length[1], 2 + 4 * 8);
    EXPECT_EQ(toc.FirstTrack, 1);
    EXPECT_EQ(toc.LastTrack, 3);
    // Starts at frames 150, 225 and 275, the lead-out at 315: 00:02:00, 00:03:00, 00:03:50, 00:04:15.
    const uint8_t starts[4][3] = {{0, 2, 0}, {0, 3, 0}, {0, 3, 50}, {0, 4, 15}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(toc.TrackData[k].TrackNumber, k < 3 ? k + 1 : 0xAA);
        EXPECT_EQ(toc.TrackData[k].Control, 0);
        EXPECT_EQ(toc.TrackData[k].Adr, 1);
        // Address[0] is skipped; minute, second and frame follow it.
        EXPECT_EQ(std::memcmp(toc.TrackData[k].Address + 1, starts[k], 3), 0) << k;
    }
    EXPECT_EQ(toc.TrackData[4].TrackNumber, 0);  // the rest is cleared

    std::vector<uint8_t> frames;
    // Both ends of track 1, the first frame of track 2, a frame within track 3 and the last frame
    // of the disc.
    for (int32_t lba : {0, 74, 75, 130, 164}) {
        ASSERT_EQ(RawRead(device, lba, 1, frames), 0u);
        EXPECT_EQ(std::memcmp(frames.data(), bin.data() + lba * kRawFrameBytes, kRawFrameBytes), 0) << lba;
    }
    ASSERT_EQ(RawRead(device, 100, 24, frames), 0u);
    EXPECT_EQ(std::memcmp(frames.data(), bin.data() + 100 * kRawFrameBytes, frames.size()), 0);
    // Frames 160 to 165 are asked for and only the last is past the end, yet the whole read is
    // refused.
    EXPECT_EQ(RawRead(device, 160, 6, frames), ERROR_INVALID_PARAMETER);  // past the lead-out
    EXPECT_TRUE(CloseHandle(device));
    EXPECT_EQ(ReadToc(device, toc), ERROR_INVALID_HANDLE);

    // The synthetic disc's samples name their frame; its data track is no audio.
    HANDLE synthetic = Open("\\\\.\\e:");
    ASSERT_EQ(RawRead(synthetic, 42, 2, frames), 0u);
    std::vector<uint8_t> expected(2 * kRawFrameBytes);
    SyntheticFrame(42, expected.data());
    SyntheticFrame(43, expected.data() + kRawFrameBytes);
    EXPECT_EQ(frames, expected);
    // Frame 99 is audio and frame 100 is data, so this read crosses the border between them.
    EXPECT_EQ(RawRead(synthetic, 99, 2, frames), ERROR_INVALID_PARAMETER);
    CloseHandle(synthetic);
}

TEST_F(DeviceControlTest, RequestsTheDriverRefuses) {
    Map();
    // An unmapped letter, a missing colon, a root path, two letters, an empty name and null share
    // one error. The cast gives null the type of the other entries, without which the list's
    // element type could not be deduced.
    for (const char* name : {"\\\\.\\F:", "\\\\.\\D", "D:\\", "\\\\.\\DD:", "", static_cast<const char*>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(Open(name), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
    HANDLE device = Open();
    DWORD returned;
    uint8_t small[100];
    // A full CDROM_TOC takes 804 bytes, and a smaller buffer is refused rather than filled in
    // part.
    EXPECT_FALSE(DeviceIoControl(device, IOCTL_CDROM_READ_TOC, nullptr, 0, small, sizeof small, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(DeviceIoControl(device, 0x2404C, nullptr, 0, small, sizeof small, &returned, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);

    std::vector<uint8_t> out(4 * kRawFrameBytes);
    // RAW_READ_INFO has 16 bytes, so an input size of 8 cuts it short. The offset 100 is no
    // multiple of 2048. In the last case out could hold both frames, but the declared size admits
    // only one.
    struct Case { RAW_READ_INFO info; DWORD inSize; DWORD outSize; DWORD error; } cases[] = {
        {{0, 1, CDDA}, 8, kRawFrameBytes, ERROR_INVALID_PARAMETER},
        {{0, 1, YellowMode2}, 16, kRawFrameBytes, ERROR_INVALID_PARAMETER},
        {{100, 1, CDDA}, 16, kRawFrameBytes, ERROR_INVALID_PARAMETER},  // not on a frame
        {{0, 0, CDDA}, 16, kRawFrameBytes, ERROR_INVALID_PARAMETER},
        {{0, 2, CDDA}, 16, kRawFrameBytes, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        // The parameter is a non-const pointer, hence the cast on the constant case.
        EXPECT_FALSE(DeviceIoControl(device, IOCTL_CDROM_RAW_READ, const_cast<RAW_READ_INFO*>(&c.info), c.inSize,
                                     out.data(), c.outSize, &returned, nullptr));
        EXPECT_EQ(GetLastError(), c.error);
    }
    CloseHandle(device);
}

// The same options as in the ASPI tests, seen here as Win32 errors. Each part maps first and opens
// afterwards, so that the handle belongs to the new description.
TEST_F(DeviceControlTest, InjectedFaultsSurfaceAsWin32Errors) {
    std::vector<uint8_t> frames;
    CDROM_TOC toc;

    Map("nomedia=1");
    HANDLE device = Open();  // a drive without a disc still opens
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadToc(device, toc), ERROR_NOT_READY);
    EXPECT_EQ(RawRead(device, 0, 1, frames), ERROR_NOT_READY);
    CloseHandle(device);

    Map("notready_after=2");
    device = Open();
    EXPECT_EQ(RawRead(device, 0, 1, frames), 0u);
    EXPECT_EQ(RawRead(device, 1, 1, frames), 0u);
    // Two reads were allowed; from the third on the disc counts as removed, and the table of
    // contents is gone with it.
    EXPECT_EQ(RawRead(device, 2, 1, frames), ERROR_NOT_READY);
    EXPECT_EQ(ReadToc(device, toc), ERROR_NOT_READY);
    CloseHandle(device);

    Map("noraw=1");
    device = Open();
    // Only raw reads are unsupported, so the table of contents can still be read.
    EXPECT_EQ(ReadToc(device, toc), 0u);
    EXPECT_EQ(RawRead(device, 0, 1, frames), ERROR_INVALID_FUNCTION);
    CloseHandle(device);

    // The count of a fault lasts across handles of the same description.
    Map("ioerr=2&abort=1");
    device = Open();
    EXPECT_EQ(RawRead(device, 0, 1, frames), ERROR_IO_DEVICE);
    CloseHandle(device);
    device = Open();
    EXPECT_EQ(RawRead(device, 0, 1, frames), ERROR_IO_DEVICE);
    // The two I/O errors are used up before the abort. All three faults give the same error code,
    // and the fourth read succeeds.
    EXPECT_EQ(RawRead(device, 0, 1, frames), ERROR_IO_DEVICE);  // the aborted one
    EXPECT_EQ(RawRead(device, 0, 1, frames), 0u);
    CloseHandle(device);

    Map("maxlen=4");
    device = Open();
    EXPECT_EQ(RawRead(device, 0, 4, frames), 0u);
    // The limit of 4 frames is inclusive, and a longer read is refused rather than shortened.
    EXPECT_EQ(RawRead(device, 0, 5, frames), ERROR_INVALID_PARAMETER);
    CloseHandle(device);
}

TEST_F(DeviceControlTest, CountersAndVolumeSerials) {
    Map("counters=" + Counters());
    DWORD serial = 0;
    ASSERT_TRUE(GetVolumeInformation("D:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    TCdToc toc;
    ASSERT_EQ(OpenCdDrive('D')->ReadToc(toc), TCdStatus::Ok);
    EXPECT_EQ(serial, CdVolumeSerial(toc));
    char name[32], fileSystem[32];
    // No serial is requested this time, but the call still adds to the serial counter.
    ASSERT_TRUE(GetVolumeInformation("d:\\", name, sizeof name, nullptr, nullptr, nullptr, fileSystem, sizeof fileSystem));
    EXPECT_STREQ(name, "Audio CD");
    EXPECT_STREQ(fileSystem, "CDFS");

    HANDLE device = Open();
    CDROM_TOC record;
    ReadToc(device, record);
    std::vector<uint8_t> frames;
    RawRead(device, 10, 24, frames);
    RawRead(device, 34, 2, frames);
    CloseHandle(device);
    TDriveCounters counters = ReadDriveCounters(Counters());
    // Both volume queries are counted here and not as reads of the table of contents.
    EXPECT_EQ(counters.serial, 2);
    EXPECT_EQ(counters.toc, 2);  // OpenCdDrive's and the device control's
    EXPECT_EQ(counters.raw, 2);
    // Raw reads are logged in order as pairs of first frame and frame count.
    EXPECT_EQ(counters.rawReads, (std::vector<std::pair<int32_t, uint32_t>>{{10, 24}, {34, 2}}));

    Map("nomedia=1");
    SetLastError(0);
    EXPECT_FALSE(GetVolumeInformation("D:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

TEST_F(DeviceControlTest, FolderAndMissingDrives) {
    // F: is a plain directory, G: a device path that does not exist and H: an image without its
    // sheet.
    std::filesystem::create_directories(dir / "Data Disc");
    setenv("SORVEK_CDROM", ("F=" + (dir / "Data Disc").string() + ";G=/dev/sr-none;H=" + (dir / "none.cue").string()).c_str(), 1);
    char name[32];
    DWORD serial = 0, other = 0;
    ASSERT_TRUE(GetVolumeInformation("F:\\", name, sizeof name, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(name, "Data Disc");
    ASSERT_TRUE(GetVolumeInformation("F:\\", nullptr, 0, &other, nullptr, nullptr, nullptr, 0));
    // The serial has to be repeatable as long as the folder stays the same.
    EXPECT_EQ(serial, other);
    HANDLE folder = Open("\\\\.\\F:");
    CDROM_TOC toc;
    ASSERT_EQ(ReadToc(folder, toc), 0u);
    // A folder appears as a disc whose first track is data.
    EXPECT_EQ(toc.TrackData[0].Control, kControlData);
    CloseHandle(folder);

    for (const char* root : {"G:\\", "H:\\"}) {
        SetLastError(0);
        EXPECT_FALSE(GetVolumeInformation(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
        EXPECT_EQ(GetLastError(), ERROR_NOT_READY) << root;
    }
    SetLastError(0);
    // A volume query on G: reports that the drive is not ready, but opening it fails outright,
    // unlike a drive that merely has no disc.
    EXPECT_EQ(Open("\\\\.\\G:"), INVALID_HANDLE_VALUE);  // no such device
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The mapping of F: remains, so losing the folder looks like losing the disc.
    std::filesystem::remove(dir / "Data Disc");
    EXPECT_FALSE(GetVolumeInformation("F:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

TEST(CdDriveOptions, ParsesEveryKey) {
    // The tail holds input that must change nothing: an unknown key, a number that does not parse
    // and leaves ioerr at 3, an entry without a key and one without a value. Only the first equals
    // sign splits an entry, so the counters path keeps its own.
    auto o = ParseCdDriveOptions("nomedia=1&notready_after=5&noraw=1&ioerr=3&abort=2&maxlen=8&delay=50&timeout=900&"
                                 "counters=/tmp/x=y&bogus=1&ioerr=x&=3&plain");
    EXPECT_TRUE(o.noMedium);
    EXPECT_EQ(o.removedAfterReads, 5);
    EXPECT_TRUE(o.rawUnsupported);
    EXPECT_EQ(o.ioErrors, 3u);
    EXPECT_EQ(o.aborts, 2u);
    EXPECT_EQ(o.maxTransferFrames, 8u);
    EXPECT_EQ(o.completionDelayMs, 50u);
    EXPECT_EQ(o.timeoutMs, 900u);
    EXPECT_EQ(o.countersFile, "/tmp/x=y");
    EXPECT_TRUE(o.NeedsFaultLayer());
    auto none = ParseCdDriveOptions("");
    EXPECT_FALSE(none.NeedsFaultLayer());
    // The time-out has a default of 20 seconds, which does not by itself call for the fault layer.
    EXPECT_EQ(none.timeoutMs, 20000u);
}
