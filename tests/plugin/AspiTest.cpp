/*
 * Checks the plugin's ASPI layer: the wording of errors, the bytes of the command blocks, the
 * enumeration of devices, their assignment to drives, and the wait for a command to finish. The
 * text and command cases call plain functions and need no fixture. The others choose an ASPI
 * library first and then query it directly or build a TCFG, whose constructor does the
 * enumeration, so environment and drive map must be ready before that. The test library gets its
 * topology and a log path through environment variables, and the log shows which adapters and
 * targets were asked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "plugin/CDASPI.h"
#include "plugin/CDDB.h"
#include "plugin/ConfigurationUnit.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/TestSupport.h"

using Clock = std::chrono::steady_clock;

// The hexadecimal status is part of the text in all cases, without leading zeros. The name in
// brackets follows only for known codes: 0x82 has one, 0x83 does not.
TEST(AspiTextTest, StatusTexts) {
    const struct {
        uint8_t status;
        const char* text;
    } cases[] = {
        {0x00, "ASPI error:0x0 (SRB being processed)"},
        {0x01, "ASPI error:0x1 (SRB completed without error)"},
        {0x04, "ASPI error:0x4 (SRB completed with error)"},
        {0x42, "ASPI error:0x42"},
        {0x82, "ASPI error:0x82 (SCSI device not installed)"},
        {0x83, "ASPI error:0x83"},
        {0xE3, "ASPI error:0xE3 (No ASPI managers resident)"},
        {0xE7, "ASPI error:0xE7 (The DLLs/EXEs of ASPI don't version check)"},
        {0xEB, "ASPI error:0xEB (The DLL or other components are installed wrong)"},
        {0xEC, "ASPI error:0xEC"},
        {0xFF, "ASPI error:0xFF"},
    };
    // The cast makes a failure print the number; a uint8_t would be streamed as a character.
    for (const auto& c : cases) EXPECT_EQ(ASPIErrorText(c.status), c.text) << int(c.status);
}

TEST(AspiTextTest, SenseTexts) {
    const struct {
        uint8_t keyByte, asc, ascq;
        const char* text;
    } cases[] = {
        {0x02, 0x3A, 0x01, "Sense key:0x2 (Not ready) Sense code:0x3A 0x1 (Medium not present - tray closed)"},
        {0x02, 0x04, 0x01,
         "Sense key:0x2 (Not ready) Sense code:0x4 0x1 (Logical unit is in process of becoming ready)"},
        {0x05, 0x24, 0x00, "Sense key:0x5 (Illegal request) Sense code:0x24 0x0 (Invalid field in cdb)"},
        {0x05, 0x64, 0x00, "Sense key:0x5 (Illegal request) Sense code:0x64 0x0 (Illegal mode for this track)"},
        {0x03, 0x11, 0x00, "Sense key:0x3 (Medium error) Sense code:0x11 0x0 (Unrecovered read error)"},
        {0x06, 0x28, 0x00,
         "Sense key:0x6 (Unit attention) Sense code:0x28 0x0 (Not ready to ready change, medium may have changed)"},
        {0x0B, 0x00, 0x00, "Sense key:0xB (Aborted command) Sense code:0x0 0x0 (No additional sense information)"},
        {0x04, 0x40, 0xFF,
         "Sense key:0x4 (Hardware error) Sense code:0x40 0xFF (Diagnostic failure on component nn (80h-ffh))"},
        {0x03, 0x73, 0x05, "Sense key:0x3 (Medium error) Sense code:0x73 0x5 (Program memory area is full)"},
        {0x01, 0x17, 0x01, "Sense key:0x1 (Recovered error) Sense code:0x17 0x1 (Recovered data with retries)"},
        // Pairs the table does not hold end after the qualifier.
        {0x02, 0x3A, 0x03, "Sense key:0x2 (Not ready) Sense code:0x3A 0x3"},
        {0x0E, 0x40, 0x80, "Sense key:0xE (Miscompare) Sense code:0x40 0x80"},
        // Only the low four bits of byte 2 are the key.
        {0xF2, 0x3A, 0x00, "Sense key:0x2 (Not ready) Sense code:0x3A 0x0 (Medium not present)"},
        {0x0F, 0x00, 0x17, "Sense key:0xF (Reserved) Sense code:0x0 0x17 (Cleaning requested)"},
    };
    for (const auto& c : cases) {
        // This is SCSI fixed-format sense data: 0x70 marks a current error, byte 2 carries the
        // key, byte 12 the sense code and byte 13 its qualifier.
        uint8_t sense[16] = {0x70};
        sense[2] = c.keyByte;
        sense[12] = c.asc;
        sense[13] = c.ascq;
        // 14 bytes is the shortest length that still includes the qualifier at index 13. One byte
        // less must give no text at all rather than a partial one.
        EXPECT_EQ(SenseText(sense, 14), c.text);
        EXPECT_EQ(SenseText(sense, 15), c.text);
        EXPECT_EQ(SenseText(sense, 13), "");
    }
}

TEST(AspiCommandTest, CommandBlocks) {
    // The 36 is the allocation length, the size of the standard inquiry data.
    EXPECT_EQ(InquiryCdb(), (std::vector<uint8_t>{0x12, 0, 0, 0, 36, 0}));
    // The last two bytes before the control byte are the allocation length, high byte first:
    // 0x0324 is 804, which is a 4-byte header plus 100 descriptors of 8 bytes, for 99 tracks and
    // the lead-out.
    EXPECT_EQ(ReadTocCdb(), (std::vector<uint8_t>{0x43, 0x02, 0, 0, 0, 0, 1, 0x03, 0x24, 0}));
    // The sector address is stored high byte first in bytes 2 to 5 and the sector count in the
    // three bytes 6 to 8. The distinct digits would expose a swapped byte.
    EXPECT_EQ(ReadAudioCdb(kReadCd, 0x01020304, 0x0A0B0C),
              (std::vector<uint8_t>{0xBE, 0, 1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x10, 0, 0}));
    // This command has a four-byte count in bytes 6 to 9, so 24 lands in byte 9, where the other
    // command keeps its 0x10.
    EXPECT_EQ(ReadAudioCdb(kReadCdDa, 0x01020304, 24), (std::vector<uint8_t>{0xD8, 0, 1, 2, 3, 4, 0, 0, 0, 24, 0, 0}));
    // The mask is the alignment minus one: 7 asks for an address divisible by 8, 0xFFF for one
    // divisible by 4096, and 0 for nothing. The size stays the requested 100, whatever is spent on
    // aligning.
    for (uint16_t mask : {0, 1, 3, 7, 0xFFF}) {
        TAlignedBuffer buffer(mask, 100);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) & mask, 0u);
        EXPECT_EQ(buffer.size(), 100u);
    }
}

namespace {

class AspiLibraryTest : public PluginFixture {
protected:
    // The test library's requests so far.
    std::vector<std::string> Requests() {
        std::vector<std::string> lines;
        std::string text = testsupport::ReadFileBytes(log);
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            // Continuing behind the newline means the one that ends the log adds no empty last
            // entry.
            start = end + 1;
        }
        return lines;
    }
    void UseTestAspi(const std::string& topology, const char* library = TEST_ASPI_LIBRARY) {
        ::setenv("TEST_ASPI_TOPOLOGY", topology.c_str(), 1);
        ::setenv("TEST_ASPI_LOG", log.c_str(), 1);
        // The variables are set before the library is chosen, so they are in place whenever it
        // reads them.
        UseAspiLibrary(library);
    }
    // The environment belongs to the whole process, so the variables would otherwise carry over
    // into later cases.
    void TearDown() override {
        ::unsetenv("TEST_ASPI_TOPOLOGY");
        ::unsetenv("TEST_ASPI_LOG");
        PluginFixture::TearDown();
    }

    // dir comes from the base fixture, which is constructed before this member.
    std::string log = (dir / "aspi.log").string();
    TCDDBInfo lookup{"test"};
};

// Lowers the descriptor limit so that no event can be made, until it goes.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        // The system hands out the lowest free number, so all below probe are in use. With 0 to 6
        // open, probe is 7 and the limit becomes 8; the loop then takes 7 and the next open fails.
        int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        rlimit low = saved_;
        low.rlim_cur = static_cast<rlim_t>(probe + 1);
        ::close(probe);
        // Only the soft limit is lowered. The hard one stays as it was, which lets the destructor
        // raise the soft limit again without privileges.
        setrlimit(RLIMIT_NOFILE, &low);
        // Closing probe freed its number again, so the loop fills it and any other number below
        // the limit until open fails.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
    }
    ~NoFreeDescriptors() {
        for (int fd : held_) ::close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> held_;
};

}  // namespace

TEST_F(AspiLibraryTest, WithoutTheLibraryNothingIsSent) {
    // The high byte is the status, 0xE3 for a missing ASPI manager, and the low byte is the
    // adapter count, here 0.
    EXPECT_EQ(GetASPI32SupportInfo(), 0xE300u);
    SRB_ExecSCSICmd srb = ScsiCommand(0, 0, InquiryCdb(), nullptr, 0);
    EXPECT_EQ(SendASPI32Command(&srb), SS_NO_ASPI);
    EXPECT_EQ(srb.SRB_Status, SS_NO_ASPI);
    // ExecuteSRB must hand the error back instead of waiting for a completion that would never
    // come.
    EXPECT_EQ(ExecuteSRB(srb), SS_NO_ASPI);

    // A library that lacks one of the two exports counts as none: not even its support query runs.
    UseTestAspi("0:8:c", TEST_ASPI_PARTIAL_LIBRARY);
    EXPECT_EQ(GetASPI32SupportInfo(), 0xE300u);
    TCFG configuration(lookup);
    EXPECT_EQ(configuration.AspiDeviceCount, 0);
    EXPECT_EQ(configuration.HostAdapterCount, 0);
    EXPECT_TRUE(Requests().empty());

    // The library is looked for beside the program.
    ::unsetenv("SORVEK_ASPI_LIBRARY");
    // After the unload the next query has to look for the library again, now without the variable
    // that named it.
    UnloadASPI();
    EXPECT_EQ(GetASPI32SupportInfo(), 0xE300u);
}

TEST_F(AspiLibraryTest, EnumerationFollowsTheTopology) {
    // Adapter 0: CD drives at 0, 2, 4; adapter 1 fails its inquiry; adapter 2 announces a bad
    // target count, so only 8 of its 9 drives are asked; adapter 3 has 16 targets and fills the
    // list up to 16 devices.
    UseTestAspi("3:16:cdc.c;x;1:7:ccccccccc;0:16:cccccccccccccccc");
    TCFG configuration(lookup);
    EXPECT_EQ(configuration.HostAdapterCount, 4);
    ASSERT_EQ(configuration.AspiDeviceCount, 16);
    // An address is the adapter in the high byte and the target in the low one. Adapter 0 gives 3
    // devices and adapter 2 gives 8, so adapter 3 has room for 5 more and the list ends at 0x0304.
    const std::vector<uint16_t> expected = {0x0000, 0x0002, 0x0004, 0x0200, 0x0201, 0x0202, 0x0203, 0x0204,
                                            0x0205, 0x0206, 0x0207, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(configuration.AspiDevices[i].Address, expected[i]) << i;
    EXPECT_EQ(configuration.AspiDevices[0].Name, "VEND0 DRIVE 0-0");
    EXPECT_EQ(configuration.AspiDevices[10].Name, "VEND2 DRIVE 2-7");
    // The argument is an adapter number, not an index into the devices: the masks 3 and 1 are the
    // first fields of the entries for adapters 0 and 2.
    EXPECT_EQ(configuration.AlignmentMaskOf(0), 3);
    EXPECT_EQ(configuration.AlignmentMaskOf(2), 1);

    const auto requests = Requests();
    auto count = [&](const std::string& prefix) {
        return std::count_if(requests.begin(), requests.end(), [&](const std::string& line) { return line.starts_with(prefix); });
    };
    EXPECT_EQ(count("adapter "), 4);
    // Empty targets are asked too, so adapter 0 gets 16 inquiries although its entry describes
    // only five places.
    EXPECT_EQ(count("inquiry 0 "), 16);
    EXPECT_EQ(count("inquiry 1 "), 0);
    EXPECT_EQ(count("inquiry 2 "), 8);
    // The list is full after the fifth drive of this adapter, yet its remaining targets are still
    // asked.
    EXPECT_EQ(count("inquiry 3 "), 16);
}

TEST_F(AspiLibraryTest, AtMostSeventeenAdaptersAreAsked) {
    std::string topology;
    for (int i = 0; i < 20; ++i) topology += (i ? ";" : "") + std::string("0:8:c");
    UseTestAspi(topology);
    TCFG configuration(lookup);
    // The reported adapter count is kept at 20, although the scan stops after adapter 16. Adapters
    // 0 to 15 supply one drive each and fill the list, and adapter 16 is still asked up to its
    // target 7.
    EXPECT_EQ(configuration.HostAdapterCount, 20);
    EXPECT_EQ(configuration.AspiDeviceCount, 16);
    const auto requests = Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const std::string& l) { return l.starts_with("adapter "); }), 17);
    EXPECT_EQ(requests.back(), "inquiry 16 7");
}

TEST_F(AspiLibraryTest, DrivesTakeTheDevicesInOrder) {
    MapDrives("D=synthetic:100;E=synthetic:200");
    UseTestAspi("0:8:dc");
    TCFG configuration(lookup);
    ASSERT_EQ(configuration.Values.DriveCount, 2);
    const TDrive& d = configuration.Values.Drives[0];
    const TDrive& e = configuration.Values.Drives[1];
    EXPECT_EQ(d.Path, "D:\\");
    EXPECT_EQ(d.Interface, kInterfaceAspi);
    // This is the index in the device list, not the target. The topology has its only CD drive at
    // target 1, and it becomes device 0. Nothing is left for E, which falls back to the Win32
    // interface.
    EXPECT_EQ(d.AspiDevice, 0);
    EXPECT_EQ(e.Path, "E:\\");
    EXPECT_EQ(e.Interface, kInterfaceWin32);
    EXPECT_EQ(e.AspiDevice, kNoAspiDevice);
    for (const TDrive* drive : {&d, &e}) {
        EXPECT_EQ(drive->BufferSize, 24u);
        EXPECT_EQ(drive->CommandStyle, 0);
    }
    EXPECT_EQ(configuration.FindDrive("e:\\Track01.cda"), &e);
    EXPECT_EQ(configuration.FindDrive("cd://d:1"), &d);
    EXPECT_EQ(configuration.FindDrive("F:\\Track01.cda"), nullptr);

    UseAspiLibrary("");
    TCFG withoutAspi(lookup);
    EXPECT_EQ(withoutAspi.Values.Drives[0].Interface, kInterfaceWin32);
    EXPECT_EQ(withoutAspi.Values.TitleFormat, "%1 - %2");
    EXPECT_EQ(withoutAspi.Values.Priority, 1);
    // A configuration holding just its defaults must not count as changed.
    EXPECT_FALSE(withoutAspi.Changed());
}

TEST_F(AspiLibraryTest, ExecuteWaitsForTheEventOrPolls) {
    const std::string cue = MakeDisc("disc", "75f");
    MapDrives("D=" + cue + "?delay=150");
    UseRealAspi();
    ASSERT_EQ(AspiStatusOf(GetASPI32SupportInfo()), SS_COMP);
    for (bool withEvent : {true, false}) {
        TAlignedBuffer toc(3, kTocLength);
        SRB_ExecSCSICmd srb = ScsiCommand(0, 0, ReadTocCdb(), toc.data(), kTocLength);
        const auto start = Clock::now();
        uint8_t status;
        if (withEvent) {
            status = ExecuteSRB(srb);
        } else {
            // Without a free descriptor no event can be made, so ExecuteSRB has to poll the
            // status. The object lives only in this block, so the limit is back to normal before
            // the checks below.
            NoFreeDescriptors full;
            status = ExecuteSRB(srb);
        }
        // The drive delays its answer by 150 ms; the 10 ms less allow for timer inaccuracy. A
        // shorter time would mean ExecuteSRB returned before the command was done.
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(140)) << withEvent;
        EXPECT_EQ(status, SS_COMP) << withEvent;
        EXPECT_EQ(srb.SRB_Status, SS_COMP);
        // The flag in the request shows which way was taken, so a silent fall-back to polling in
        // the first round would be noticed.
        EXPECT_EQ(bool(srb.SRB_Flags & SRB_EVENT_NOTIFY), withEvent);
        EXPECT_EQ(toc.data()[3], 1);  // the last track
    }
}
