// The main window's playlist view and transport over the real engine front.
#include "tests/windows/PlayerWindowsFixture.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Input.h"
#include "windows/MiniForm.h"
#include "windows/PlaylistFiles.h"
#include "windows/Vintar.h"

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

class TransportTest : public PlayerWindowsTest {
protected:
    // Rows of this list count from 1: Rows[0] is a blank placeholder, so Rows[2] is track 2. The
    // list boxes count from 0, so the same track is item 1 there.
    TMasPLayList& list() { return Form1->List(); }
    // Three songs of 100 s that the engine plays.
    void UseLongSongs(int count = 3) {
        // Three songs of 100000 ms make a playlist of 300 s, which is the 05:00 the total texts
        // show.
        std::vector<TSongRow> rows;
        // Each song gets a file name of its own, although the audio is the same. Comparing
        // Engine->FileName with a row's path can then tell which track was opened.
        for (int k = 1; k <= count; ++k) rows.push_back(SongRow(k, Fixture("long.mp3", "long" + std::to_string(k) + ".mp3"), 100000));
        UseSongs(rows);
    }
};

}  // namespace

TEST_F(TransportTest, LinesByNumberingAndNameAndThePlayingMark) {
    // With numbering on, the playing line loses its number, and when the track is left the number
    // returns in front of the now-playing text. So "2. Artist 2- Song 2" comes back as "2. Artist
    // 2 - Song 2", with a space before the dash. With numbering off, the lines stay as they were
    // filled.
    struct Case {
        bool numbering, titleOnly;
        Lines filled;
        Lines afterNext;  // track 2 played, then the next one
    } cases[] = {
        {true, true, {"1. Song 1", "2. Song 2", "3. Song 3"}, {"1. Song 1", "2. Song 2", "Song 3"}},
        {true, false, {"1. Artist 1- Song 1", "2. Artist 2- Song 2", "3. Artist 3- Song 3"},
         {"1. Artist 1- Song 1", "2. Artist 2 - Song 2", "Artist 3 - Song 3"}},
        {false, true, {"Song 1", "Song 2", "Song 3"}, {"Song 1", "Song 2", "Song 3"}},
        {false, false, {"Artist 1- Song 1", "Artist 2- Song 2", "Artist 3- Song 3"},
         {"Artist 1- Song 1", "Artist 2- Song 2", "Artist 3- Song 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "numbering " << c.numbering << ", title only " << c.titleOnly);
        SetLineOptions(c.numbering, c.titleOnly);
        UseSongs({SongRow(1), SongRow(2), SongRow(3)});
        EXPECT_EQ(MainLines(), c.filled);
        EXPECT_EQ(ListLines(), c.filled);
        Form1->PlayItem(2);
        Form1->PlayNext();
        EXPECT_EQ(MainLines(), c.afterNext);
        EXPECT_EQ(ListLines(), c.afterNext);
        for (TCListBox* box : {Form1->ListBox5, Vantir->ListBox6}) {
            // The mark counts from 0, so track 3 is marked at 2, in the main window and in the
            // list window alike.
            EXPECT_EQ(box->MarkIndex(), 2);
            EXPECT_EQ(box->MarkState(), "Play");
        }
        // Stops track 3 so that the next case fills its lines with nothing playing.
        Form1->StopPlayback(0);
    }
    EXPECT_EQ(Form1->StaticText3->Caption(), "3.00Mb");
}

TEST_F(TransportTest, NextAfterTheLastAndPreviousBeforeTheFirst) {
    UseLongSongs();
    Form1->PlayItem(3);
    // Repeat is switched on after PlayItem, since a play by hand would switch it off again. The
    // assert below proves it was on, so that finding it off later means something.
    Form1->ImgRepeatClick(Form1->ImgRepeat);
    ASSERT_TRUE(Form1->RepeatOn());
    Form1->ImgNextClick(nullptr);
    // The list wraps at both ends: next from 3 goes to 1, and previous from 1 goes back to 3.
    EXPECT_EQ(list().Current, 1);
    EXPECT_EQ(list().Previous, 3);
    EXPECT_FALSE(Form1->RepeatOn());  // a play by hand switches repeat off
    EXPECT_FALSE(Form1->mRepeatOneSong->Checked());
    Form1->ImgPrevClick(nullptr);
    EXPECT_EQ(list().Current, 3);
    EXPECT_EQ(Engine->FileName, list().Rows[3][scPath]);
    EXPECT_EQ(Engine->GetState(), 1);
    EXPECT_TRUE(list().RestartOnUndo);  // the undo copy restarts the track before
    EXPECT_EQ(Form1->Model.ActivePlaylist.Undo.Current, 1);
}

TEST_F(TransportTest, PlayPauseChoosesByPosition) {
    UseLongSongs();
    Form1->ImgPlayPauseClick(nullptr);  // nothing current, position 0: track 1
    EXPECT_EQ(list().Current, 1);
    // The engine's own state numbers, as these tests meet them: 1 while playing, 2 when paused, 0
    // after a stop. They are separate from the kState values of the list.
    EXPECT_EQ(Engine->GetState(), 1);
    EXPECT_EQ(Form1->ImgPlayPause->AddToNom, 3);  // the pause look
    EXPECT_EQ(MinFrm->ImgPlayPause->AddToNom, 3);
    // 2500 ms come back as 2000: the list keeps its position in whole seconds, rounded down. The
    // position is no longer 0, so the next click pauses instead of starting track 1.
    Advance(2500ms);
    Form1->FollowEngine();
    EXPECT_EQ(list().Position, 2000);
    Form1->ImgPlayPauseClick(nullptr);
    EXPECT_EQ(list().State, kStatePaused);
    EXPECT_EQ(Engine->GetState(), 2);
    EXPECT_EQ(Form1->ImgPlayPause->AddToNom, 0);
    EXPECT_EQ(Form1->ListBox5->MarkState(), "Pause");
    Form1->ImgPlayPauseClick(nullptr);
    EXPECT_EQ(list().State, kStatePlaying);
    EXPECT_EQ(Engine->GetState(), 1);

    // Stopped with a track current and a position (a playlist loaded as it was left): it plays.
    Form1->StopPlayback(0);
    // Set after the stop, because stopping clears the current track. The click must then open
    // track 2 and start at 5000 ms, not at the beginning.
    list().Current = 2;
    list().Position = 5000;
    Form1->ImgPlayPauseClick(nullptr);
    EXPECT_EQ(list().State, kStatePlaying);
    EXPECT_EQ(Engine->GetState(), 1);
    EXPECT_EQ(Engine->FileName, list().Rows[2][scPath]);
    EXPECT_EQ(Engine->GetPosition(), 5000);
}

TEST_F(TransportTest, StopWritesTheLineWithItsNumberAndResetsTheTexts) {
    // Both options are off, so the lines are filled as "Artist 2- Song 2". The number and bare
    // title that a stop writes therefore stand out as "2. Song 2".
    SetLineOptions(false, false);
    UseLongSongs();
    Form1->PlayItem(2);
    Advance(1000ms);
    Form1->FollowEngine();
    Form1->UpdateTimeDisplay();
    EXPECT_EQ(Application.Title, "Artist 2 - Song 2 - 00:01/01:40");
    EXPECT_EQ(Form1->windowTitle().toStdString(), Application.Title);  // what the taskbar shows
    EXPECT_EQ(Form1->StaticText1->Caption(), "00:01/01:40");
    // Elapsed time over the whole playlist: the 100 s of track 1 plus 1 s of track 2 give 101 s,
    // or 01:41, out of 05:00.
    EXPECT_EQ(Form1->StaticText2->Caption(), "01:41/05:00");
    Form1->ImgStopClick(nullptr);
    EXPECT_EQ(MainLines(), (Lines{"Artist 1- Song 1", "2. Song 2", "Artist 3- Song 3"}));
    // -2 is the mark's value when no line is marked; 0 would be the first line.
    EXPECT_EQ(Form1->ListBox5->MarkIndex(), -2);
    EXPECT_EQ(list().Current, 0);
    EXPECT_EQ(list().State, kStateStopped);
    EXPECT_EQ(Engine->GetState(), 0);
    EXPECT_EQ(Application.Title, "Sorvek");
    EXPECT_EQ(Form1->windowTitle().toStdString(), "Sorvek");
    EXPECT_EQ(Form1->MarqueeText, "Sorvek 1.0 TP 1");
    EXPECT_EQ(Form1->StaticText1->Caption(), "00:00/00:00");
    // A stop zeroes the elapsed part only. The total stays, as the three songs are still loaded.
    EXPECT_EQ(Form1->StaticText2->Caption(), "00:00/05:00");
    EXPECT_EQ(MinFrm->StaticText1->Caption(), "00:00/00:00...00:00/05:00");
    EXPECT_EQ(Form1->TimeSKRL->Position(), 0);
}

TEST_F(TransportTest, NowPlayingAndMarqueeTexts) {
    TSongRow noYear = SongRow(1, "/music/a.mp3", 125000);
    // An empty year still keeps its separator, which leaves " -  - " in the marquee. The year
    // "0000" of the next row is dropped together with its separator.
    noYear.Set(scYear, "");
    TSongRow zeroYear = SongRow(2, "/music/b.mp3", 125000);
    zeroYear.Set(scYear, "0000");
    TSongRow cd7 = SongRow(3, "D:\\Track07.cda", 252000);
    // Rows of the genre "CD" get other texts: the now-playing text is built from the track number,
    // padded to two digits (7 gives 07, 12 stays), and the marquee from the title alone.
    cd7.Set(scGenre, "CD");
    cd7.Set(scTrackNumber, "7");
    cd7.Set(scTitle, "Track 7 - 04:12");
    // Copies the title too, so track 4 plays as "CD - Track 12" while its marquee still says
    // "Track 7 - 04:12".
    TSongRow cd12 = cd7;
    cd12.Set(scTrackNumber, "12");
    UseSongs({noYear, zeroYear, cd7, cd12});
    struct Case {
        int track;
        const char* nowPlaying;
        const char* marquee;
    } cases[] = {
        {1, "Artist 1 - Song 1", "Artist 1 - Album - Song 1 -  - 128 kbps - 02:05 - Stereo"},
        {2, "Artist 2 - Song 2", "Artist 2 - Album - Song 2 - 128 kbps - 02:05 - Stereo"},
        {3, "CD - Track 07", "CD - Track 7 - 04:12"},
        {4, "CD - Track 12", "CD - Track 7 - 04:12"},
    };
    for (const Case& c : cases) {
        Form1->PlayItem(c.track);
        EXPECT_EQ(list().NowPlaying, c.nowPlaying);
        EXPECT_EQ(Form1->MarqueeText, c.marquee);
        EXPECT_GT(Form1->MarqueeWidth, 0);
    }
    // Track 4 is the last one played, and its 252000 ms give 252.
    EXPECT_EQ(Form1->TimeSKRL->Max(), 252);  // seconds of the track
    EXPECT_EQ(MinFrm->SCRLtimeMIN->Max(), 252);
}

TEST_F(TransportTest, VolumeIsClampedForTheEngineAndBothBars) {
    // The volume runs from 0 to 1000: 1060 is cut to 1000, -60 is raised to 0 and 450 passes
    // unchanged. Spelling out std::pair in the first entry fixes the type for the plain braces
    // after it.
    for (auto [asked, kept] : {std::pair{1060, 1000}, {-60, 0}, {450, 450}}) {
        Form1->ApplyVolume(asked);
        EXPECT_EQ(Engine->Volume, kept);
        EXPECT_EQ(Form1->VolumeSKRL->Position(), kept);
        EXPECT_EQ(MinFrm->SCRLvolumeMIN->Position(), kept);
    }
}

TEST_F(TransportTest, SeekingByDragCommitsOnReleaseAndByArrowAtOnce) {
    UseLongSongs(1);
    Form1->PlayItem(1);
    ZBKScrollerH::TSetac& thumb = Form1->TimeSKRL->Scroller().Thumb();
    SendMouseDown(&thumb, mbLeft, {2, 2});
    SendMouseMove(&thumb, {40, 2}, ssLeft);
    EXPECT_TRUE(Form1->SeekDragging());
    // A position above 0 is needed here, or a bar that fell back to the engine's position could
    // pass unnoticed.
    const int dragged = Form1->TimeSKRL->Position();
    ASSERT_GT(dragged, 0);
    // The engine plays on during the drag and reaches 1000 ms, so the song has not been moved yet.
    // The release then seeks to the held position, which is in seconds, hence the factor of 1000.
    Advance(1000ms);
    Form1->FollowEngine();
    EXPECT_EQ(Form1->TimeSKRL->Position(), dragged);  // the bar stays where it is held
    EXPECT_EQ(Engine->GetPosition(), 1000);
    SendMouseUp(&thumb, mbLeft, {40, 2});
    EXPECT_FALSE(Form1->SeekDragging());
    EXPECT_EQ(Engine->GetPosition(), dragged * 1000);

    // One arrow click moves the bar by a second and seeks at once, with no drag left open.
    Form1->TimeSKRL->ButtonDown().Click();
    EXPECT_FALSE(Form1->SeekDragging());
    EXPECT_EQ(Engine->GetPosition(), (dragged + 1) * 1000);
    SendKey(Form1->TimeSKRL, VK_HOME);
    EXPECT_EQ(Engine->GetPosition(), 0);
}

TEST_F(TransportTest, TheTimeTextsSwap) {
    Form1->StaticText2Click(nullptr);
    EXPECT_FALSE(Form1->StaticText2->Visible());
    EXPECT_TRUE(Form1->StaticText3->Visible());
    Form1->StaticText3Click(nullptr);
    EXPECT_TRUE(Form1->StaticText2->Visible());
    EXPECT_FALSE(Form1->StaticText3->Visible());
}

TEST_F(TransportTest, APlaylistFileFromTheMenuIsShownAndPlays) {
    TPlayMasiv saved;
    // The rows carry a blank first entry and a blank last one, while Count covers the two songs
    // only.
    saved.List.Rows = {TSongRow{}, SongRow(1, Fixture("second.mp3", "one.mp3"), 1000),
                       SongRow(2, Fixture("long.mp3", "two.mp3"), 100000), TSongRow{}};
    saved.List.Count = 2;
    SavePlaylistFile(saved, start / "mine.spl");
    {
        // The block ends this script before the save below makes its own, so each one counts a
        // single question.
        TDialogScript dialogs;
        dialogs.AnswerFile((start / "mine.spl").string());
        Form1->LoadPlaylist1->Click();
        ASSERT_EQ(dialogs.Asked().size(), 1u);
        EXPECT_EQ(dialogs.Asked()[0].caption, "Load Playlist");
    }
    EXPECT_EQ(MainLines(), (Lines{"1. Song 1", "2. Song 2"}));
    EXPECT_EQ(ListLines(), (Lines{"1. Song 1", "2. Song 2"}));
    // 1 s and 100 s add up to 101 s, shown as 01:41.
    EXPECT_EQ(Form1->StaticText2->Caption(), "00:00/01:41");  // stopped: the loaded total at once
    // Item 1 is the second line, so the double-click must play track 2.
    Form1->ListBox5->SetItemIndex(1);
    Form1->ListBox5DblClick(nullptr);
    EXPECT_EQ(list().Current, 2);
    EXPECT_EQ(Engine->GetState(), 1);
    EXPECT_EQ(Engine->FileName, (start / "two.mp3").string());

    TDialogScript dialogs;
    // The answer has no extension, and the file is expected as copy.spl: saving adds it.
    dialogs.AnswerFile((start / "copy").string());
    Form1->SavePlaylist1->Click();
    EXPECT_TRUE(std::filesystem::exists(start / "copy.spl"));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].caption, "Save Playlist");
}
