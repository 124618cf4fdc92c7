// The player's saved state: the configuration record applied to the windows at start-up and
// written back from them, the equalizer file, the playlists at start, and every exit path.
#include "tests/windows/PlayerWindowsFixture.h"

#include <cerrno>
#include <new>

#include "platform/vcl/Dialogs.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/TextFile.h"
#include "tests/windows/ConfigFixtures.h"
#include "windows/ConfigFile.h"
#include "windows/Configuration.h"
#include "windows/Eq.h"
#include "windows/CopyringFiles.h"
#include "windows/EqFile.h"
#include "windows/PlaylistFiles.h"
#include "windows/ShareEdits.h"
#include "windows/Sorvek_Preferences.h"

using namespace configtest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// A player started over the files a test puts into its start folder first.
class SavedStateTest : public PlayerWindowsTest {
protected:
    void PrepareStartFolder() override {
        for (const auto& [name, bytes] : Files()) WriteFileBytes(start / name, bytes);
    }
    virtual std::vector<std::pair<std::string, std::string>> Files() { return {}; }

    fs::path ConfFile() const { return start / "SvSysFile" / "Conf.scf"; }
    // The offsets at which a record differs from the expected bytes.
    static std::vector<size_t> DifferingOffsets(const std::string& record, const std::string& expected) {
        std::vector<size_t> offsets;
        // Runs to the longer of the two, so a cut record differs at every offset it lacks: 3 bytes
        // against 5 give at least the offsets 3 and 4. A list of offsets tells which part of the
        // record is wrong, which a failed comparison of raw bytes would not.
        for (size_t at = 0; at < std::max(record.size(), expected.size()); ++at)
            if (at >= record.size() || at >= expected.size() || record[at] != expected[at]) offsets.push_back(at);
        return offsets;
    }
};

class KnownSettingsStart : public SavedStateTest {
    std::vector<std::pair<std::string, std::string>> Files() override {
        return {{"SvSysFile/Conf.scf", EncodeConfigRecord(KnownSettings())}};
    }
};

}  // namespace

// Goes round the whole circle: the record is read at start, applied to controls, engine and
// tables, collected from them again and encoded. A setting lost on either way shows as an offset
// in the comparisons with the golden bytes.
TEST_F(KnownSettingsStart, AppliedToTheControlsAndWrittenBackAtEveryOffset) {
    const TSorvekPreferences& o = *SorvekPreferences;
    EXPECT_TRUE(o.En_Fmod->Checked());
    EXPECT_EQ(Engine->GetEngineName(), "FMOD");
    EXPECT_EQ(o.GLanguage->ItemIndex(), 0);
    EXPECT_EQ(o.O_Run_Kiind->ItemIndex(), 1);
    EXPECT_EQ(o.O_Run_NM_Vol->Text(), "35");
    EXPECT_EQ(Form1->ListBox1->Font().Name(), "Verdana");
    EXPECT_EQ(Form1->ListBox1->Font().Style(), unsigned(fsBold));
    EXPECT_EQ(o.Left_Font->Caption(), "Verdana");
    EXPECT_EQ(o.Left_F_Color->Color(), 0x112233);
    EXPECT_TRUE(o.Left_OnDb_A->Checked());
    EXPECT_FALSE(o.Left_OnDb_E_P->Checked());
    EXPECT_EQ(Form1->ListBox5->Font().Name(), "Ёлка");
    EXPECT_TRUE(o.Name_PlayList_A_T->Checked());
    EXPECT_EQ(Form2->ePath_Copy->Text(), "/home/user/Музыка");
    EXPECT_EQ(Form2->S_Copy_Title->ItemIndex(), 4);
    EXPECT_DOUBLE_EQ(ShuffleShares[1], 0.205);
    EXPECT_DOUBLE_EQ(QuickPlayTable[3].Start, 3.33);
    EXPECT_DOUBLE_EQ(QuickPlayTable[2].Length, 5500);
    EXPECT_TRUE(Form1->mRepeatAllPlayList->Checked());
    EXPECT_TRUE(Form1->AnalyserOn());
    EXPECT_EQ(Form1->VisibleTab(), TPlaylistTab::PL2);
    EXPECT_EQ(Form1->Left(), -20);
    EXPECT_EQ(Form1->Top(), 300);
    EXPECT_EQ(Form1->VolumeSKRL->Position(), 733);
    EXPECT_EQ(Engine->Volume, 733);
    EXPECT_TRUE(Engine->EQEnabled());
    EXPECT_EQ(LibraryTag, "LBCD");
    EXPECT_EQ(EqFileName, "Mine.sef");

    const std::string golden = GoldenOf(KnownSettings()).bytes;
    SaveConfig(std::string(kConfigFileName));
    EXPECT_EQ(DifferingOffsets(ReadFileBytes(ConfFile()), golden), std::vector<size_t>{});
    // SaveConfig writes the equalizer file too, under the name that the record gave.
    EXPECT_TRUE(fs::exists(start / "SvSysFile" / "Mine.sef"));
    // Applying the record again changes nothing.
    ApplyConfigRecord(ConfigFromControls());
    // A control that rounds or limits a value could drift when the record is applied a second
    // time.
    EXPECT_EQ(DifferingOffsets(EncodeConfigRecord(ConfigFromControls()), golden), std::vector<size_t>{});
}

namespace {

class NightModeStart : public SavedStateTest {
    std::vector<std::pair<std::string, std::string>> Files() override {
        TConfigRecord r = KnownSettings();
        r.O_Run_Volume = kRunVolumeNightMode;
        return {{"SvSysFile/Conf.scf", EncodeConfigRecord(r)}};
    }
};

}  // namespace

TEST_F(NightModeStart, StartsAtTheNightVolumeWhateverWasSaved) {
    // The night setting of 35 stands for 350 on the slider's scale, and the 733 saved with the
    // known settings is passed over.
    EXPECT_EQ(Form1->VolumeSKRL->Position(), 350);
    EXPECT_EQ(Engine->Volume, 350);
    EXPECT_EQ(ConfigFromControls().Volume, 350);
}

namespace {

// One byte short: what is there is right, so it is the length that rules the record out.
const std::string kShortRecord = EncodeConfigRecord(KnownSettings()).substr(0, kConfigRecordSize - 1);

class BadRecordStart : public SavedStateTest {
    std::vector<std::pair<std::string, std::string>> Files() override {
        // The default file's FMOD differs from the built-in BASS, so the test can tell this start
        // from one without any file.
        return {{"SvSysFile/Conf.scf", kShortRecord}, {"SvSysFile/DefaultConf.scf", EncodeConfigRecord(KnownSettings())}};
    }
};

class NoRecordStart : public SavedStateTest {};

}  // namespace

TEST_F(BadRecordStart, TheDefaultFileReplacesItAndTheBadOneIsKept) {
    EXPECT_EQ(Form1->ListBox1->Font().Name(), "Verdana");
    EXPECT_EQ(Engine->GetEngineName(), "FMOD");
    // No save is called in this test, so both the copy of the bad record and the new Conf.scf are
    // the work of the start itself.
    EXPECT_EQ(ReadFileBytes(start / "SvSysFile" / "Conf.scf.bad"), kShortRecord);
    EXPECT_EQ(ReadFileBytes(ConfFile()), EncodeConfigRecord(KnownSettings()));
}

TEST_F(NoRecordStart, WithoutAnyFileTheBuiltInDefaults) {
    EXPECT_TRUE(SorvekPreferences->En_Bass->Checked());
    EXPECT_EQ(Engine->GetEngineName(), "BASS");
    EXPECT_EQ(Form1->VolumeSKRL->Position(), DefaultConfigRecord().Volume);
    EXPECT_EQ(ConfigFromControls(), DefaultConfigRecord());
}

TEST_F(NoRecordStart, EditsTheRecordCouldNotReadBackKeepTheirSavedText) {
    TSorvekPreferences& o = *SorvekPreferences;
    // Emptying the edit makes its change handler raise; the empty function takes the error so that
    // the test can go on. The hook is taken off right after, so a later error is not swallowed.
    Application.OnException = [](TObject*, const std::string&) {};  // the change handler's error box
    o.Interval_Pos_2->SetText("");
    Application.OnException = nullptr;
    o.S_Eng_A->SetText("abcdefghij5");
    o.S_All->SetText("12");
    o.O_Run_NM_Vol->SetText("55");
    SaveConfig(std::string(kConfigFileName));
    auto saved = ReadConfigRecord(ConfFile());
    ASSERT_TRUE(saved.has_value());
    // 33 and 0 are the texts from before the edits, kept because the new ones would not read back;
    // 12 and 55 are valid and go through.
    EXPECT_EQ(saved->Intervals[Interval_Pos_2], "33");
    EXPECT_EQ(saved->Shares[S_Eng_A], "0");
    EXPECT_EQ(saved->Shares[S_All], "12");
    EXPECT_EQ(saved->O_Run_NM_Vol, 55);
    o.O_Run_NM_Vol->SetText("loud");
    // Text that is not a number falls back on the position of O_Run_NM_Vol_UD.
    EXPECT_EQ(ConfigFromControls().O_Run_NM_Vol, o.O_Run_NM_Vol_UD->Position());
}

namespace {

// A record naming a path outside SvSysFile as the equalizer file and an unknown library.
class PathPartsStart : public SavedStateTest {
    std::vector<std::pair<std::string, std::string>> Files() override {
        TConfigRecord r = DefaultConfigRecord();
        // Taken from SvSysFile this leads to start / x, the file the test looks for after the
        // exit.
        r.EqFileName = "../x";
        r.LibraryTag = "LB9";
        return {{"SvSysFile/Conf.scf", EncodeConfigRecord(r)}};
    }
};

}  // namespace

TEST_F(PathPartsStart, PathPartsFromTheRecordAreChecked) {
    EXPECT_EQ(EqFileName, kDefaultEqFileName);
    EXPECT_EQ(LibraryTag, "LB1");
    Form1->ExitPlayer(TExitPath::CloseButton);
    EXPECT_TRUE(fs::exists(start / "SvSysFile" / kDefaultEqFileName));
    EXPECT_FALSE(fs::exists(start / "x"));
}

namespace {

// A record naming itself, in another case, as the equalizer file.
class RecordAsEqualizerFileStart : public SavedStateTest {
    std::vector<std::pair<std::string, std::string>> Files() override {
        TConfigRecord r = DefaultConfigRecord();
        // Differs from Conf.scf in case alone, so an exact comparison of names would let the
        // equalizer be written under the record's name.
        r.EqFileName = "conf.SCF";
        return {{"SvSysFile/Conf.scf", EncodeConfigRecord(r)}};
    }
};

}  // namespace

TEST_F(RecordAsEqualizerFileStart, TheEqualizerGoesToItsDefaultFileAndTheRecordStays) {
    EXPECT_EQ(EqFileName, kDefaultEqFileName);
    EXPECT_FALSE(fs::exists(start / "SvSysFile" / "Conf.scf.bad"));
    EqValues[0] = 4;
    Form1->ExitPlayer(TExitPath::CloseButton);
    EXPECT_EQ(ReadConfigRecord(ConfFile()), ConfigFromControls());
    EXPECT_EQ(ReadEqFile(start / "SvSysFile" / kDefaultEqFileName)[0], 4);
}

namespace {

class EqualizerStart : public SavedStateTest {
    std::vector<std::pair<std::string, std::string>> Files() override {
        std::string text = std::string(kEqFileHeader) + "\r\n";
        // Bands 1 to 16 get the gains -7 to 8, each a different value, so a swapped band shows;
        // the last two lines are 0.
        for (int band = 1; band <= 18; ++band) text += std::to_string(band <= 16 ? band - 8 : 0) + "\r\n";
        return {{"SvSysFile/Equalizer.sef", text}};
    }
};

}  // namespace

TEST_F(EqualizerStart, TheGainsReachTheSlidersAndAreSavedAgain) {
    for (int band = 1; band <= 16; ++band) {
        EXPECT_EQ(EqValues[size_t(band - 1)], band - 8);
        // The slider runs the other way from the gain, with 0 at position 15: gain -7 stands at 22
        // and gain 8 at 7.
        EXPECT_EQ(Equalizer->Sliders[size_t(band - 1)]->Position(), 15 - (band - 8));
    }
    const std::string saved = ReadFileBytes(start / "SvSysFile" / "Equalizer.sef");
    SaveConfig(std::string(kConfigFileName));
    // Bytes, not gains, are compared, so the header, the line ends and the last two lines have to
    // come back too.
    EXPECT_EQ(ReadFileBytes(start / "SvSysFile" / "Equalizer.sef"), saved);
}

// ---- The playlists at start

namespace {

class StartOptionTest : public SavedStateTest, public ::testing::WithParamInterface<int32_t> {
protected:
    std::vector<std::pair<std::string, std::string>> Files() override {
        TConfigRecord r = DefaultConfigRecord();
        r.O_Run_Playlist = GetParam();
        return {{"SvSysFile/Conf.scf", EncodeConfigRecord(r)}};
    }
    void PrepareStartFolder() override {
        // The base step writes the record with the option. The three slots added here differ in
        // current track and state, so the options treat them visibly apart: PL1 is paused on track
        // 2, CD has no current track and PL2 is stopped on track 1.
        SavedStateTest::PrepareStartFolder();
        SaveSlot(TPlaylistTab::PL1, 3, 2, kStatePaused);
        SaveSlot(TPlaylistTab::CD, 1, 0, kStateStopped);
        SaveSlot(TPlaylistTab::PL2, 2, 1, kStateStopped);
    }
    void SaveSlot(TPlaylistTab tab, int count, int32_t current, int32_t state) {
        TPlayMasiv slot;
        // Row 0 is blank and tracks count from 1; the resize to count + 2 below adds the blank row
        // behind the last track.
        slot.List.Rows.assign(1, TSongRow{});
        for (int k = 1; k <= count; ++k) {
            const std::string name = std::string(SlotFileName(tab)) + std::to_string(k) + ".mp3";
            slot.List.Rows.push_back(SongRow(k, Fixture("long.mp3", name), 100000));
        }
        slot.List.Rows.resize(size_t(count) + 2);
        slot.List.Count = count;
        slot.List.Current = current;
        slot.List.State = state;
        slot.List.Position = 5000;
        SavePlaylistFile(slot, SlotFilePath(start.path(), tab));
    }
    TPlayMasiv& Slot(TPlaylistTab tab) { return Form1->Model.Slot(tab); }
};

std::string StartOptionName(int32_t option) {
    const char* const names[] = {"PlaySong", "CurrentPlayList", "EmptyPlayList"};
    // Indexed by the option's value, so the names have to stand in the order of those values.
    return names[option];
}

}  // namespace

TEST_P(StartOptionTest, ThePlaylistsAtStart) {
    TMasPLayList& list = Form1->List();
    switch (GetParam()) {
    case kRunPlaylistPlaySong:  // a playlist saved while paused plays again
        EXPECT_EQ(list.Count, 3);
        EXPECT_EQ(list.Current, 2);
        EXPECT_EQ(Engine->GetState(), kStatePlaying);
        EXPECT_FALSE(SyncThread->Idle());
        EXPECT_EQ(MainLines().size(), 3u);
        break;
    case kRunPlaylistCurrent:  // shown with no current track and its total, nothing plays
        EXPECT_EQ(list.Count, 3);
        EXPECT_EQ(list.Current, 0);
        EXPECT_EQ(Slot(TPlaylistTab::PL1).List.Current, 0);
        EXPECT_EQ(Engine->GetState(), kStateStopped);
        EXPECT_TRUE(SyncThread->Idle());
        EXPECT_EQ(MainLines().size(), 3u);
        // Three tracks of 100000 ms make 300 s, shown as 05:00.
        EXPECT_EQ(Form1->StaticText2->Caption(), "00:00/05:00");
        break;
    case kRunPlaylistEmpty: {  // nothing is read; a slot neither loaded nor changed keeps its file at exit
        EXPECT_EQ(list.Count, 0);
        EXPECT_EQ(Slot(TPlaylistTab::PL2).List.Count, 0);
        EXPECT_TRUE(MainLines().empty());
        EXPECT_EQ(Form1->StaticText2->Caption(), "00:00/00:00");
        const fs::path pl1 = SlotFilePath(start.path(), TPlaylistTab::PL1);
        const std::string cd = ReadFileBytes(SlotFilePath(start.path(), TPlaylistTab::CD));
        const std::string pl2 = ReadFileBytes(SlotFilePath(start.path(), TPlaylistTab::PL2));
        // PL1's three tracks loaded and cleared; the other tabs only shown.
        Form1->Model.LoadPlaylistFromMenu(pl1);
        EXPECT_EQ(list.Count, 3);
        Form1->ClearPlayList1Click(nullptr);
        // Showing a tab must not count as a change, or the exit would write an empty list over its
        // file. The round ends on PL1, the tab that was changed.
        for (TPlaylistTab tab : {TPlaylistTab::PL2, TPlaylistTab::CD, TPlaylistTab::PL1}) Form1->SwitchTab(tab);
        Form1->ExitPlayer(TExitPath::CloseButton);
        EXPECT_EQ(ReadFileBytes(SlotFilePath(start.path(), TPlaylistTab::CD)), cd);
        EXPECT_EQ(ReadFileBytes(SlotFilePath(start.path(), TPlaylistTab::PL2)), pl2);
        // PL1 was loaded and cleared, so its empty state is a real change and is written: the
        // first line and the line for an empty list.
        EXPECT_EQ(ReadFileBytes(pl1), std::string(kPlaylistMagic) + "\r\n" + std::string(kEmptyPlaylistLine) + "\r\n");
        // Leaves the test, since the checks after the switch expect slots that were read.
        return;
    }
    }
    // A tab whose slot has a current track plays it again when it is chosen.
    EXPECT_EQ(Slot(TPlaylistTab::PL2).List.Current, 1);
    // PL2 was saved as stopped with track 1 current and comes back as playing; CD had no current
    // track and stays stopped.
    EXPECT_EQ(Slot(TPlaylistTab::PL2).List.State, kStatePlaying);
    EXPECT_EQ(Slot(TPlaylistTab::CD).List.State, kStateStopped);
}

INSTANTIATE_TEST_SUITE_P(Options, StartOptionTest,
                         ::testing::Values(kRunPlaylistPlaySong, kRunPlaylistCurrent, kRunPlaylistEmpty),
                         [](const auto& info) { return StartOptionName(info.param); });

// ---- Damaged files at start

namespace {

// Follows the first line directly, so it begins with a line end. It holds one track, which is what
// the slot read in spite of its mark must show.
const std::string kSlotBody = "\r\nNoEmptyPlayList\r\n1\r\n0\r\n0\r\na endart b endalb c endtit \r\n";

class DamagedFilesStart : public SavedStateTest {
protected:
    std::vector<std::pair<std::string, std::string>> Files() override {
        // The test picks these by index, so their order has to stay: PL1, CD, PL2, equalizer.
        return {
            {"PlayLists/PlayListMainPL1.spl", "T" + std::string(kPlaylistMagic).substr(1) + kSlotBody},  // first byte
            {"PlayLists/PlayListMainCD.spl", std::string(kPlaylistMagic) + "\r\nNoEmptyPlayList\r\nfive\r\n0\r\n0\r\n"},
            {"PlayLists/PlayListMainPL2.spl", "\xEF\xBB\xBF" + std::string(kPlaylistMagic) + kSlotBody},  // a mark
            {"SvSysFile/" + std::string(kDefaultEqFileName), std::string(kEqFileHeader) + "\r\n1\r\n2\r\n"},  // cut
        };
    }
};

}  // namespace

TEST_F(DamagedFilesStart, AreKeptAsBadBeforeTheExitWritesOverThem) {
    const auto bad = [&](const fs::path& file) { return ReadFileBytes(fs::path(file.string() + ".bad")); };
    // Files() builds the same bytes again, so they serve as the originals after the exit has
    // written over the files.
    const std::vector<std::pair<std::string, std::string>> files = Files();
    Form1->ExitPlayer(TExitPath::CloseButton);
    EXPECT_EQ(bad(SlotFilePath(start.path(), TPlaylistTab::PL1)), files[0].second);
    EXPECT_EQ(bad(SlotFilePath(start.path(), TPlaylistTab::CD)), files[1].second);
    // A mark before the first line is no damage, so nothing is set aside.
    EXPECT_FALSE(fs::exists(SlotFilePath(start.path(), TPlaylistTab::PL2).string() + ".bad"));
    EXPECT_EQ(Form1->Model.Slot(TPlaylistTab::PL2).List.Count, 1);  // read despite its mark
    EXPECT_EQ(bad(start / files[3].first), files[3].second);
    // The two gains of the cut file were dropped rather than used in part, and the exit then wrote
    // zeros.
    EXPECT_EQ(ReadEqFile(start / files[3].first), TEqValues{});
}

namespace {

// Each slot file holds one track more than a playlist takes.
class OverfullSlotsStart : public SavedStateTest {
protected:
    std::vector<std::pair<std::string, std::string>> Files() override {
        TConfigRecord r = DefaultConfigRecord();
        r.O_Run_Playlist = kRunPlaylistCurrent;
        std::vector<std::pair<std::string, std::string>> files = {{"SvSysFile/Conf.scf", EncodeConfigRecord(r)}};
        for (TPlaylistTab tab : {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2}) {
            std::string text = std::string(kPlaylistMagic) + "\r\nNoEmptyPlayList\r\n0\r\n0\r\n0\r\n";
            // Runs from 0 through kMaxPlaylistTracks, which makes one line more than the limit.
            for (int32_t k = 0; k <= kMaxPlaylistTracks; ++k) text += "a endart \r\n";
            files.emplace_back("PlayLists/" + std::string(SlotFileName(tab)), std::move(text));
        }
        return files;
    }
};

}  // namespace

TEST_F(OverfullSlotsStart, EverySlotStopsAtTheMostTracksAndIsKeptAsBad) {
    for (const auto& [name, bytes] : Files()) {
        if (!name.ends_with(".spl")) continue;
        SCOPED_TRACE(name);
        const TPlaylistTab tab = name.ends_with("PL1.spl") ? TPlaylistTab::PL1
                                 : name.ends_with("CD.spl") ? TPlaylistTab::CD
                                                            : TPlaylistTab::PL2;
        EXPECT_EQ(Form1->Model.Slot(tab).List.Count, kMaxPlaylistTracks);
        // No exit has been called, so the start itself set the file aside before a save could lose
        // the extra track. EXPECT_TRUE keeps a failure from printing the whole file.
        EXPECT_TRUE(ReadFileBytes(start / (name + ".bad")) == bytes) << "not kept whole before the exit";
    }
    EXPECT_EQ(Form1->List().Count, kMaxPlaylistTracks);
}

// ---- Reads that fail at start

namespace {

// Reading the first slot's second block, the equalizer file and the artist index throws, as a
// read does when memory runs out.
class FailingReadsStart : public SavedStateTest {
protected:
    // Writes good files first and sets the hook last, so that the faults meet the start's reads
    // and not the writing or the reading of the expected bytes.
    void PrepareStartFolder() override {
        TPlayMasiv slot;
        slot.List.Rows.assign(1, TSongRow{});
        for (int k = 1; k <= 500; ++k) slot.List.Rows.push_back(SongRow(k));  // more than one block
        slot.List.Rows.resize(slot.List.Rows.size() + 1);
        slot.List.Count = 500;
        slot.List.Current = 2;
        SavePlaylistFile(slot, SlotFilePath(start.path(), TPlaylistTab::PL1));
        // The table still holds 500 rows, yet PL2 reads back with one track, so Count decides what
        // is saved.
        slot.List.Count = 1;
        slot.List.Current = 1;
        SavePlaylistFile(slot, SlotFilePath(start.path(), TPlaylistTab::PL2));
        TEqValues gains{};
        gains[0] = 4;
        WriteEqFile(EqFile(), gains);
        WriteFileBytes(start / "Library" / "LB1" / "ArtName.san", "Abba endart Artist1.sft endafn \r\n");
        slotBytes = ReadFileBytes(SlotFile());
        eqBytes = ReadFileBytes(EqFile());
        // PL1 fails at an offset above 0, when its first block has already been read, so the start
        // meets a half-read slot; the other two names fail from their first read. PL2 is not named
        // and has to load.
        SetReadFaultHook([](const fs::path& file, uint64_t offset) {
            const fs::path name = file.filename();
            const bool failing = (name == SlotFileName(TPlaylistTab::PL1) && offset > 0) ||
                                 name == kDefaultEqFileName || name == "ArtName.san";
            if (failing) throw std::bad_alloc();
        });
    }
    void TearDown() override {
        // The hook is global, so it goes first: the base clean-up and the next test have to read
        // files as usual.
        SetReadFaultHook(nullptr);
        SavedStateTest::TearDown();
    }
    fs::path SlotFile() const { return SlotFilePath(start.path(), TPlaylistTab::PL1); }
    fs::path EqFile() const { return start / "SvSysFile" / kDefaultEqFileName; }

    // A member is built before SetUp runs, so the script is in place when the start shows its
    // boxes.
    TDialogScript dialogs;  // answers what the start shows
    std::string slotBytes, eqBytes;
};

}  // namespace

TEST_F(FailingReadsStart, NeitherEndTheStartNorCostTheFiles) {
    size_t shown = 0;
    // Adds 1 for each box that names bad_alloc. Three are due: PL1, the equalizer file and the
    // artist index, each reported by itself without stopping the next.
    for (const TDialogRequest& asked : dialogs.Asked()) shown += asked.text.find("bad_alloc") != std::string::npos;
    EXPECT_EQ(shown, 3u);
    // The slot that failed half-way is empty, the others are read and the start went on to its end.
    const TMasPLayList& failed = Form1->Model.Slot(TPlaylistTab::PL1).List;
    // The rows read before the fault are dropped, so no half list can be played or saved.
    EXPECT_EQ(failed.Count, 0);
    EXPECT_EQ(failed.Current, 0);
    EXPECT_EQ(Form1->Model.Slot(TPlaylistTab::PL2).List.Count, 1);
    EXPECT_EQ(EqValues, TEqValues{});
    EXPECT_NE(SyncThread, nullptr);
    EXPECT_EQ(Form1->ListBox1->Items().Count() + Form1->ListBox2->Items().Count(), 0);

    // What the exit writes over is kept first.
    Form1->ExitPlayer(TExitPath::CloseButton);
    // In memory the slot is empty and the gains are 0, so without these copies the exit would wipe
    // 500 tracks and the gain of 4.
    EXPECT_TRUE(ReadFileBytes(SlotFile().string() + ".bad") == slotBytes);
    EXPECT_EQ(ReadFileBytes(EqFile().string() + ".bad"), eqBytes);
}

// ---- Leaving the player

namespace {

std::string ExitPathName(TExitPath path) {
    // Indexed by the enumerator's value, so the names have to stand in the order of TExitPath.
    const char* const names[] = {"CloseButton", "TrayExit", "MiniCloseButton", "CloseCommand", "PowerOff", "RebootCommand"};
    return names[int(path)];
}

}  // namespace

// Stands outside the unnamed namespace because gtest finds PrintTo through the namespace of its
// argument's type. Failures then name the path instead of a bare value.
void PrintTo(TExitPath path, std::ostream* out) { *out << ExitPathName(path); }

namespace {

class ExitPathTest : public SavedStateTest, public ::testing::WithParamInterface<TExitPath> {
protected:
    void SetUp() override {
        SavedStateTest::SetUp();
        UseSongs({SongRow(1), SongRow(2)});
        EqValues[0] = -7;
    }
    void TearDown() override {
        // Clears the hook that the test of the unwritable record sets, also when that test fails.
        SetReplaceFaultHook(nullptr);
        SavedStateTest::TearDown();
    }
    // The paths that ask the power service instead of closing, and what they ask for.
    bool PoweringOff() const { return GetParam() == TExitPath::PowerOff || GetParam() == TExitPath::RebootCommand; }
    std::vector<std::string> PowerRequests() const {
        if (GetParam() == TExitPath::PowerOff) return {"poweroff"};
        if (GetParam() == TExitPath::RebootCommand) return {"shutdown"};
        return {};
    }
    // The error box's text of an exit.
    std::string ExitShowingError() {
        std::string shown;
        Application.OnException = [&](TObject*, const std::string& message) { shown = message; };
        // GuardHandler hands the exception from ExitPlayer to Application.OnException, so its text
        // can be caught here. An exit without an error gives an empty string.
        GuardHandler([&] { Form1->ExitPlayer(GetParam()); });
        Application.OnException = nullptr;
        return shown;
    }
    void ExpectStillRunning() const {
        EXPECT_FALSE(Application.Terminated());
        EXPECT_TRUE(power->requests.empty());
        // A successful exit keeps its hold on SyncThread; a failed one has to give it back, or the
        // player that stays open would be left with a held thread.
        EXPECT_EQ(SyncThread->HoldCount(), 0);
        EXPECT_TRUE(SyncThread->Idle());
    }
};

}  // namespace

TEST_P(ExitPathTest, SavesEverythingThenClosesOrPowersOff) {
    Form1->ExitPlayer(GetParam());
    EXPECT_EQ(SyncThread->HoldCount(), 1);  // held before the save, for good
    EXPECT_EQ(ReadConfigRecord(ConfFile()), ConfigFromControls());
    EXPECT_EQ(ReadEqFile(start / "SvSysFile" / kDefaultEqFileName)[0], -7);
    TPlist slot;
    ASSERT_TRUE(ReadPlaylistFile(SlotFilePath(start.path(), TPlaylistTab::PL1), slot, nullptr));
    EXPECT_EQ(slot.Count, 2);
    for (TPlaylistTab tab : {TPlaylistTab::CD, TPlaylistTab::PL2}) EXPECT_TRUE(fs::exists(SlotFilePath(start.path(), tab)));
    // The power paths send a request instead of ending the application, so this check and the next
    // tell the two kinds apart.
    EXPECT_EQ(Application.Terminated(), !PoweringOff());
    EXPECT_EQ(power->requests, PowerRequests());
}

TEST_P(ExitPathTest, APlaylistFolderThatIsAFileShowsTheErrorAndKeepsTheWindow) {
    fs::remove_all(start / "PlayLists");
    // With a file in place of the folder no slot can be written; PL1 is the first one tried, so
    // its name is in the error.
    WriteFileBytes(start / "PlayLists", "a file where the folder was");
    EXPECT_NE(ExitShowingError().find("PlayListMainPL1.spl"), std::string::npos);
    EXPECT_TRUE(Form1->Visible());
    ExpectStillRunning();
}

TEST_P(ExitPathTest, ARecordThatCannotBeWrittenStopsTheSave) {
    // The hook's result is taken as an errno: ENOSPC fails the write step, and 0 lets the other
    // steps pass.
    SetReplaceFaultHook([](TReplaceStep step, const fs::path&) { return step == TReplaceStep::Write ? ENOSPC : 0; });
    EXPECT_NE(ExitShowingError().find("Conf.scf"), std::string::npos);
    // The record is saved first, so when it fails the equalizer file and the playlists are not
    // written.
    EXPECT_FALSE(fs::exists(start / "SvSysFile" / kDefaultEqFileName));
    EXPECT_FALSE(fs::exists(SlotFilePath(start.path(), TPlaylistTab::PL1)));
    ExpectStillRunning();
}

// Three tests on six paths make 18 runs, each named after its path.
INSTANTIATE_TEST_SUITE_P(Paths, ExitPathTest,
                         ::testing::Values(TExitPath::CloseButton, TExitPath::TrayExit, TExitPath::MiniCloseButton,
                                           TExitPath::CloseCommand, TExitPath::PowerOff, TExitPath::RebootCommand),
                         [](const auto& info) { return ExitPathName(info.param); });
