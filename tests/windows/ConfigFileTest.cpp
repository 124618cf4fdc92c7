/*
 * Checks how the configuration record is loaded, recovered and saved, and that the data folders
 * get made. Load returns the record on disk if it is good; otherwise it sets a bad file aside
 * under .bad and puts the default file in its place, or answers the built-in record when there is
 * no good default. A loader recovers only once: after that a bad file is left alone and the
 * built-in record is the answer.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileSystem.h"
#include "tests/support/TestSupport.h"
#include "windows/ConfigFile.h"
#include "windows/DataFolders.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Each test gets its own folder and loader. The saved and fallback records have different volumes,
// so the record that comes back shows where it came from. dir is declared first because the paths
// and the loader are initialised from it.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "SvSysFile");
        SetCaseInsensitiveRoot(dir.path());
        saved.Volume = 321;
        saved.LibraryTag = "LB2";
        fallback.Volume = 999;
    }
    void TearDown() override {
        // The hook and the root are set through free functions, not on the fixture, and would
        // otherwise carry over into the next test.
        SetReplaceFaultHook(nullptr);
        SetCaseInsensitiveRoot({});
    }

    void WriteDefault() { WriteFileBytes(defaultFile, EncodeConfigRecord(fallback)); }

    TempDir dir;
    std::filesystem::path file = dir / "SvSysFile" / "Conf.scf";
    std::filesystem::path badFile = dir / "SvSysFile" / "Conf.scf.bad";
    std::filesystem::path defaultFile = dir / "SvSysFile" / "DefaultConf.scf";
    TConfigRecord saved = DefaultConfigRecord();
    TConfigRecord fallback = DefaultConfigRecord();
    TConfigLoader loader{dir.path()};
};

}  // namespace

TEST_F(ConfigFileTest, GoodRecordIsRead) {
    WriteConfigRecord(file, saved);
    WriteDefault();
    const TLoadedConfig loaded = loader.Load("conf.scf");  // names are found without regard to case
    EXPECT_EQ(loaded.Source, TConfigSource::Record);
    EXPECT_EQ(loaded.Record, saved);
    EXPECT_FALSE(loader.RecoveryUsed());
    EXPECT_FALSE(std::filesystem::exists(badFile));
}

TEST_F(ConfigFileTest, BadRecordIsKeptAndReplacedOnce) {
    const std::string shortRecord = EncodeConfigRecord(saved).substr(0, kConfigRecordSize - 1);
    WriteFileBytes(file, shortRecord);
    WriteDefault();
    TLoadedConfig loaded = loader.Load(kConfigFileName);
    EXPECT_EQ(loaded.Source, TConfigSource::Recovered);
    EXPECT_EQ(loaded.Record, fallback);
    EXPECT_EQ(ReadFileBytes(badFile), shortRecord);
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(defaultFile));

    // A second bad record in the same run is not recovered again: the defaults in memory.
    WriteFileBytes(file, "bad");
    loaded = loader.Load(kConfigFileName);
    EXPECT_EQ(loaded.Source, TConfigSource::BuiltInDefaults);
    EXPECT_EQ(loaded.Record, DefaultConfigRecord());
    EXPECT_EQ(ReadFileBytes(file), "bad");
    EXPECT_EQ(ReadFileBytes(badFile), shortRecord);
}

TEST_F(ConfigFileTest, MissingRecordIsRecovered) {
    WriteDefault();
    const TLoadedConfig loaded = loader.Load(kConfigFileName);
    EXPECT_EQ(loaded.Source, TConfigSource::Recovered);
    EXPECT_EQ(loaded.Record, fallback);
    EXPECT_EQ(ReadConfigRecord(file), fallback);
    // There was nothing to set aside, so no .bad file appears.
    EXPECT_FALSE(std::filesystem::exists(badFile));
}

TEST_F(ConfigFileTest, WithoutAGoodDefaultTheBuiltInRecord) {
    for (bool defaultPresent : {false, true}) {
        // Each pass takes a new loader, since one loader recovers at most once. The default file
        // stays once written, so the pass without it comes first.
        TConfigLoader fresh(dir.path());
        WriteFileBytes(file, "");
        // This default has the right length, so its content is what must be refused.
        if (defaultPresent) WriteFileBytes(defaultFile, std::string(kConfigRecordSize, '\xFF'));
        const TLoadedConfig loaded = fresh.Load(kConfigFileName);
        EXPECT_EQ(loaded.Source, TConfigSource::BuiltInDefaults);
        EXPECT_EQ(loaded.Record, DefaultConfigRecord());
        EXPECT_TRUE(std::filesystem::exists(badFile));
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(ConfigFileTest, FailedWriteKeepsTheOldRecord) {
    WriteConfigRecord(file, saved);
    // The hook answers an error number to make a step fail and 0 to let it go on. A write that
    // fails as on a full disk must leave the old record readable.
    SetReplaceFaultHook([](TReplaceStep step, const std::filesystem::path&) {
        return step == TReplaceStep::Write ? ENOSPC : 0;
    });
    TConfigRecord changed = saved;
    changed.Volume = 1;
    EXPECT_THROW(WriteConfigRecord(file, changed), EInOutError);
    EXPECT_EQ(ReadConfigRecord(file), saved);
    EXPECT_THROW(WriteConfigRecord(dir / "missing" / "Conf.scf", changed), EInOutError);
}

TEST(DefaultConfigFile, WrittenAtBuildTimeFromTheDefaultRecord) {
    const auto file = testsupport::BinaryDir() / "windows" / kDefaultConfigFileName;
    EXPECT_EQ(ReadFileBytes(file), EncodeConfigRecord(DefaultConfigRecord()));
}

TEST(DataFolders, MissingFoldersAreCreated) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Library" / "LB2");
    EXPECT_TRUE(CreateDataFolders(dir.path()));
    for (std::string_view folder : kDataFolders) EXPECT_TRUE(std::filesystem::is_directory(dir / folder)) << folder;

    TempDir other;
    WriteFileBytes(other / "PlayLists", "a file in the way");
    // The file in the way makes the result false, but SvSysFile must still be created.
    EXPECT_FALSE(CreateDataFolders(other.path()));
    EXPECT_TRUE(std::filesystem::is_directory(other / "SvSysFile"));
}
