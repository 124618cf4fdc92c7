/*
 * Drives a list box on a shown form and compares its lines, selection, scroll position and events
 * with values worked out by hand. Lines are checked as a whole through ToVector, against a literal
 * list, a parallel vector or another list box. The fixture's 100-pixel list with 16-pixel lines
 * gives the geometry behind the index and rectangle numbers. The drawing test at the end sets up
 * its own form and a list that records the indexes it is asked to draw.
 */
#include <gtest/gtest.h>

#include "platform/vcl/Input.h"
#include "platform/vcl/ListBox.h"
#include "tests/platform/vcl/VclTestForm.h"

namespace {

using Lines = std::vector<std::string>;

// 16-pixel lines, 100 pixels high: 6 whole lines.
class ListBoxTest : public testing::Test {
protected:
    ListBoxTest() : list(&form) {
        list.SetBounds(10, 10, 120, 100);
        list.SetItemHeight(16);
    }
    void Fill(int count) {
        for (int i = 0; i < count; ++i) list.Items().Add("line " + std::to_string(i));
    }
    // Declared before list: the list is built on the form, and members are destroyed in reverse
    // order, so the form outlives it.
    TestForm form;
    TListBox list;
};

TEST_F(ListBoxTest, SortedAddsGoAfterEqualLinesIgnoringCase) {
    list.SetSorted(true);
    for (const char* text : {"beta", "Alpha", "alpha", "Gamma", "ALPHA", "beta"}) list.Items().Add(text);
    EXPECT_EQ(list.Items().ToVector(), (Lines{"Alpha", "alpha", "ALPHA", "beta", "beta", "Gamma"}));
    // With a selection the place is taken at once and the selection follows its line.
    list.SetItemIndex(3);
    // Aardvark sorts to index 0 and pushes the selected first beta from 3 to 4.
    list.Items().Add("Aardvark");
    EXPECT_EQ(list.ItemIndex(), 4);
    EXPECT_EQ(list.Items()[4], "beta");
    // Put keeps the index even where the text no longer sorts there.
    list.Items().Put(0, "zulu 1. Aardvark");
    EXPECT_EQ(list.Items()[0], "zulu 1. Aardvark");
    EXPECT_EQ(list.ItemIndex(), 4);
    EXPECT_EQ(list.Items().IndexOf("GAMMA"), 6);
}

TEST_F(ListBoxTest, LinesAddedTogetherGoWhereSingleAddsPutThem) {
    for (bool sorted : {true, false}) {
        TListBox single(&form);
        single.SetSorted(sorted);
        list.SetSorted(sorted);
        list.Items().Clear();
        for (const char* text : {"beta", "Alpha"}) single.Items().Add(text), list.Items().Add(text);
        single.SetItemIndex(1);
        list.SetItemIndex(1);
        // Sorted, both lists end as Aa, Alpha, alpha, beta, gamma and the selection moves from 1
        // to 3 with beta; unsorted, the lines stay in adding order and the selection stays at 1.
        for (const char* text : {"gamma", "alpha", "Aa"}) single.Items().Add(text);
        list.Items().AddStrings({"gamma", "alpha", "Aa"});
        EXPECT_EQ(list.Items().ToVector(), single.Items().ToVector());
        EXPECT_EQ(list.ItemIndex(), single.ItemIndex());
    }
}

// Enough replaced and deleted text that the shared text buffer is compacted several times.
TEST_F(ListBoxTest, ReplacedAndDeletedLinesLeaveTheOthersIntact) {
    for (bool sorted : {false, true}) {
        list.Items().Clear();
        list.SetSorted(sorted);
        Lines expected;
        for (int i = 0; i < 3000; ++i) {
            // Numbers of equal width sort as text the way they count, so adding order is also
            // sorted order and one expected vector serves both passes. The 0 to 49 dots vary the
            // line lengths.
            const std::string text = "line " + std::to_string(100000 + i) + std::string(size_t(i % 50), '.');
            list.Items().Add(text);
            expected.push_back(text);
        }
        for (int round = 0; round < 8; ++round)
            for (int i = round; i < int(expected.size()); i += 3) {
                expected[size_t(i)].append(size_t(round * 7 % 20), '+');
                list.Items().Put(i, expected[size_t(i)]);
                if (i % 5 == 0) {
                    list.Items().Delete(i);
                    expected.erase(expected.begin() + i);
                }
            }
        EXPECT_EQ(list.Items().ToVector(), expected) << sorted;
        // "first" sorts before "line", so it belongs at index 0 in both passes.
        list.Items().Insert(0, "first");
        EXPECT_EQ(list.Items()[0], "first");
        EXPECT_EQ(list.Items()[1], expected[0]);
    }
}

TEST_F(ListBoxTest, LinesOfAnotherListFromALineOn) {
    TListBox source(&form);
    for (const char* text : {"one", "two", "three"}) source.Items().Add(text);
    list.Items().Add("zero");
    list.Items().AddStrings(source.Items(), 1);
    EXPECT_EQ(list.Items().ToVector(), (Lines{"zero", "two", "three"}));
    list.Items().AddStrings(source.Items(), 3);
    // Sorting is turned on with lines already present: they are reordered, and the next three are
    // merged in among them.
    list.SetSorted(true);
    list.Items().AddStrings(source.Items());
    EXPECT_EQ(list.Items().ToVector(), (Lines{"one", "three", "three", "two", "two", "zero"}));
}

TSharedBytes BytesOf(std::string_view text) {
    return TSharedBytes::Make(text.size(), [&](char* data) { text.copy(data, text.size()); });
}

void NumberedMaker(const TSharedBytes& data, uint32_t argument, std::string& text) {
    text = std::to_string(argument) + ". " + std::string(data.View());
}

TEST_F(ListBoxTest, MadeLinesReadAsTheirMakerWritesThem) {
    TStrings& lines = list.Items();
    lines.SetLineMaker(NumberedMaker);
    lines.Add("stored");
    lines.AddMade(BytesOf("one"), 1);
    lines.AddMade(2, [](int i) { return TStrings::TMadeLine{BytesOf(i == 0 ? "two" : "three"), uint32_t(i + 2)}; });
    lines.PutMade(0, BytesOf("zero"), 0);
    lines.Put(3, "stored three");
    EXPECT_EQ(lines.ToVector(), (Lines{"0. zero", "1. one", "2. two", "stored three"}));
    EXPECT_EQ(lines.IndexOf("2. TWO"), 2);

    // Stored lines replaced often enough that their buffer is compacted leave made lines whole.
    for (int i = 0; i < 3000; ++i) lines.Put(3, std::string(100, char('a' + i % 26)));
    lines.Delete(1);
    // The last i is 2999, and 2999 % 26 is 9, so the stored line ended as a hundred times j.
    EXPECT_EQ(lines.ToVector(), (Lines{"0. zero", "2. two", std::string(100, char('a' + 2999 % 26))}));

    // Another list with the same maker, one without, and a sorted one read the same texts.
    TListBox same(&form), plain(&form), sorted(&form);
    same.Items().SetLineMaker(NumberedMaker);
    sorted.Items().SetLineMaker(NumberedMaker);
    sorted.SetSorted(true);
    for (TListBox* other : {&same, &plain, &sorted}) other->Items().AddStrings(lines);
    EXPECT_EQ(same.Items().ToVector(), lines.ToVector());
    EXPECT_EQ(plain.Items().ToVector(), lines.ToVector());
    // The made text decides the place: "1. one" goes second, whereas the bytes "one" alone would
    // sort last.
    sorted.Items().AddMade(BytesOf("one"), 1);
    const std::string last(100, char('a' + 2999 % 26));
    EXPECT_EQ(sorted.Items().ToVector(), (Lines{"0. zero", "1. one", "2. two", last}));

    // A list turned sorted keeps its made lines' texts.
    lines.SetSorted(true);
    lines.Add("1. a");
    EXPECT_EQ(lines.ToVector(), (Lines{"0. zero", "1. a", "2. two", std::string(100, char('a' + 2999 % 26))}));
}

TEST_F(ListBoxTest, ItemIndexFromCodeFiresNothingAndOutOfRangeSelectsNone) {
    Fill(3);
    int clicks = 0;
    list.OnClick = [&](TObject*) { ++clicks; };
    list.SetItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    list.SetItemIndex(3);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(1);
    list.Items().Delete(1);
    EXPECT_EQ(list.ItemIndex(), -1);
    // Deleting a line above the selection moves it from 1 to 0 with its line; deleting the
    // selected line, just before, cleared it.
    list.SetItemIndex(1);
    list.Items().Delete(0);
    EXPECT_EQ(list.ItemIndex(), 0);
    list.Items().Clear();
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ListBoxTest, TopIndexIsClampedAsWin32Does) {
    Fill(10);  // 6 whole lines fit: the highest top line is 4
    struct Case {
        int set, expected;
    } cases[] = {{-3, 0}, {0, 0}, {3, 3}, {4, 4}, {5, 4}, {100, 4}};
    for (const Case& c : cases) {
        list.SetTopIndex(c.set);
        EXPECT_EQ(list.TopIndex(), c.expected) << c.set;
    }
    // Nine lines leave 9 - 6 = 3 as the highest top line, so the list is pulled back from 4.
    list.Items().Delete(9);
    EXPECT_EQ(list.TopIndex(), 3);
    list.SetItemIndex(0);  // selecting scrolls the line into view
    EXPECT_EQ(list.TopIndex(), 0);
}

TEST_F(ListBoxTest, ItemFromPointAndLineRectangles) {
    Fill(10);
    list.SetTopIndex(2);
    EXPECT_EQ(list.ItemFromPoint(5, 0), 2);
    // 33 / 16 is 2, so the line is 2 + 2 = 4. At y 99 it is 2 + 6 = 8, the partly shown seventh
    // line, which counts as hit.
    EXPECT_EQ(list.ItemFromPoint(5, 33), 4);
    EXPECT_EQ(list.ItemFromPoint(5, 99), 8);
    EXPECT_EQ(list.ItemFromPoint(5, 150), 0x10000 + 8);  // outside: the nearest line, flagged
    list.SetTopIndex(4);
    EXPECT_EQ(list.ItemFromPoint(5, 99), 0x10000 + 9);   // below the last line
    // A caller that adds one and compares with Count takes the flagged value as no line.
    EXPECT_GT(list.ItemFromPoint(5, 99) + 1, list.Items().Count());
    EXPECT_EQ(list.ItemAtPos({5, 99}, true), -1);
    EXPECT_EQ(list.ItemAtPos({5, 99}, false), 10);
    EXPECT_EQ(list.ItemRect(5), Bounds(0, 16, 120, 16));
    EXPECT_EQ(list.ItemRect(10), Bounds(0, 96, 120, 16));  // the line below the last
    EXPECT_EQ(list.ItemRect(11), TRect{});
    TListBox empty(&form);
    EXPECT_GT(empty.ItemFromPoint(1, 1) + 1, 0);
}

TEST_F(ListBoxTest, MouseDownSeesTheNewSelectionAndKeyDownTheOld) {
    Fill(10);
    EventLog log;
    list.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        log.Add("down " + std::to_string(list.ItemIndex()));
    };
    list.OnClick = [&](TObject*) { log.Add("click " + std::to_string(list.ItemIndex())); };
    list.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        log.Add("key " + std::to_string(list.ItemIndex()));
        // The key is passed by reference: setting it to 0 keeps the list from acting on it, so no
        // click follows.
        if (key == VK_END) key = 0;
    };
    list.OnDblClick = [&](TObject*) { log.Add("dbl " + std::to_string(list.ItemIndex())); };
    SendClick(&list, {5, 40});
    SendKey(&list, VK_DOWN);
    SendKey(&list, VK_END);  // dropped by the handler: the selection stays
    SendKey(&list, VK_NEXT);
    SendDoubleClick(&list, {5, 5});
    EXPECT_EQ(log.Take(), (Lines{"down 2", "click 2", "key 2", "click 3", "key 3", "key 3", "click 8", "down 3",
                                 "click 3", "dbl 3", "down 3"}));
    EXPECT_EQ(list.TopIndex(), 3);  // PgDn moved by a page less one line and scrolled line 8 into view
    SendClick(&list, {5, 40}, mbRight);  // the right button does not select
    EXPECT_EQ(list.ItemIndex(), 3);
}

// A list whose DrawItem counts the lines it is asked for.
class CountingList : public TListBox {
public:
    explicit CountingList(TWinControl* parent) : TListBox(parent) { SetStyle(lbOwnerDrawFixed); }
    std::vector<int> drawn;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override {
        drawn.push_back(index);
        TListBox::DrawItem(index, rect, state);
    }
};

TEST(VclListBox, FiftyThousandSortedLinesDrawOnlyWhatShows) {
    TestForm form;
    CountingList list(&form);
    list.SetBounds(0, 0, 200, 160);
    list.SetSorted(true);
    // The numbers sort as text: 1 comes first and 9999 last, after 50000, because 9 is greater
    // than 5.
    for (int i = 50000; i > 0; --i) list.Items().Add("Artist " + std::to_string(i));
    ASSERT_EQ(list.Items().Count(), 50000);
    EXPECT_EQ(list.Items()[0], "Artist 1");
    EXPECT_EQ(list.Items()[49999], "Artist 9999");
    list.SetTopIndex(49995);
    // Cleared after scrolling, so that what is counted comes from the repaint.
    list.drawn.clear();
    list.repaint();
    // Ten lines show, so 49995 is clamped to 50000 - 10 = 49990.
    EXPECT_EQ(list.TopIndex(), 49990);
    EXPECT_EQ(list.drawn.size(), 10u);
    EXPECT_EQ(list.drawn.front(), 49990);
}
}  // namespace
