/*
 * Checks how a press picks a tab, how a disc becomes a list of tracks, and how the active playlist
 * is exchanged with a stored slot. A fake disc answers the questions about id, count and lengths
 * and logs them, which shows how far a build went before it stopped. The id of the last disc is
 * passed in by the caller and updated by a build, and it decides whether a slot is built again.
 * The exchange is checked through the recording view and through the sizes and contents of the
 * copied tables.
 */
#include "windows/PlaylistTabs.h"

#include <gtest/gtest.h>

#include <optional>

#include "engines/CdTrackName.h"
#include "tests/windows/PlaylistFixtures.h"

using namespace playlisttest;
using Strings = std::vector<std::string>;

namespace {

// A disc of the given track lengths; logs what it is asked in order.
class FakeCd : public TCdSource {
public:
    std::string id = "disc one";
    std::vector<int32_t> lengths;
    std::optional<int32_t> count;  // none: the number of lengths
    Strings log;

    std::string GetCDID() override {
        log.push_back("id");
        return id;
    }
    int32_t GetCDTrackCount() override {
        log.push_back("count");
        return count.value_or(int32_t(lengths.size()));
    }
    int32_t GetCDTrackLength(int32_t track) override {
        log.push_back("length " + std::to_string(track));
        // Tracks count from 1; a number outside the disc throws and fails the test.
        return lengths.at(size_t(track) - 1);
    }
    void Stop() override { log.push_back("stop"); }
};

}  // namespace

TEST(PlaylistTabsTest, TabThresholds) {
    // The borders are exact thirds, not rounded ones. At width 109 a third is 36.33, so x 36 is
    // still PL1 and 37 is CD; an integer third of 36 would move x 36 to CD. At width 108 the
    // border falls on a pixel, and 36 and 72 belong to the tab on the right.
    struct Case {
        int w, x;
        TPlaylistTab tab;
    } cases[] = {
        {109, 0, TPlaylistTab::PL1},  {109, 36, TPlaylistTab::PL1}, {109, 37, TPlaylistTab::CD},
        {109, 72, TPlaylistTab::CD},  {109, 73, TPlaylistTab::PL2}, {109, 108, TPlaylistTab::PL2},
        {108, 35, TPlaylistTab::PL1}, {108, 36, TPlaylistTab::CD},  {108, 71, TPlaylistTab::CD},
        {108, 72, TPlaylistTab::PL2}, {110, 36, TPlaylistTab::PL1}, {110, 37, TPlaylistTab::CD},
        {110, 73, TPlaylistTab::CD},  {110, 74, TPlaylistTab::PL2},
    };
    for (const Case& c : cases) EXPECT_EQ(TabOfPress(c.w, c.x), c.tab) << "width " << c.w << ", x " << c.x;
}

TEST(PlaylistTabsTest, CdRowsOfADisc) {
    FakeCd cd;
    // Track 3 lasts 4:12 and track n of the others 60 + n seconds, so each row can be told from
    // its neighbours.
    for (int n = 1; n <= 12; ++n) cd.lengths.push_back(n == 3 ? 252000 : 60000 + n * 1000);
    TPlayMasiv slot;
    std::string lastId = "an older disc";
    ASSERT_TRUE(BuildCdList(slot, cd, "E:\\", lastId));
    const TMasPLayList& list = slot.List;
    ASSERT_EQ(list.Count, 12);
    // A built table has Count + 3 rows.
    EXPECT_EQ(list.Rows.size(), 15u);
    const TSongRow& third = list.Rows[3];
    // The size is the length in whole seconds times 176400, here 252 * 176400 = 44452800. The
    // track number is padded in the path but not in the title.
    EXPECT_EQ(third, (TSongRow{"CD", "", "Track 3 - 04:12", "0", "CD", "3", "0", "252000", "0", "", "E:\\Track03.cda",
                               std::to_string(252 * 176400), ""}));
    EXPECT_EQ(list.Rows[9][scPath], "E:\\Track09.cda");
    EXPECT_EQ(list.Rows[10][scPath], "E:\\Track10.cda");
    EXPECT_EQ(list.Rows[12][scTitle], "Track 12 - 01:12");
    // The number can be read back from the path, with one digit or two.
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(CdTrackNumber(list.Rows[size_t(n)][scPath]), n);
    EXPECT_EQ(lastId, "disc one");
    // 252 s for track 3 and 735 s for the other eleven make 987 s, which is 16:27.
    EXPECT_EQ(list.TotalText, "16:27");
    // The engine is stopped before the disc's tracks are read, each length asked once.
    Strings expected{"id", "stop", "count"};
    for (int n = 1; n <= 12; ++n) expected.push_back("length " + std::to_string(n));
    EXPECT_EQ(cd.log, expected);

    // A track of an hour and more, and its size past 32 bits.
    EXPECT_EQ(CdRow("D:\\", 1, 4000000)[scTitle], "Track 1 - 1:06:40");
    EXPECT_EQ(CdRow("D:\\", 1, 4000000)[scFileSize], "705600000");
    // 13000 * 176400 is 2293200000, above the signed 32-bit limit of 2147483647, so the product
    // needs a wider type.
    EXPECT_EQ(CdRow("D:\\", 99, 13000000)[scFileSize], "2293200000");
}

TEST(PlaylistTabsTest, ATrackWhoseLengthCannotBeReadIsListedWithLengthAndSizeZero) {
    FakeCd cd;
    // The failed length of -1 must become 0 before it is summed or multiplied; the total is then
    // 01:00 from track 2 alone.
    cd.lengths = {-1, 60000};
    TPlayMasiv slot;
    std::string lastId;
    ASSERT_TRUE(BuildCdList(slot, cd, "D:\\", lastId));
    const TSongRow& unread = slot.List.Rows[1];
    EXPECT_EQ(unread[scTitle], "Track 1 - 00:00");
    EXPECT_EQ(unread[scDuration], "0");
    EXPECT_EQ(unread[scFileSize], "0");
    EXPECT_EQ(slot.List.Rows[2][scFileSize], std::to_string(60 * 176400));
    EXPECT_EQ(slot.List.TotalText, "01:00");
}

TEST(PlaylistTabsTest, TheSameDiscOrNoDiscLeavesTheSlot) {
    TPlayMasiv slot;
    Fill(slot.List, {"mine", "dropped in"});
    slot.List.Current = 2;
    slot.List.Position = 5000;
    slot.List.State = kStatePlaying;
    const TPlayMasiv before = slot;
    struct Case {
        std::string id, lastId;
    } cases[] = {
        {"disc one", "disc one"},
        {std::string(200, 'x') + "a", std::string(200, 'x') + "b"},  // compared on 200 bytes
        {"", "disc one"},
        {"", ""},
    };
    for (const Case& c : cases) {
        FakeCd cd;
        cd.id = c.id;
        std::string lastId = c.lastId;
        EXPECT_FALSE(BuildCdList(slot, cd, "D:\\", lastId));
        EXPECT_EQ(Titles(slot.List), Titles(before.List));
        EXPECT_EQ(slot.List.Current, 2);
        EXPECT_EQ(slot.List.Position, 5000);
        EXPECT_EQ(lastId, c.lastId);
        // Asking for the id is the sole contact with the disc, so playback is not stopped when
        // there is nothing to build.
        EXPECT_EQ(cd.log, Strings{"id"});
    }

    // The same disc again, but the slot was emptied: built anew.
    FakeCd cd;
    cd.lengths = {1000};
    // Count alone decides that the slot is empty; its old rows are still in the table.
    slot.List.Count = 0;
    std::string lastId = "disc one";
    EXPECT_TRUE(BuildCdList(slot, cd, "D:\\", lastId));
    EXPECT_EQ(slot.List.Count, 1);
    // The build also resets the track, position and state left from before: 2, 5000 and playing.
    EXPECT_EQ(slot.List.Current, 0);
    EXPECT_EQ(slot.List.Position, 0);
    EXPECT_EQ(slot.List.State, kStateStopped);

    // A track count below 0 reads as none.
    cd.id = "disc two";
    cd.count = -5;
    EXPECT_TRUE(BuildCdList(slot, cd, "D:\\", lastId));
    EXPECT_EQ(slot.List.Count, 0);
    EXPECT_EQ(slot.List.Rows.size(), 3u);
}

TEST(PlaylistTabsTest, SwitchSlotsCopiesDeepAndPlaysByTheLoadedState) {
    FakeView view;
    TPlaylistModel model(view);
    struct Case {
        int32_t state, current;
        Strings calls;
    } cases[] = {
        {kStatePlaying, 2, {"clear boxes", "fill 0 1 3", "play"}},
        {kStatePaused, 1, {"clear boxes", "fill 0 1 3", "play paused"}},
        {kStateStopped, 2, {"clear boxes", "fill 0 1 3", "stop 1"}},
        {kStatePlaying, 0, {"clear boxes", "fill 0 1 3", "stop 1"}},
        {kStatePlaying, 4, {"clear boxes", "fill 0 1 3", "stop 1"}},  // a current track past the end plays nothing
    };
    for (const Case& c : cases) {
        // The active list holds one song and its undo copy the same one, so both halves of the
        // saved slot can be checked.
        Fill(model.List(), {"active"});
        model.ActivePlaylist.Undo = model.List();
        TPlayMasiv saveTo, loadFrom;
        Fill(loadFrom.List, {"x", "y", "z"});
        loadFrom.List.State = c.state;
        loadFrom.List.Current = c.current;
        Fill(loadFrom.Undo, {"undo"});
        view.calls.clear();
        // The active playlist goes to the first slot before the second one is loaded over it.
        // Playback then follows the loaded state, but just when the loaded current track lies
        // within 1 to Count; otherwise the transport is stopped.
        SwitchSlots(model, view, saveTo, loadFrom);
        EXPECT_EQ(view.calls, c.calls);
        EXPECT_EQ(Titles(saveTo.List), Strings{"active"});
        // One track and three more rows.
        EXPECT_EQ(saveTo.List.Rows.size(), 4u);
        EXPECT_EQ(saveTo.Undo.Rows.size(), 4u);
        EXPECT_EQ(Titles(model.List()), (Strings{"x", "y", "z"}));
        EXPECT_EQ(model.List().Rows.size(), 6u);
        EXPECT_EQ(Titles(model.ActivePlaylist.Undo), Strings{"undo"});
        // Changing the active row must leave the slot's row alone, so the two share no row
        // storage.
        model.List().Rows[1][scTitle] = "changed";
        EXPECT_EQ(loadFrom.List.Rows[1][scTitle], "x");
    }
}
