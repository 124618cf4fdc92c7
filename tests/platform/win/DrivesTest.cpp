/*
 * Checks how drive letters are given to CD sources and mounted file systems, and how the
 * Windows-style drive calls answer for them. The parsing and selection tests work on literal text
 * and passed-in predicates, so they do not depend on the machine. The others read the real mounts
 * or the CD map in SORVEK_CDROM, and go through a volume provider and a folder resolver that
 * outlive a test, which is why a fixture sets up and clears them. Tests that loop over real drives
 * check nothing where there are none.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/win/Drives.h"
#include "platform/win/FileSystem.h"
#include "platform/win/LastError.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(CdDriveMap, ParsesLettersKindsAndOptions) {
    // The entries are out of order and partly malformed on purpose. The result is sorted by
    // letter, f counts as F, and blanks are dropped. The first D wins over the later /dev/sr1, and
    // the entries without a value, without a letter, or with a digit for a letter vanish, which
    // leaves D, E, F and G.
    auto drives = ParseCdDriveMap(
        " f=/discs/data ; D=/dev/sr0;E:=/discs/a.CUE?ioerr=3&counters=/tmp/c;G=synthetic:10,d5;"
        "bad;H=;1=/x;D=/dev/sr1;=/y");
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].letter, 'D');
    EXPECT_EQ(drives[0].source, "/dev/sr0");
    EXPECT_EQ(drives[0].kind, TCdSourceKind::Device);
    EXPECT_EQ(drives[1].letter, 'E');
    EXPECT_EQ(drives[1].source, "/discs/a.CUE");
    EXPECT_EQ(drives[1].options, "ioerr=3&counters=/tmp/c");
    EXPECT_EQ(drives[1].kind, TCdSourceKind::Image);
    // The source stops at the question mark and the options start after it, while text keeps the
    // entry whole.
    EXPECT_EQ(drives[1].text, "/discs/a.CUE?ioerr=3&counters=/tmp/c");
    EXPECT_EQ(drives[2].letter, 'F');
    EXPECT_EQ(drives[2].kind, TCdSourceKind::Folder);
    EXPECT_EQ(drives[3].kind, TCdSourceKind::Synthetic);
    EXPECT_TRUE(ParseCdDriveMap("").empty());
}

TEST(FixedDrives, LocalBlockFileSystemsWithoutNestedRoots) {
    const std::string mounts =
        "overlay / overlay rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/vda /data ext4 rw 0 0\n"
        "/dev/vda /etc/hosts ext4 rw 0 0\n"           // a file bound over a file
        "/dev/vdb /data/more xfs rw 0 0\n"            // nested in /data
        "/dev/loop0 /snap/core squashfs ro 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "/dev/sdb1 /media/My\\040Disk vfat rw 0 0\n"
        "/dev/sdc1 /srv ext4 rw 0 0\n"
        "/dev/sdd1 /srv btrfs rw 0 0\n"               // mounted over the one before
        "server:/music /net nfs rw 0 0\n"
        "/dev/fuse /home/u/.gvfs fuse.gvfsd-fuse rw 0 0\n"
        "short line\n";
    // Passed in so that no real device is looked at. It also accepts the loop, sr0 and /dev/fuse
    // lines, so those have to be dropped for some other reason.
    auto isBlock = [](const std::string& source) { return source.rfind("/dev/", 0) == 0; };
    auto isFolder = [](const fs::path& p) { return p != "/etc/hosts"; };
    // Bit 0 is A, so D is bit 3. Fixed drives start at C and step over the taken letter: C, E, F.
    const uint32_t cdLetters = 1u << ('D' - 'A');
    auto drives = SelectFixedDrives(ParseMounts(mounts), cdLetters, isBlock, isFolder);
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].root, "/data");
    EXPECT_EQ(drives[1].letter, 'E');
    // Mount tables write a blank as the octal escape \040, which has to be decoded.
    EXPECT_EQ(drives[1].root, "/media/My Disk");
    EXPECT_EQ(drives[1].fileSystem, "vfat");
    EXPECT_EQ(drives[2].letter, 'F');
    EXPECT_EQ(drives[2].root, "/srv");
    // Of two mounts on the same folder the later one hides the earlier, so /srv is listed once, as
    // btrfs.
    EXPECT_EQ(drives[2].fileSystem, "btrfs");

    // A root file system on a block device holds every other mount.
    auto rooted = SelectFixedDrives(ParseMounts("/dev/vda / ext4 rw 0 0\n/dev/vdb /home ext4 rw 0 0\n"), 0,
                                    isBlock, [](const fs::path&) { return true; });
    // /home lies below / and therefore gets no letter of its own.
    ASSERT_EQ(rooted.size(), 1u);
    EXPECT_EQ(rooted[0].root, "/");
}

// Maps D to a real folder and E to a cue sheet that is named but not written. The environment and
// the two hooks belong to the process, so TearDown clears them for the next test.
class DriveMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "data" / "Sub");
        WriteFileBytes(dir / "data" / "Sub" / "Song.mp3", "x");
        setenv("SORVEK_CDROM", ("D=" + (dir / "data").string() + ";E=" + (dir / "disc.cue").string()).c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SORVEK_CDROM");
        SetCdVolumeProvider(nullptr);
        SetDriveFolderResolver(nullptr);
    }
    TempDir dir;
};

TEST_F(DriveMapTest, CdLettersAreListedBesideTheFixedDrives) {
    const DWORD mask = GetLogicalDrives();
    EXPECT_TRUE(mask & (1u << ('D' - 'A')));
    EXPECT_TRUE(mask & (1u << ('E' - 'A')));
    std::set<char> fixed;
    for (const auto& drive : FixedDrives()) fixed.insert(drive.letter);
    // A letter taken by a CD source must not be given to a fixed drive as well.
    EXPECT_EQ(fixed.count('D') + fixed.count('E'), 0u);

    char buffer[128];
    DWORD length = GetLogicalDriveStrings(sizeof buffer, buffer);
    std::string roots(buffer, length);
    // The roots are separated by null characters, so the length is given: "D:\" and "E:\" with a
    // null after each make 8. Without it the text would end at the first null.
    EXPECT_NE(roots.find(std::string("D:\\\0E:\\\0", 8)), std::string::npos);
    EXPECT_EQ(buffer[length], '\0');
    // The returned length leaves out the final null, but the size asked for when the buffer is too
    // small includes it.
    EXPECT_EQ(GetLogicalDriveStrings(2, buffer), length + 1);

    EXPECT_EQ(GetDriveType("D:\\"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveType("e:"), DRIVE_CDROM);
    for (const auto& drive : FixedDrives()) EXPECT_EQ(GetDriveType((std::string(1, drive.letter) + ":\\").c_str()), DRIVE_FIXED);
    // A root is a letter and a colon with at most a backslash after it. The cast gives the list
    // one element type; a bare nullptr would not compile here.
    for (const char* none : {"Y:\\", "D:\\x", "D", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(GetDriveType(none), DRIVE_NO_ROOT_DIR);
}

TEST_F(DriveMapTest, FolderDrivePathsOpenBelowTheFolder) {
    InstallDriveMap();
    // The folder on disk is Sub and the file Song.mp3: names are matched without regard to case,
    // and the result has the real spelling.
    EXPECT_EQ(ResolvePath("D:\\sub\\SONG.MP3"), dir / "data" / "Sub" / "Song.mp3");
    EXPECT_EQ(ResolvePath("d:\\"), dir / "data");
    EXPECT_TRUE(FileExists("D:\\Sub\\Song.mp3"));
    // An image has no files; an unknown letter stays as it is.
    EXPECT_EQ(ResolvePath("E:\\Track01.cda"), fs::path("E:\\Track01.cda"));
    EXPECT_EQ(ResolvePath("Y:\\a"), fs::path("Y:\\a"));
    // Whether C exists depends on the machine, so it is checked only if present.
    if (auto root = DriveFolder('C')) {
        EXPECT_TRUE(fs::is_directory(*root));
    }
}

TEST_F(DriveMapTest, CdVolumesComeFromTheProvider) {
    DWORD serial = 0;
    // Cleared first, so the error seen below must come from the call.
    SetLastError(0);
    EXPECT_FALSE(GetVolumeInformation("D:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);

    // The provider speaks for E alone. By returning false for D without touching error, it lets
    // the preset ERROR_NOT_READY through, as the later check on D shows.
    SetCdVolumeProvider([](const TCdDriveDescription& drive, TVolumeInformation& volume, DWORD& error) {
        if (drive.letter != 'E') return false;  // error stays ERROR_NOT_READY
        volume = {"Audio CD", 0x1234ABCD, 221, FILE_READ_ONLY_VOLUME, "CDFS"};
        return true;
    });
    char name[16], fileSystem[16];
    DWORD length = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformation("E:\\", name, sizeof name, &serial, &length, &flags, fileSystem, sizeof fileSystem));
    EXPECT_STREQ(name, "Audio CD");
    EXPECT_EQ(serial, 0x1234ABCDu);
    EXPECT_EQ(length, 221u);
    EXPECT_EQ(flags, FILE_READ_ONLY_VOLUME);
    EXPECT_STREQ(fileSystem, "CDFS");
    // "Audio CD" needs 9 bytes with its null, so a buffer of 4 makes the call fail instead of
    // giving a cut name.
    EXPECT_FALSE(GetVolumeInformation("E:\\", name, 4, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
    EXPECT_FALSE(GetVolumeInformation("D:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    // Three failures are told apart: a CD letter with no disc is not ready, a letter without a
    // drive is a path not found, and text that is no root is an invalid name.
    EXPECT_FALSE(GetVolumeInformation("Y:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(GetVolumeInformation("nonsense", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(DriveMapTest, FixedDrivesAnswerTheirFileSystem) {
    for (const auto& drive : FixedDrives()) {
        char fileSystem[32];
        const std::string root = std::string(1, drive.letter) + ":\\";
        // Null pointers stand for the answers that the caller does not want, and must not make the
        // call fail.
        ASSERT_TRUE(GetVolumeInformation(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem, sizeof fileSystem));
        EXPECT_FALSE(std::string(fileSystem).empty());
    }
}

TEST(DefaultCdDriveMap, EachScsiCdDeviceFromD) {
    unsetenv("SORVEK_CDROM");
    // Letters must rise from D without a gap, in the order the devices are listed.
    char expected = 'D';
    for (const auto& drive : CdDriveMap()) {
        EXPECT_EQ(drive.letter, expected++);
        EXPECT_EQ(drive.source.rfind("/dev/sr", 0), 0u);
        EXPECT_EQ(drive.kind, TCdSourceKind::Device);
    }
}
