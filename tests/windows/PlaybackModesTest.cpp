// The playback modes, the follow cycle through the main window and its thread, and the power-off.
#include "tests/windows/PlayerWindowsFixture.h"

#include <thread>

#include "windows/MiniForm.h"
#include "windows/PlaylistFiles.h"

using namespace std::chrono_literals;

namespace {

// Most tests here call the follow cycle by hand through Cycle, so each one falls at a known point
// of the sound; the tests that call CreateSyncThread have the real thread as well.
class PlaybackModesTest : public PlayerWindowsTest {
protected:
    TMasPLayList& list() { return Form1->List(); }
    // Songs of one second each.
    void UseShortSongs(int count) {
        std::vector<TSongRow> rows;
        // Songs count from 1, and each gets its own copy of the sound as s1.mp3, s2.mp3 and so on;
        // 1000 is the duration in milliseconds.
        for (int k = 1; k <= count; ++k) rows.push_back(SongRow(k, Fixture("second.mp3", "s" + std::to_string(k) + ".mp3"), 1000));
        UseSongs(rows);
    }
    // One follow cycle after the sound has moved on.
    void Cycle(std::chrono::milliseconds step = 200ms) {
        // The sound has to move first, because FollowEngine acts on the state it finds.
        Advance(step);
        Form1->FollowEngine();
    }
};

}  // namespace

TEST_F(PlaybackModesTest, TheEndOfEachTrackLeadsToTheNextAndTheLastStops) {
    UseShortSongs(2);
    Form1->PlayItem(1);
    // 1200 ms runs past the 1000 ms track, so this cycle finds it ended.
    Cycle(1200ms);
    EXPECT_EQ(list().Current, 2);
    EXPECT_EQ(Engine->GetState(), 1);
    EXPECT_EQ(Form1->ListBox5->MarkIndex(), 1);
    Cycle(1200ms);
    EXPECT_EQ(list().Current, 0);
    EXPECT_EQ(Form1->ListBox5->MarkIndex(), -2);
    EXPECT_EQ(Form1->MarqueeText, "Sorvek 1.0 TP 1");
    EXPECT_TRUE(power->requests.empty());
}

TEST_F(PlaybackModesTest, RepeatAllStartsTheFirstTrackAgainAndStaysOn) {
    UseShortSongs(2);
    Form1->mRepeatAllPlayList->Click();
    Form1->PlayItem(2);
    // The menu item has picked the whole list for repeating; this click turns repeating on, so the
    // end of track 2 leads back to track 1 instead of stopping.
    Form1->ImgRepeatClick(Form1->ImgRepeat);
    Cycle(1200ms);
    EXPECT_EQ(list().Current, 1);
    EXPECT_TRUE(Form1->RepeatOn());
    EXPECT_FALSE(Form1->mRepeatOneSong->Checked());  // one radio group
}

TEST_F(PlaybackModesTest, SleepSavesThePlaylistsAndPowersOffThroughTheService) {
    UseShortSongs(1);
    // Sleep is switched on before the track plays, as it takes effect when the last track ends.
    Form1->ImgSleepClick(Form1->ImgSleep);
    ASSERT_TRUE(Form1->SleepOn());
    Form1->PlayItem(1);
    Cycle(1200ms);
    EXPECT_TRUE(std::filesystem::exists(start / "SvSysFile" / "Conf.scf"));
    for (TPlaylistTab tab : {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2})
        EXPECT_TRUE(std::filesystem::exists(SlotFilePath(start.path(), tab)));
    TPlist slot;
    ASSERT_TRUE(ReadPlaylistFile(SlotFilePath(start.path(), TPlaylistTab::PL1), slot, [] {}));
    EXPECT_EQ(slot.Count, 1);
    EXPECT_EQ(power->requests, (std::vector<std::string>{"poweroff"}));
}

TEST_F(PlaybackModesTest, ARefusedPowerOffAsksToShutDownThenToLogOff) {
    // What the service grants and the requests that must follow, in order: a granted shutdown ends
    // the chain, and a refused one leads on to logoff.
    struct Case {
        bool powerOff, shutdown;
        std::vector<std::string> requests;
    } cases[] = {
        {false, true, {"poweroff", "shutdown"}},
        {false, false, {"poweroff", "shutdown", "logoff"}},
    };
    for (const Case& c : cases) {
        // The requests pile up in one service object, so each case starts from an empty list.
        power->requests.clear();
        power->powerOff = c.powerOff;
        power->shutdown = c.shutdown;
        Form1->ShutdownWindows();
        EXPECT_EQ(power->requests, c.requests);
    }
}

TEST_F(PlaybackModesTest, QuickPlayStartsAtTrackOneAndNeedsTracks) {
    Form1->Enabled1Click(Form1->Enabled1);
    EXPECT_FALSE(Form1->Enabled1->Checked());
    UseShortSongs(2);
    Form1->Enabled1Click(Form1->Enabled1);
    EXPECT_TRUE(Form1->Enabled1->Checked());
    EXPECT_EQ(list().Current, 1);
    EXPECT_EQ(Engine->GetState(), 1);
    Form1->Enabled1Click(Form1->Enabled1);
    EXPECT_FALSE(Form1->Enabled1->Checked());
    EXPECT_EQ(list().Current, 1);  // plays on
}

TEST_F(PlaybackModesTest, ABMarks) {
    UseSongs({SongRow(1, Fixture("long.mp3", "long.mp3"), 100000)});
    Form1->PlayItem(1);
    // Checked directly, so that the first mark click has a quick play to switch off.
    Form1->Enabled1->SetChecked(true);
    // Puts the player at a time without playing up to it: the list holds milliseconds and the
    // slider whole seconds, so 20000 puts the slider at 20.
    auto markAt = [&](int32_t ms) {
        list().Position = ms;
        Form1->TimeSKRL->SetPosition(ms / 1000);
        Form1->ImgMarkClick(Form1->ImgMark);
    };
    markAt(0);  // at 0 A stays unset
    // 0 doubles as the unset value, so the next click still sets A and not B.
    EXPECT_EQ(list().MarkA, 0);
    EXPECT_FALSE(Form1->Enabled1->Checked());  // setting A switches quick play off
    markAt(20000);
    markAt(20000);  // B on A is refused
    EXPECT_EQ(list().MarkB, 0);
    EXPECT_EQ(Form1->ImgMark->AddToNom, 0);
    markAt(10000);  // before A: the marks change places
    EXPECT_EQ(list().MarkA, 10000);
    EXPECT_EQ(list().MarkB, 20000);
    EXPECT_EQ(Form1->ImgMark->AddToNom, 1);
    EXPECT_TRUE(Form1->MarkL->Visible());
    EXPECT_TRUE(Form1->MarkR->Visible());
    EXPECT_LT(Form1->MarkL->Left(), Form1->MarkR->Left());

    // 19000 plus the 1000 ms of the cycle lands on B at 20000; the jump to 10000 then shows as
    // second 10 on the slider.
    Engine->SetPosition(19000);
    Cycle(1000ms);  // reaching B jumps back to A
    EXPECT_EQ(Engine->GetPosition(), 10000);
    EXPECT_EQ(Form1->TimeSKRL->Position(), 10);

    Form1->ImgMarkClick(Form1->ImgMark);  // a third click clears both
    EXPECT_EQ(list().MarkA, 0);
    EXPECT_EQ(list().MarkB, 0);
    EXPECT_FALSE(Form1->MarkL->Visible());
}

TEST_F(PlaybackModesTest, AMarkLabelWithoutARangeSitsAtTheBarsStart) {
    UseSongs({SongRow(1)});
    list().Position = 1500;
    // With a maximum of 0 there is no scale on which to place 1500 ms, so the label must fall back
    // to the left end.
    Form1->TimeSKRL->SetMax(0);
    Form1->ImgMarkClick(Form1->ImgMark);
    EXPECT_EQ(Form1->MarkL->Left(), Form1->TimeSKRL->Left() + 17 - Form1->MarkL->Width());
}

TEST_F(PlaybackModesTest, TheAnalyserTakesTheSearchLinesPlace) {
    UseSongs({SongRow(1, Fixture("pink.mp3", "pink.mp3"), 3000)});
    Form1->PlayItem(1);
    Form1->ImgAnClick(Form1->ImgAn);
    EXPECT_TRUE(Form1->AnalyserOn());
    EXPECT_TRUE(Form1->PaintFrame->Visible());
    EXPECT_FALSE(Form1->CmdSearch->Visible());
    Advance(500ms);
    const QImage drawn = Form1->PaintFrame->grab().toImage();
    bool lit = false;
    for (int y = 0; y < drawn.height() && !lit; ++y)
        for (int x = 0; x < drawn.width() && !lit; ++x) lit = qGray(drawn.pixel(x, y)) > 100;
    EXPECT_TRUE(lit);
    Form1->ImgAnClick(Form1->ImgAn);
    EXPECT_FALSE(Form1->AnalyserOn());
    EXPECT_FALSE(Form1->PaintFrame->Visible());
    EXPECT_TRUE(Form1->CmdSearch->Visible());
}

TEST_F(PlaybackModesTest, TheMarqueeScrollsOverItsLabel) {
    Form1->MarqueeX = 5;
    Advance(20ms);
    EXPECT_EQ(Form1->MarqueeX, 4);
    // One step before the text has left the label: the next 20 ms takes it to -MarqueeWidth, fully
    // past the left edge.
    Form1->MarqueeX = -Form1->MarqueeWidth + 1;
    Advance(20ms);
    EXPECT_EQ(Form1->MarqueeX, Form1->Label3->Width());  // it comes back at the right
}

TEST_F(PlaybackModesTest, TheFollowThreadIdlesAfterAStopAndWakesWithTheNextTrack) {
    UseSongs({SongRow(1, Fixture("long.mp3", "long.mp3"), 100000)});
    // The cycles now come from a real thread while the sound still moves by Advance, so their
    // results are awaited with PumpUntil and not checked at once.
    CreateSyncThread();
    SyncThread->SetInterval(5);
    Form1->PlayItem(1);
    Advance(3000ms);
    ASSERT_TRUE(PumpUntil([&] { return Form1->StaticText1->Caption() == "00:03/01:40"; }));
    EXPECT_EQ(Form1->TimeSKRL->Position(), 3);
    Form1->StopPlayback(1);
    ASSERT_TRUE(PumpUntil([&] { return SyncThread->Idle(); }));
    Form1->PlayItem(1);
    // Checked without pumping, so PlayItem itself has to wake the thread.
    EXPECT_FALSE(SyncThread->Idle());
    Advance(2000ms);
    // The track began again from 0, so 2000 ms must show 00:02 and not 00:05.
    ASSERT_TRUE(PumpUntil([&] { return Form1->StaticText1->Caption() == "00:02/01:40"; }));
}

TEST_F(PlaybackModesTest, TheCloseButtonSavesThePlaylistsAndClosesTheWindow) {
    UseShortSongs(2);
    CreateSyncThread();
    Form1->ImgCloseClick(Form1->ImgClose);
    EXPECT_TRUE(Application.Terminated());  // closing the main window ends the player
    // The hold taken for closing stays in place here, while a failed save has to give it back.
    EXPECT_EQ(SyncThread->HoldCount(), 1);
    TPlist slot;
    ASSERT_TRUE(ReadPlaylistFile(SlotFilePath(start.path(), TPlaylistTab::PL1), slot, [] {}));
    EXPECT_EQ(slot.Count, 2);
}

TEST_F(PlaybackModesTest, AFailedExitSaveKeepsTheWindowOpen) {
    UseShortSongs(1);
    CreateSyncThread();
    // A plain file in place of the folder makes the write of a playlist slot inside it fail.
    std::filesystem::remove_all(start / "PlayLists");
    testsupport::WriteFileBytes(start / "PlayLists", "a file where the folder was");
    std::string shown;
    // The handler writes to a local variable, so it is taken off again before the test returns.
    Application.OnException = [&](TObject*, const std::string& message) { shown = message; };
    Fire(Form1->ImgClose->OnClick, Form1->ImgClose);
    Application.OnException = nullptr;
    EXPECT_NE(shown.find("PlayListMainPL1.spl"), std::string::npos) << shown;
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(SyncThread->HoldCount(), 0);
    EXPECT_TRUE(SyncThread->Idle());
}
