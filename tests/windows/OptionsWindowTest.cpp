// The options window over the main window and the real engine front.
#include "tests/windows/PlayerWindowsFixture.h"

#include <QApplication>
#include <QTreeWidget>

#include "platform/vcl/Dialogs.h"
#include "platform/win/Conversions.h"
#include "windows/ShareEdits.h"
#include "windows/Sorvek_Preferences.h"

using Lines = std::vector<std::string>;

namespace {

// The base fixture builds fresh windows for each test, so whatever one test sets in the options
// window is gone before the next begins. The helpers here reach the handlers by code, without
// keyboard or mouse.
class OptionsWindowTest : public PlayerWindowsTest {
protected:
    TSorvekPreferences& options() { return *SorvekPreferences; }

    // The text of the error box that an action shows.
    std::string ShowingError(const std::function<void()>& action) {
        // Stays empty when the action raises nothing, so callers compare the result with "" to
        // learn whether an error came up.
        std::string shown;
        Application.OnException = [&](TObject*, const std::string& message) { shown = message; };
        GuardHandler(action);
        // The handler captures the local string by reference, so it has to go before this method
        // returns.
        Application.OnException = nullptr;
        return shown;
    }
    // Calls the exit handler without moving the focus; the share test sets the text first and then
    // calls this to have it taken over.
    void Leave(TEdit* edit) { Fire(edit->OnExit, edit); }
};

}  // namespace

TEST_F(OptionsWindowTest, TheTreeChoosesThePage) {
    options().Show();
    QTreeWidget* tree = options().TreeView1->Tree();
    // Walking down from the last page makes each step a real change, including the one to page 0,
    // which is reached from page 1.
    for (int k = tree->topLevelItemCount() - 1; k >= 0; --k) {
        tree->setCurrentItem(tree->topLevelItem(k));  // as the user's choice
        EXPECT_EQ(options().PageControl1->ActivePageIndex(), k);
    }
    EXPECT_EQ(options().PageControl1->PageCount(), 7);
    EXPECT_EQ(options().TreeView1->TopItem(3)->Text(), "Ather Panels");
}

TEST_F(OptionsWindowTest, ChoosingAnEngineKeepsTheAnalyserAndLetsTheThreadGo) {
    // The analyser is switched on before the engine changes; otherwise the checks below could not
    // tell that it was kept.
    Form1->ImgAnClick(Form1->ImgAn);
    options().En_Fmod->SetChecked(true);
    EXPECT_EQ(Engine->GetEngineName(), "FMOD");
    EXPECT_TRUE(Form1->AnalyserOn());
    EXPECT_TRUE(Form1->pnlSpectrum->Visible());
    EXPECT_FALSE(Form1->PaintFrame->Visible());
    EXPECT_TRUE(Form1->Timer5->Enabled());
    // Each hold put on the follow thread during the switch must have been given back; a count
    // above 0 would leave the thread held.
    EXPECT_EQ(SyncThread->HoldCount(), 0);
    options().En_Bass->SetChecked(true);
    EXPECT_EQ(Engine->GetEngineName(), "BASS");
    EXPECT_TRUE(Form1->PaintFrame->Visible());
    EXPECT_FALSE(options().En_Fmod->Checked());
}

TEST_F(OptionsWindowTest, TheExternalPlayerIsAskedForWhenItsProgramIsMissing) {
    TDialogScript dialogs;
    // The answer is queued before the click, because the dialog takes it when it opens.
    dialogs.Cancel();
    options().En_Apollo->SetChecked(true);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].caption, "Specify Path to Apollo");
    EXPECT_EQ(options().gPath_Apollo->Text(), "");
    EXPECT_EQ(Engine->GetEngineName(), "APOLLO");  // switched all the same
    EXPECT_EQ(SyncThread->HoldCount(), 0);

    // Going back to BASS first makes the next choice of the external player a fresh one, with its
    // path edit still empty.
    options().En_Bass->SetChecked(true);
    // Nothing creates this file, and still the chosen path ends up in both the edit and the engine
    // front.
    const std::string program = (start / "apollo-missing").string();
    dialogs.AnswerFile(program);
    options().En_Apollo->SetChecked(true);
    EXPECT_EQ(options().gPath_Apollo->Text(), program);
    EXPECT_EQ(Engine->ApolloPath, program);

    // The path button only fills the edit; the engine front learns it with the next choice.
    dialogs.AnswerFile("/opt/apollo/apollo");
    options().BitBtn20->Click();
    EXPECT_EQ(dialogs.Asked().back().caption, "Specify Path to Apollo");
    EXPECT_EQ(options().gPath_Apollo->Text(), "/opt/apollo/apollo");
    EXPECT_EQ(Engine->ApolloPath, program);
    EXPECT_EQ(Form1->OpenDialog1->Title, "");  // the playlist dialog keeps its own settings
}

TEST_F(OptionsWindowTest, TheTenFontAndColourButtons) {
    TSorvekPreferences& o = options();
    // Each row ties a button to the playlist box it changes and the label that shows the sample.
    // Two neighbouring rows share one box, and the flag tells whether the button opens the font or
    // the colour dialog.
    const struct {
        TBitBtn* button;
        TCListBox* box;
        TLabel* label;
        bool font;
    } buttons[] = {
        {o.BitBtn7, Form1->ListBox1, o.Left_Font, true},      {o.BitBtn8, Form1->ListBox1, o.Left_F_Color, false},
        {o.BitBtn4, Form1->ListBox2, o.Right_Font, true},     {o.BitBtn5, Form1->ListBox2, o.Right_F_Color, false},
        {o.BitBtn11, Form1->ListBox3, o.Albom_Font, true},    {o.BitBtn12, Form1->ListBox3, o.Albom_F_Color, false},
        {o.BitBtn1, Form1->ListBox4, o.Song_Font, true},      {o.BitBtn2, Form1->ListBox4, o.Song_F_Color, false},
        {o.BitBtn15, Form1->ListBox5, o.Playlist_Font, true}, {o.BitBtn13, Form1->ListBox5, o.Playlist_F_Color, false},
    };
    TDialogScript dialogs;
    int k = 0;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->Name());
        std::vector<TFont> others;
        // Takes the fonts of the boxes this button must not touch: ten rows less the two that
        // share its box leave eight. The later loop uses the same filter and order, so the counter
        // n finds the matching font.
        for (const auto& other : buttons)
            if (other.box != b.box) others.push_back(other.box->Font());
        const TFont before = b.box->Font();
        ++k;
        if (b.font) {
            TFont chosen;
            chosen.SetName("Font " + std::to_string(k));
            // The counter gives every font button its own font: the first gets "Font 1" with
            // height -11, the next, at k = 3, "Font 3" with height -13. A font sent to the wrong
            // box therefore shows.
            chosen.SetHeight(-10 - k);
            chosen.SetStyle(fsBold);
            // The chosen font keeps the box's present colour, so this step changes name, height
            // and style only.
            chosen.SetColor(before.Color());
            dialogs.AnswerFont(chosen);
            b.button->Click();
            EXPECT_EQ(dialogs.Asked().back().initial, before.Name());  // opened with the box's font
            EXPECT_TRUE(b.box->Font().SameAs(chosen));
            EXPECT_EQ(b.label->Caption(), chosen.Name());
        } else {
            // Colour buttons come at even k, so red runs from 40 to 200 and stays within a byte.
            const TColor color = RGB(uint8_t(20 * k), 40, 60);
            dialogs.AnswerColor(color);
            b.button->Click();
            EXPECT_EQ(b.box->Font().Color(), color);
            EXPECT_EQ(b.box->Font().Name(), before.Name());
            EXPECT_EQ(b.label->Color(), color);
        }
        size_t n = 0;
        for (const auto& other : buttons) {
            if (other.box != b.box) {
                EXPECT_TRUE(other.box->Font().SameAs(others[n++]));
            }
        }
        // A cancelled dialog changes nothing.
        const TFont after = b.box->Font();
        dialogs.Cancel();
        b.button->Click();
        EXPECT_TRUE(b.box->Font().SameAs(after));
    }
    // The playing line's colour goes to its label only.
    const TFont playlistFont = Form1->ListBox5->Font();
    dialogs.AnswerColor(clRed);
    o.BitBtn10->Click();
    EXPECT_EQ(o.Playlist_F_P_Color->Color(), clRed);
    EXPECT_TRUE(Form1->ListBox5->Font().SameAs(playlistFont));
}

TEST_F(OptionsWindowTest, ShareEditsWithEitherDecimalSeparator) {
    TSorvekPreferences& o = options();
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        SetDecimalSeparator(separator);
        const std::string sep(1, separator), other(1, separator == '.' ? ',' : '.');
        // Cleared on each pass, so a share left by the pass with the other separator cannot
        // satisfy a check.
        ShuffleShares = {};
        // A share is held in three forms: per cent in the edit, tenths of a per cent in the
        // up-down, a fraction in the table. Here 250 is cut to 100, which gives 1000 and 1.0.
        o.S_All->SetText("250");
        Leave(o.S_All);
        EXPECT_EQ(o.S_All->Text(), "100");
        EXPECT_EQ(o.UpDown1->Position(), 1000);
        EXPECT_DOUBLE_EQ(ShuffleShares[0], 1.0);

        o.S_Rus_A->SetText("12" + sep + "34");
        Leave(o.S_Rus_A);
        EXPECT_EQ(o.S_Rus_A->Text(), "12" + sep + "34");
        // The up-down holds whole tenths, so 12.34 per cent becomes 123 and the share 0.123, while
        // the edit keeps the text as typed.
        EXPECT_EQ(o.UpDown2->Position(), 123);
        EXPECT_DOUBLE_EQ(ShuffleShares[1], 0.123);
        EXPECT_EQ(ShuffleShares[2], 0);  // the English artists' share is another

        // The arrows step the share by a tenth of a per cent and show it.
        o.UpDown2->Step(btNext);
        EXPECT_DOUBLE_EQ(ShuffleShares[1], 0.124);
        EXPECT_EQ(o.S_Rus_A->Text(), "12" + sep + "4");
        EXPECT_EQ(ShuffleShares[2], 0);

        // The other separator is no number in this locale: the error box, the share kept.
        o.S_Eng_A->SetText("7" + other + "5");
        EXPECT_NE(ShowingError([&] { o.S_Eng_A->OnExit(o.S_Eng_A); }), "");
        EXPECT_EQ(ShuffleShares[2], 0);
        // Showing the page reads it loosely.
        o.PageControl1->SetActivePage(o.About);
        o.PageControl1->SetActivePage(o.TabSheet1);
        EXPECT_EQ(o.UpDown3->Position(), 75);
        EXPECT_EQ(o.UpDown2->Position(), 124);
    }
    SetDecimalSeparator('.');
    // The handler returns the key to let it through and 0 to swallow it. Both separators pass
    // whatever the locale, and so does 8, the backspace.
    for (const auto& [typed, kept] : std::vector<std::pair<char32_t, char32_t>>{
             {'7', '7'}, {',', ','}, {'.', '.'}, {8, 8}, {'a', 0}, {'-', 0}, {' ', 0}})
        EXPECT_EQ(o.S_A_Art->HandleKeyPress(typed), kept);
}

TEST_F(OptionsWindowTest, IntervalEditsRebuildTheQuickPlayTable) {
    TSorvekPreferences& o = options();
    // Setting the text is enough here, with no exit handler called. A position is a per cent
    // stored as a fraction, 50 to 0.5; a length is seconds stored as milliseconds, "2,5" to 2500.
    o.Interval_Pos_2->SetText("50");
    o.Interval_Len_3->SetText("2,5");
    EXPECT_DOUBLE_EQ(QuickPlayTable[2].Start, 0.5);
    EXPECT_DOUBLE_EQ(QuickPlayTable[3].Length, 2500);
    EXPECT_DOUBLE_EQ(QuickPlayTable[1].Length, 4000);
    EXPECT_DOUBLE_EQ(QuickPlayTable[4].Start, 1.0);
    EXPECT_DOUBLE_EQ(QuickPlayTable[4].Length, 0);
    // A text without a digit stops the rebuild there and shows the error.
    EXPECT_NE(ShowingError([&] { o.Interval_Pos_3->SetText("x"); }), "");
    EXPECT_DOUBLE_EQ(QuickPlayTable[2].Start, 0.5);
    // The bad text belongs to entry 3, so that entry keeps its earlier start of 0.66.
    EXPECT_DOUBLE_EQ(QuickPlayTable[3].Start, 0.66);
}

TEST_F(OptionsWindowTest, PlaylistNamesAndNumberingRefillTheBox) {
    UseSongs({SongRow(1), SongRow(2)});
    // No refill is called between an option and its check, so each choice has to rebuild the lines
    // itself. The numbers count from 1.
    options().Name_PlayList_A_T->SetChecked(true);
    EXPECT_EQ(MainLines(), (Lines{"1. Artist 1- Song 1", "2. Artist 2- Song 2"}));
    options().PlayList_Indexin->SetChecked(false);
    EXPECT_EQ(MainLines(), (Lines{"Artist 1- Song 1", "Artist 2- Song 2"}));
    options().Name_PlayList_T->SetChecked(true);
    EXPECT_EQ(MainLines(), (Lines{"Song 1", "Song 2"}));
}

TEST_F(OptionsWindowTest, PagesRenderedForALook) {
    const std::filesystem::path shots = testsupport::BinaryDir() / "screenshots";
    std::filesystem::create_directories(shots);
    options().Show();
    for (int k = 0; k < options().PageControl1->PageCount(); ++k) {
        options().TreeView1->Tree()->setCurrentItem(options().TreeView1->Tree()->topLevelItem(k));
        // Lets the page change be laid out and painted before the window is grabbed.
        QApplication::processEvents();
        const std::filesystem::path shot = shots / ("options-" + options().PageControl1->Pages(k)->Name() + ".png");
        // Only the saving is checked; the pictures are for a person to look at, one per page and
        // named after it.
        EXPECT_TRUE(options().grab().save(QString::fromStdString(shot.string()), "PNG"));
    }
}
