/*
 * Plays tracks of simulated CD drives through the plug-in's decoder and checks the audio, the
 * reads sent to the drive and the messages shown, for both the Win32 and the ASPI interface. A
 * test maps drive D: to an image with optional faults, makes a plug-in for one interface, opens a
 * track by name and pulls data until the decoder answers zero or less. The drive logs its reads in
 * a counters file, which shows block sizes, retries and what was not read again. Messages and host
 * commands gather in the fixture, so tests that loop over failures clear the messages before each
 * case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/cdrom/DriveFaults.h"
#include "platform/cdrom/SyntheticDrive.h"
#include "plugin/CDASPI.h"
#include "tests/plugin/PluginFixture.h"

namespace {

// D: holds tracks of 10, 100, 40 (data) and 200 frames at LBAs 0, 10, 110 and 150.
class DecoderTest : public PluginFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the disc and the counters are placed in the directory
        // it provides.
        PluginFixture::SetUp();
        cue = MakeDisc("disc", "10f 100f d40f 200f");
        // The raw bytes of the image are what FramesOf() cuts the expected audio from.
        bin = testsupport::ReadFileBytes(dir / "disc.bin");
        counters = (dir / "counters").string();
        Map();
    }

    // Options are joined to the counters with "&": "ioerr=4" gives
    // "D=<cue>?counters=<path>&ioerr=4". Calling this again replaces the drive, even while a
    // plug-in exists, which lets a test bring in a fault halfway.
    void Map(const std::string& options = "") {
        MapDrives("D=" + cue + "?counters=" + counters + (options.empty() ? "" : "&" + options));
    }

    // A plug-in whose D: uses the interface: Win32 without the ASPI library, ASPI with it. It
    // starts from the defaults, not from what the one before saved.
    TPluginPtr PluginFor(uint8_t interface) {
        // A released plug-in writes changed settings to this file. Left in place, they would
        // choose the interface or buffer size of the next one.
        std::filesystem::remove(hostIni);
        if (interface == kInterfaceAspi) UseRealAspi();
        else UseAspiLibrary("");
        TPluginPtr plugin = MakePlugin();
        // The interface is not set here but follows from whether ASPI is available, so this check
        // guards the tests that rely on it.
        EXPECT_EQ(plugin->Configuration().Values.Drives[0].Interface, interface);
        return plugin;
    }

    // A refused track gives a null pointer, which tests check as a bool. Otherwise the returned
    // pointer owns the decoder.
    TDecoderPtr Open(TTarnwellPlugin& plugin, const std::string& name) {
        return TDecoderPtr(plugin.Entries()->OpenFile(&plugin, name.c_str()));
    }

    // The sizes GetData answers until the end or an error.
    std::vector<int32_t> AnswerSizes(TInputDecoder* decoder) {
        std::vector<int32_t> sizes;
        for (;;) {
            void* data = nullptr;
            // The final answer is kept in the list too, so a track that ends properly shows a
            // closing 0 and a failed one a negative number.
            sizes.push_back(decoder->Entries()->GetData(decoder, &data));
            if (sizes.back() <= 0) return sizes;
        }
    }

    std::string cue, bin, counters;
};

const uint8_t kInterfaces[] = {kInterfaceWin32, kInterfaceAspi};

}  // namespace

TEST_F(DecoderTest, TracksReadAsOnTheDisc) {
    for (uint8_t interface : kInterfaces) {
        // Both command styles have to give the same audio on either interface.
        for (uint8_t style : {0, 1}) {
            TPluginPtr plugin = PluginFor(interface);
            plugin->Configuration().Values.Drives[0].CommandStyle = style;
            for (auto [name, lba, frames] : {std::tuple{"D:\\Track01.cda", 0, 10}, {"D:\\Track02.cda", 10, 100},
                                             {"cd://d:4", 150, 200}}) {
                if (interface == kInterfaceWin32 && name[0] == 'c') name = "D:\\Track04.cda";
                TDecoderPtr decoder = Open(*plugin, name);
                ASSERT_TRUE(decoder) << name << " " << int(interface);
                // Compared with == inside EXPECT_TRUE so that a mismatch does not print hundreds
                // of kilobytes of audio.
                EXPECT_TRUE(ReadAll(decoder.get()) == FramesOf(bin, lba, frames)) << name << " " << int(interface);
                EXPECT_EQ(lastAnswer, 0);
            }
        }
    }
    EXPECT_TRUE(errors.empty());
    // Reaching the end of a track sends the host nothing; only a failure while playing does.
    EXPECT_TRUE(HostCommands().empty());
}

TEST_F(DecoderTest, PiecesOfTwoSectors) {
    for (uint8_t interface : kInterfaces) {
        TPluginPtr plugin = PluginFor(interface);
        TDecoderPtr ten = Open(*plugin, "D:\\Track01.cda");
        ASSERT_TRUE(ten);
        // A piece is two sectors of 2352 bytes, 4704 together, so ten frames come in five pieces
        // before the 0 of the end.
        EXPECT_EQ(AnswerSizes(ten.get()), (std::vector<int32_t>{4704, 4704, 4704, 4704, 4704, 0}));
        // An odd buffer size hands out its last sector alone.
        plugin->Configuration().Values.Drives[0].BufferSize = 5;
        // Opened anew after the change. Blocks of five sectors are handed out as 2 + 2 + 1, twice
        // for the ten frames, since a piece does not reach across two blocks.
        TDecoderPtr odd = Open(*plugin, "D:\\Track01.cda");
        ASSERT_TRUE(odd);
        EXPECT_EQ(AnswerSizes(odd.get()), (std::vector<int32_t>{4704, 4704, 2352, 4704, 4704, 2352, 0}));
    }
}

TEST_F(DecoderTest, BlocksOfTheBufferSize) {
    for (uint8_t interface : kInterfaces) {
        ::unlink(counters.c_str());
        TPluginPtr plugin = PluginFor(interface);
        TDecoderPtr decoder = Open(*plugin, "D:\\Track02.cda");
        ASSERT_TRUE(decoder);
        ReadAll(decoder.get());
        const auto reads = ReadDriveCounters(counters).rawReads;
        // The read test, then blocks of 24 sectors.
        const std::vector<std::pair<int32_t, uint32_t>> expected = {{10, 24}, {10, 24}, {34, 24}, {58, 24}, {82, 24}, {106, 4}};
        // The track has 100 frames from LBA 10: four blocks of 24 make 96, and the last one takes
        // the 4 left at LBA 106. LBA 10 appears twice because the read test uses the first block
        // of the track.
        EXPECT_EQ(reads, expected) << int(interface);

        // A second track of the same disc reads neither the TOC nor a test block.
        const int tocReads = ReadDriveCounters(counters).toc;
        TDecoderPtr again = Open(*plugin, "D:\\Track04.cda");
        ASSERT_TRUE(again);
        EXPECT_EQ(ReadDriveCounters(counters).toc, tocReads);
        // Opening alone reads no audio, so an unchanged count means that the read test was not
        // repeated.
        EXPECT_EQ(ReadDriveCounters(counters).rawReads.size(), expected.size());

        // A buffer size out of range counts as 24, which has passed its test on this drive.
        plugin->Configuration().Values.Drives[0].BufferSize = 500;
        TDecoderPtr odd = Open(*plugin, "D:\\Track01.cda");
        ASSERT_TRUE(odd);
        // Had 500 been taken as a new size, opening would have sent another test read.
        EXPECT_EQ(ReadDriveCounters(counters).rawReads.size(), expected.size());
    }
}

TEST_F(DecoderTest, SeekTable) {
    // The second track starts at LBA 1000 and has 6000 frames, which is 80 seconds at 75 frames a
    // second.
    MapDrives("D=synthetic:1000,6000?counters=" + counters);
    TPluginPtr plugin = PluginFor(kInterfaceWin32);
    TDecoderPtr decoder = Open(*plugin, "D:\\Track02.cda");
    ASSERT_TRUE(decoder);
    const struct {
        // Times are rounded down to a frame: 61234 ms is 4592.55 frames, so LBA 1000 + 4592 =
        // 5592, and 1333 ms is 99.975 frames, so 1099. At 80000 ms the frame would be 6000, one
        // past the last.
        uint32_t ms;
        int32_t lba;  // -1: the end
    } cases[] = {
        {61234, 5592}, {0, 1000}, {999, 1074}, {1000, 1075}, {1333, 1099}, {79999, 6999}, {80000, -1}, {4294967295u, -1},
    };
    for (const auto& c : cases) {
        // Seek answers the time it was asked for, even when that lies beyond the end; only the
        // next GetData tells that the track is over.
        EXPECT_EQ(decoder->Entries()->Seek(decoder.get(), c.ms), c.ms);
        void* data = nullptr;
        const int32_t answer = decoder->Entries()->GetData(decoder.get(), &data);
        if (c.lba < 0) {
            EXPECT_EQ(answer, 0) << c.ms;
            continue;
        }
        ASSERT_GT(answer, 0) << c.ms;
        uint8_t frame[2352];
        // The content of a synthetic frame follows from its LBA, so comparing one frame proves the
        // position.
        SyntheticFrame(c.lba, frame);
        EXPECT_EQ(std::memcmp(data, frame, 2352), 0) << c.ms;
        // The block read after a seek starts at the wanted frame itself and is not aligned to the
        // buffer size.
        EXPECT_EQ(ReadDriveCounters(counters).rawReads.back().first, c.lba) << c.ms;
    }
}

TEST_F(DecoderTest, TracksRefusedWithoutAMessage) {
    for (uint8_t interface : kInterfaces) {
        TPluginPtr plugin = PluginFor(interface);
        // In order: a data track, a track past the four on the disc, a name without a number, and
        // a number too high.
        for (const char* name : {"D:\\Track03.cda", "D:\\Track05.cda", "D:\\Track.cda", "D:\\Track100.cda"})
            EXPECT_FALSE(Open(*plugin, name)) << name;
        // A "cd://" name is no device path for the Win32 interface; ASPI plays it.
        EXPECT_EQ(bool(Open(*plugin, "cd://d:1")), interface == kInterfaceAspi);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DecoderTest, OpeningFailuresAreShown) {
    const struct {
        const char* options;
        uint8_t interface;
        const char* name;
        const char* error;
    } cases[] = {
        {"", kInterfaceWin32, "E:\\Track01.cda", "Drive you try to play track from not CD-ROM."},
        {"nomedia=1", kInterfaceWin32, "D:\\Track01.cda", "Win32 error:0x15 (The device is not ready)."},
        {"noraw=1", kInterfaceWin32, "D:\\Track01.cda", "Your device or driver does not support Win32 RAW_READ command."},
        {"ioerr=1", kInterfaceWin32, "D:\\Track01.cda",
         "Win32 error:0x45D (The request could not be performed because of an I/O device error)."},
        {"maxlen=8", kInterfaceWin32, "D:\\Track01.cda", "Win32 error:0x57 (The parameter is incorrect)."},
        {"nomedia=1", kInterfaceAspi, "D:\\Track01.cda",
         "ASPI error:0x4 (SRB completed with error)\r\nSense key:0x2 (Not ready) Sense code:0x3A 0x0 (Medium not present)."},
        {"noraw=1", kInterfaceAspi, "D:\\Track01.cda",
         "Your device or driver does not support ASPI RAW_READ command.\r\n"
         "Sense key:0x5 (Illegal request) Sense code:0x20 0x0 (Invalid command operation code)."},
        {"ioerr=1", kInterfaceAspi, "D:\\Track01.cda",
         "ASPI error:0x4 (SRB completed with error)\r\nSense key:0x3 (Medium error) Sense code:0x11 0x0 (Unrecovered read error)."},
        {"maxlen=8", kInterfaceAspi, "D:\\Track01.cda", "ASPI error:0xE6 (Buffer size too big to handle)\r\n"
         "Sense key:0x0 (No sense) Sense code:0x0 0x0 (No additional sense information)."},
    };
    for (const auto& c : cases) {
        // The fault has to be in place before the track is opened, because the TOC read and the
        // read test happen while opening.
        Map(c.options);
        TPluginPtr plugin = PluginFor(c.interface);
        errors.clear();
        EXPECT_FALSE(Open(*plugin, c.name)) << c.options;
        // Comparing the whole list also proves that a failure is shown once, not once for each
        // layer it passes through.
        EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.options << " " << int(c.interface);
    }
}

TEST_F(DecoderTest, ASheetThatCannotBeReadIsNamedWithItsLineAndWhy) {
    const std::string broken = (dir / "broken.cue").string();
    // Track 03 directly after track 01 breaks the numbering on the fourth line of the sheet, the
    // line the message has to name.
    testsupport::WriteFileBytes(broken, "FILE \"disc.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                                        "  TRACK 03 AUDIO\r\n    INDEX 01 00:00:05\r\n");
    MapDrives("D=" + broken);
    // The reason follows the interface's usual "not ready" text on a line of its own, and is the
    // same for both interfaces.
    const std::string why = "\r\n" + broken + ": line 4: tracks must be numbered 1, 2, ....";
    const std::pair<uint8_t, std::string> cases[] = {
        {kInterfaceWin32, "Win32 error:0x15 (The device is not ready)." + why},
        {kInterfaceAspi,
         "ASPI error:0x4 (SRB completed with error)\r\nSense key:0x2 (Not ready) Sense code:0x3A 0x0 (Medium not present)." + why},
    };
    for (const auto& [interface, error] : cases) {
        TPluginPtr plugin = PluginFor(interface);
        errors.clear();
        EXPECT_FALSE(Open(*plugin, "D:\\Track01.cda"));
        EXPECT_EQ(errors, std::vector<std::string>{error}) << int(interface);
    }
}

TEST_F(DecoderTest, DeviceAndAspiSetUpFailures) {
    // The device does not exist, so opening the drive itself fails, before any command is sent.
    MapDrives("D=/dev/no-such-cd-drive");
    TPluginPtr win32 = PluginFor(kInterfaceWin32);
    EXPECT_FALSE(Open(*win32, "D:\\Track01.cda"));

    Map();
    TPluginPtr aspi = PluginFor(kInterfaceAspi);
    aspi->Configuration().Values.Drives[0].AspiDevice = 1;  // past the one device found
    EXPECT_FALSE(Open(*aspi, "D:\\Track01.cda"));
    // Back to the valid device, so that the missing library is the only cause of the next failure.
    aspi->Configuration().Values.Drives[0].AspiDevice = 0;
    // The library is taken away after the plug-in was made, so its drive is still set to ASPI and
    // the failure comes from opening the track.
    UseAspiLibrary("");
    EXPECT_FALSE(Open(*aspi, "D:\\Track01.cda"));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Unable to open device. Probably your system does not support Win32 driver calls.",
                          "No ASPI device found.", "ASPI failed to init."}));
}

TEST_F(DecoderTest, DiscRemovedWhilePlaying) {
    for (uint8_t interface : kInterfaces) {
        // The drive answers two audio reads, then reports that it is not ready.
        Map("notready_after=2");
        TPluginPtr plugin = PluginFor(interface);
        TDecoderPtr decoder = Open(*plugin, "D:\\Track02.cda");
        ASSERT_TRUE(decoder);
        // The read test and the first block come; the second block finds no disc.
        EXPECT_TRUE(ReadAll(decoder.get()) == FramesOf(bin, 10, 24));
        // The 24 frames already read are still played in full before the error is answered.
        EXPECT_EQ(lastAnswer, -1);
        EXPECT_TRUE(errors.empty()) << errors.front();
        // A removed disc shows no message, unlike other read errors, but the host gets the same
        // single command.
        EXPECT_EQ(HostCommands(), std::vector<WPARAM>{13});
    }
}

TEST_F(DecoderTest, ReadsAreTriedFiveTimes) {
    const struct {
        uint8_t interface;
        const char* fault;
        // Counts how often the first block was asked for. With "ioerr=4" the fifth attempt
        // succeeds and the track plays; with "ioerr=5" all five fail. On ASPI an aborted command
        // is tried again, while a medium error is given up after one attempt.
        size_t attempts;
        const char* error;  // none: the track plays
    } cases[] = {
        {kInterfaceWin32, "ioerr=4", 5, nullptr},
        {kInterfaceWin32, "ioerr=5", 5,
         "Win32 error:0x45D (The request could not be performed because of an I/O device error)."},
        {kInterfaceAspi, "abort=4", 5, nullptr},
        {kInterfaceAspi, "abort=5", 5,
         "ASPI error:0x4 (SRB completed with error)\r\nSense key:0xB (Aborted command) Sense code:0x0 0x0 (No additional sense information)."},
        {kInterfaceAspi, "ioerr=1", 1,
         "ASPI error:0x4 (SRB completed with error)\r\nSense key:0x3 (Medium error) Sense code:0x11 0x0 (Unrecovered read error)."},
        // A request that takes too long fails once, without reaching the disc.
        {kInterfaceAspi, "delay=80&timeout=20", 0,
         "ASPI error:0x4 (SRB completed with error)\r\nSense key:0x0 (No sense) Sense code:0x0 0x0 (No additional sense information)."},
    };
    for (const auto& c : cases) {
        // The read test passes on a sound drive first, so the faults meet the playing decoder.
        Map();
        TPluginPtr plugin = PluginFor(c.interface);
        // This decoder is released at once; it is opened only to have the read test passed and
        // remembered for the drive.
        ASSERT_TRUE(Open(*plugin, "D:\\Track02.cda"));
        ::unlink(counters.c_str());
        Map(c.fault);
        // Opening sends no test read this time. One would use up a fault and add to the count of
        // attempts below.
        TDecoderPtr decoder = Open(*plugin, "D:\\Track02.cda");
        ASSERT_TRUE(decoder) << c.fault;
        errors.clear();
        const std::string bytes = ReadAll(decoder.get());
        if (!c.error) {
            EXPECT_TRUE(bytes == FramesOf(bin, 10, 100)) << c.fault;
            EXPECT_TRUE(errors.empty()) << c.fault;
            EXPECT_TRUE(HostCommands().empty()) << c.fault;
        } else {
            EXPECT_EQ(lastAnswer, -1) << c.fault;
            EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.fault;
            // However many attempts were made, the host is told once.
            EXPECT_EQ(HostCommands(), std::vector<WPARAM>{13}) << c.fault;
        }
        const auto reads = ReadDriveCounters(counters).rawReads;
        // Only reads of the first block, 24 sectors at LBA 10, are counted. The counters file was
        // removed after the read test, so that one is not among them.
        EXPECT_EQ(size_t(std::count(reads.begin(), reads.end(), std::pair<int32_t, uint32_t>{10, 24})), c.attempts)
            << c.fault;
    }
}

TEST_F(DecoderTest, AspiReadsCompleteThroughTheEvent) {
    // Each request is held back for a while but has no timeout set, so the decoder has to wait for
    // its completion. The 200 frames take nine blocks, eight of 24 and one of 8.
    Map("delay=30");
    TPluginPtr plugin = PluginFor(kInterfaceAspi);
    TDecoderPtr decoder = Open(*plugin, "D:\\Track04.cda");
    ASSERT_TRUE(decoder);
    // Data handed out before its request completed would show up here as wrong bytes.
    EXPECT_TRUE(ReadAll(decoder.get()) == FramesOf(bin, 150, 200));
    EXPECT_EQ(lastAnswer, 0);
}
