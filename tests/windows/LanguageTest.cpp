// The language files applied to the windows: the tables checked with files whose line k is
// "L<k>", a switch of languages, short and missing files at start and from the options window.
#include "tests/windows/PlayerWindowsFixture.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>
#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "platform/vcl/ComCtrls.h"
#include "windows/CaptionPairs.h"
#include "windows/ConfigFile.h"
#include "windows/CopyringFiles.h"
#include "windows/LngLdr.h"
#include "windows/MiniForm.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Sorvek_Tag_Finder.h"

using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// The order here is the one the line counts in NumberedEnglish follow, index by index.
// LoadLanguage takes the same five files in another order, with the options file last.
const char* const kLangFiles[] = {"main.slf", "mini.slf", "Preferences.slf", "File_Coper.slf", "Tager.slf"};

// Lines "L1" to "L<count>".
std::string NumberedLines(int count) {
    // Lines end in CR LF, the last one included, and a count of 0 gives an empty text.
    std::string text;
    for (int k = 1; k <= count; ++k) text += "L" + std::to_string(k) + "\r\n";
    return text;
}

// Every text of a window, each with the component and property it is in: captions, hints, menu
// captions, radio items and tree nodes.
std::vector<std::pair<std::string, std::string>> TextsOf(TForm* form) {
    // The form's own caption is put in first, because findChildren returns descendants and not the
    // form itself.
    std::vector<std::pair<std::string, std::string>> texts{{form->Name(), form->Caption()}};
    for (QObject* object : form->findChildren<QObject*>()) {
        // Menu items are tried before the control test, since an object that is no TControl leaves
        // the loop body at the continue below.
        if (auto* item = dynamic_cast<TMenuItem*>(object)) texts.emplace_back(item->Name(), item->Caption());
        auto* c = dynamic_cast<TControl*>(object);
        if (!c) continue;
        texts.emplace_back(c->Name(), c->Caption());
        // Captions and hints of one component get different keys, so a failed comparison tells
        // which of the two properties differs.
        texts.emplace_back(c->Name() + " hint", c->Hint());
        if (auto* group = dynamic_cast<TRadioGroup*>(c))
            for (const std::string& item : group->Items()) texts.emplace_back(c->Name() + " item", item);
        // The walk takes top level nodes in tree order and gives them one shared key, so a node is
        // told from the next by its place in the list.
        if (auto* tree = dynamic_cast<TTreeView*>(c))
            for (int k = 0; k < tree->TopCount(); ++k) texts.emplace_back("node", tree->TopItem(k)->Text());
    }
    return texts;
}

// The windows are walked in a fixed order and no text is left out when empty. Two results can
// therefore be compared with == to find out whether any text, item or node differs between two
// moments.
std::vector<std::pair<std::string, std::string>> WindowTexts() {
    std::vector<std::pair<std::string, std::string>> texts;
    for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(MinFrm), static_cast<TForm*>(SorvekPreferences),
                        static_cast<TForm*>(Form2), static_cast<TForm*>(SorvekTagFinder)})
        for (auto& text : TextsOf(form)) texts.push_back(std::move(text));
    return texts;
}

// The k of every text "L<k>" a window shows.
std::set<int> LinesShown(TForm* form) {
    // A text counts when it is an L followed by digits up to its end: "L12" gives 12, while "L"
    // fails the size test and "Label" fails at its second letter. Being a set, the result holds a
    // line once even when two components show it, as a page caption and its tree node do.
    std::set<int> lines;
    for (const auto& [where, text] : TextsOf(form))
        if (text.size() > 1 && text[0] == 'L' && text.find_first_not_of("0123456789", 1) == std::string::npos)
            lines.insert(std::stoi(text.substr(1)));
    return lines;
}

// Both ends are included and the exceptions are taken out afterwards: Lines(1, 10, {4}) holds nine
// numbers, and an exception outside the range changes nothing.
std::set<int> Lines(int first, int last, std::initializer_list<int> without = {}) {
    std::set<int> lines;
    for (int k = first; k <= last; ++k) lines.insert(k);
    for (int k : without) lines.erase(k);
    return lines;
}

// The descriptors of this process that name a language file.
int OpenLanguageFiles() {
    // Counts through the links in /proc/self/fd, which lead to the open files. The error code
    // overload matters because a descriptor can be gone by the time its link is read; the path is
    // then empty, has no extension and is not counted.
    int open = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(fd.path(), ec).extension() == ".slf") ++open;
    }
    return open;
}

// Adds a record of the messages that reach Application.OnException, so a test can tell a load that
// failed and was reported from one that went through.
class LanguageTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        PlayerWindowsTest::SetUp();
        // Set after the base has started the windows, so the list holds what happens in the test
        // itself. The handler keeps a pointer to this fixture.
        Application.OnException = [this](TObject*, const std::string& message) { errors.push_back(message); };
    }
    void TearDown() override {
        // The handler goes before the base tears the windows down, so nothing reported from then
        // on is written into a fixture that is about to end.
        Application.OnException = nullptr;
        PlayerWindowsTest::TearDown();
    }
    // The start folder's english folder, made of files of "L<k>" lines instead of the real ones.
    fs::path NumberedEnglish() {
        // Line k of each written file is its own number, so a component that shows "L7" has proved
        // which line it was given.
        const fs::path english = start / "Lang" / "english";
        // fs::remove takes away one entry. If Lang is a link, the link goes and the files it leads
        // to stay; a folder with something in it would make the call throw. That is also why a
        // test can call this helper once and no more.
        fs::remove(start / "Lang");
        fs::create_directories(english);
        // Counts pair with kLangFiles by index: main.slf gets 75 lines, mini.slf 10,
        // Preferences.slf 100, File_Coper.slf 37 and Tager.slf 29. A file added there needs its
        // count here in the same place.
        const int counts[] = {75, 10, 100, 37, 29};
        for (size_t k = 0; k < std::size(kLangFiles); ++k) WriteFileBytes(english / kLangFiles[k], NumberedLines(counts[k]));
        return english;
    }
    TSorvekPreferences& options() { return *SorvekPreferences; }
    std::vector<std::string> errors;
};

}  // namespace

// Calls the loader directly, without the options window, then checks single components first and
// whole windows last. The single checks catch two lines that changed places, which the sets at the
// end cannot see.
TEST_F(LanguageTest, EachLineGoesToItsComponent) {
    const fs::path english = NumberedEnglish();
    // Five paths of one type follow each other, so the compiler would not notice two that are
    // swapped; the order is main, mini, copy, scan, options.
    LoadLanguage((english / "main.slf").string(), (english / "mini.slf").string(), (english / "File_Coper.slf").string(),
                 (english / "Tager.slf").string(), (english / "Preferences.slf").string());
    EXPECT_TRUE(errors.empty());
    // The load has returned by now, so a descriptor still open would be one that the loader did
    // not close.
    EXPECT_EQ(OpenLanguageFiles(), 0);

    // Main window: hints and menu captions; 69 to 71 name no component.
    EXPECT_EQ(Form1->ImgTray->Hint(), "L1");
    EXPECT_EQ(Form1->VolumeSKRL->Hint(), "L7");
    EXPECT_EQ(Form1->ImgOptSleep->Hint(), "L9");
    EXPECT_EQ(Form1->ClearPlayList1->Caption(), "L22");
    EXPECT_EQ(Form1->Enabled1->Caption(), "L26");
    EXPECT_EQ(Form1->CmdSearch->Hint(), "L48");
    // The search field takes its line as a hint; its text is what the user types and has to stay
    // empty.
    EXPECT_EQ(Form1->CmdSearch->Text(), "");
    EXPECT_EQ(Form1->mRepeatAllPlayList->Caption(), "L51");
    EXPECT_EQ(Form1->ImgPref->Hint(), "L72");
    EXPECT_EQ(Form1->mByAZsong->Caption(), "L15");
    EXPECT_EQ(Form1->ByFileName1->Caption(), "L20");
    EXPECT_EQ(Form1->mConsistof->Caption(), "L47");
    EXPECT_EQ(Form1->mShuffPlist->Caption(), "L64");
    EXPECT_EQ(Form1->PlayListFileCoper1->Caption(), "L75");
    EXPECT_EQ(Form1->RestoreItem->Caption(), "&Восстановить");  // fixed texts
    EXPECT_EQ(Form1->FileExitItem1->Caption(), "Выход");

    // Mini window: ten hints.
    EXPECT_EQ(MinFrm->ImgPlayPause->Hint(), "L1");
    EXPECT_EQ(MinFrm->ImgMinimize->Hint(), "L8");
    EXPECT_EQ(MinFrm->SCRLvolumeMIN->Hint(), "L10");

    // Options window: captions, radio items, and the tree following the pages.
    EXPECT_EQ(options().Caption(), "L1");
    EXPECT_EQ(options().oGeneral->Caption(), "L2");
    EXPECT_EQ(options().GLanguage->Items(), (std::vector<std::string>{"L12", "L13"}));
    // Renaming the radio items must keep the choice: index 1 was selected before the load and
    // still is.
    EXPECT_EQ(options().GLanguage->ItemIndex(), 1);
    EXPECT_EQ(options().O_Run_Kiind->Items(), (std::vector<std::string>{"L31", "L32", "L33"}));
    EXPECT_EQ(options().Left_OnDb_E->Caption(), "L49");
    EXPECT_EQ(options().Left_OnDb_E_P->Caption(), "L50");
    EXPECT_EQ(options().Song_OnDb_A->Caption(), "L80");
    EXPECT_EQ(options().PlayList_Indexin->Caption(), "L88");
    EXPECT_EQ(options().Label6->Caption(), "L99");
    EXPECT_EQ(options().About->Caption(), "About");
    std::vector<std::string> nodes;
    for (int k = 0; k < options().TreeView1->TopCount(); ++k) nodes.push_back(options().TreeView1->TopItem(k)->Text());
    EXPECT_EQ(nodes, (std::vector<std::string>{"L2", "L15", "L37", "L62", "L89", "L93", "L100"}));

    // Copy and scan windows, with their caption pairs and the idle buttons taking entry 0.
    EXPECT_EQ(Form2->Caption(), "L1");
    EXPECT_EQ(Form2->S_Copy_Artist->Caption(), "L3");
    EXPECT_EQ(Form2->S_Copy_Title->Items().back(), "L15");
    // Entry 0 of a pair is the caption of the idle state and entry 1 that of the busy state.
    // Nothing is being copied here, so the buttons show L18 and L20.
    EXPECT_EQ(CopyStartCaptions, (TCaptionPair{"L18", "L19"}));
    EXPECT_EQ(CopySuspendCaptions, (TCaptionPair{"L20", "L21"}));
    EXPECT_EQ(Form2->Button2->Caption(), "L18");
    EXPECT_EQ(Form2->Button1->Caption(), "L20");
    EXPECT_EQ(Form2->Label7->Caption(), "L25");
    EXPECT_EQ(Form2->Label6->Caption(), "L32");
    EXPECT_EQ(SorvekTagFinder->Caption(), "L1");
    EXPECT_EQ(SorvekTagFinder->wma->Caption(), "L12");
    EXPECT_EQ(ScanStartCaptions, (TCaptionPair{"L13", "L14"}));
    EXPECT_EQ(ScanSuspendCaptions, (TCaptionPair{"L15", "L16"}));
    EXPECT_EQ(SorvekTagFinder->Button1->Caption(), "L13");
    EXPECT_EQ(SorvekTagFinder->Button4->Caption(), "L15");
    EXPECT_EQ(SorvekTagFinder->GroupBox2->Caption(), "L17");
    EXPECT_EQ(SorvekTagFinder->UpdatingLibrary->Caption(), "L29");

    // Every line lands somewhere, but for the items that are not built and the busy captions.
    EXPECT_EQ(LinesShown(Form1), Lines(1, 75, {69, 70, 71}));
    EXPECT_EQ(LinesShown(MinFrm), Lines(1, 10));
    EXPECT_EQ(LinesShown(SorvekPreferences), Lines(1, 100));
    // The file has 37 lines and the window shows 30 of them: 19 and 21 are the busy entries of the
    // two pairs, and 33 to 37 appear in no text of this window.
    EXPECT_EQ(LinesShown(Form2), Lines(1, 32, {19, 21}));
    EXPECT_EQ(LinesShown(SorvekTagFinder), Lines(1, 29, {14, 16}));
}

// A language change in the middle of a copy must choose the captions by the state of the job. The
// worker is held at known points through its hook, so the copy is sure to be running when the
// language is applied.
TEST_F(LanguageTest, TheButtonsOfARunningCopyTakeTheEntriesOfItsState) {
    // Three songs leave work after the first one, where the worker is made to pause.
    std::vector<TSongRow> rows;
    for (int k = 1; k <= 3; ++k) {
        WriteFileBytes(start / ("s" + std::to_string(k) + ".mp3"), "song");
        rows.push_back(SongRow(k, (start / ("s" + std::to_string(k) + ".mp3")).string()));
    }
    UseSongs(rows);
    fs::create_directory(start / "out");
    Form2->ePath_Copy->SetText((start / "out").string());
    // The worker outlives the test's body, so its hook holds the flags it reads.
    auto paused = std::make_shared<std::atomic<bool>>(false);
    auto release = std::make_shared<std::atomic<bool>>(false);
    // The destructor runs on every way out of the test, a failed ASSERT included. Without it the
    // worker could wait in the loop of its hook for good. It sets the flag to true, which is
    // harmless if the copy has already been stopped.
    struct TReleaseAtEnd {
        std::shared_ptr<std::atomic<bool>> flag;
        ~TReleaseAtEnd() { *flag = true; }
    } releaseAtEnd{release};
    // The hook has to be in place before the click that starts the copy. It copies the two shared
    // pointers, so the flags live as long as the hook does.
    Form2->PrepareWorker = [paused, release](TFileRenamer& worker) {
        worker.BeforeSong = [&worker, paused, release](size_t song) {
            // The worker pauses itself before the first song and raises the flag after that, so
            // once the test sees the flag the pause has already been asked for.
            if (song == 0) {
                worker.SetPaused(true);
                *paused = true;
            }
            // Later songs wait for the test, so the copy is still running at each click.
            while (song > 0 && !*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    };
    Form2->Button2Click(Form2->Button2);
    // Events are pumped while waiting, since the windows live on this thread and must go on
    // working.
    ASSERT_TRUE(PumpUntil([&] { return bool(*paused); }));
    Form2->Button1Click(Form2->Button1);  // continue, then suspend again: the window knows it paused
    Form2->Button1Click(Form2->Button1);
    // At this point the copy is running and suspended, so both buttons must take entry 1 of their
    // new pairs: L19 for the first and L21 for the second.
    ApplyCopyLang((NumberedEnglish() / "File_Coper.slf").string());
    EXPECT_EQ(Form2->Button2->Caption(), "L19");
    EXPECT_EQ(Form2->Button1->Caption(), "L21");
    Form2->Button2Click(Form2->Button2);  // stop
    // Stopping makes the window idle again, and the button takes entry 0 of the pair that was
    // loaded during the copy.
    EXPECT_EQ(Form2->Button2->Caption(), "L18");
}

TEST_F(LanguageTest, EnglishThenRussianLeavesExactlyTheRussianTexts) {
    // Selecting the radio item is enough to load the language; the test makes no other call for
    // it.
    options().GLanguage->SetItemIndex(0);
    // This snapshot is the reference for the way back. A text that the English load changes and
    // the Russian load does not set would differ from it later.
    const auto russian = WindowTexts();
    EXPECT_EQ(options().Caption(), "Настройки");
    EXPECT_EQ(options().TreeView1->TopItem(6)->Text(), "О программе");
    EXPECT_EQ(Form1->ImgTray->Hint(), "Свернуть в трей");
    EXPECT_EQ(MinFrm->ImgNormal->Hint(), "Обычная панель");
    EXPECT_EQ(Form2->S_Copy_Albom->Items()[2], "Нет");

    options().GLanguage->SetItemIndex(1);
    EXPECT_EQ(options().Caption(), "Options");
    EXPECT_EQ(options().GLanguage->Items(), (std::vector<std::string>{"Russian", "English"}));
    // Guards the final comparison: if the English load had changed nothing, equality with the
    // snapshot would prove nothing.
    EXPECT_NE(WindowTexts(), russian);
    options().GLanguage->SetItemIndex(0);
    EXPECT_EQ(WindowTexts(), russian);
    EXPECT_TRUE(errors.empty());
}

// Lines past the end of a file count as empty texts and not as an error, so a short file clears
// the components whose lines it lacks.
TEST_F(LanguageTest, AnEmptyOptionsFileEmptiesEveryTextItNames) {
    const fs::path english = NumberedEnglish();
    WriteFileBytes(english / "Preferences.slf", "");
    ApplyOptionsLang((english / "Preferences.slf").string());
    EXPECT_EQ(options().Caption(), "");
    EXPECT_EQ(options().GroupBox36->Caption(), "");
    for (TRadioGroup* group : {options().GLanguage, options().O_Run_Size, options().Art_Pnl_Orientation})
        for (const std::string& item : group->Items()) EXPECT_EQ(item, "") << group->Name();
    for (int k = 0; k < options().TreeView1->TopCount(); ++k) EXPECT_EQ(options().TreeView1->TopItem(k)->Text(), "");
    options().Show();  // the program goes on
    // Pages are still reached with all node texts empty, so the tree has to lead to a page by
    // position. Node 2 is the third one and opens page index 2.
    options().TreeView1->Tree()->setCurrentItem(options().TreeView1->Tree()->topLevelItem(2));
    EXPECT_EQ(options().PageControl1->ActivePageIndex(), 2);
}

// The load runs main, mini, options, copy, scan. It stops at the first file it cannot open and
// keeps what was applied before, so the windows may end up in two languages.
TEST_F(LanguageTest, AMissingFileFromTheOptionsWindowIsShownAndStopsTheLoadThere) {
    const fs::path english = NumberedEnglish();
    fs::remove(english / "Preferences.slf");
    // NumberedEnglish made an english folder and nothing beside it, so this load already fails at
    // main.slf, its first file, and no window changes.
    options().GLanguage->SetItemIndex(0);  // no Russian files at all
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("main.slf"), std::string::npos) << errors[0];
    EXPECT_EQ(Form1->ImgTray->Hint(), "Tray");

    options().GLanguage->SetItemIndex(1);
    // A second failure is shown as well; a report made earlier does not silence the next one.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("Preferences.slf"), std::string::npos) << errors[1];
    EXPECT_EQ(Form1->ImgTray->Hint(), "L1");  // main and mini came before
    EXPECT_EQ(MinFrm->ImgPlayPause->Hint(), "L1");
    EXPECT_EQ(options().Caption(), "Options");  // options, copy and scan keep theirs
    EXPECT_EQ(Form2->Caption(), "Copying files from the Playlist");
    EXPECT_EQ(SorvekTagFinder->Caption(), "Sorvek Tag Finder");
    // The loads that failed must also have closed what they opened: main.slf and mini.slf were
    // read before the second one stopped.
    EXPECT_EQ(OpenLanguageFiles(), 0);
}

namespace {

// A start in Russian whose mini window's file is missing: the language loads twice at start.
class MissingLanguageAtStartTest : public PlayerWindowsTest {
protected:
    // The folder and the settings have to be ready before the windows start, because the first
    // load of the language happens during that start.
    void PrepareStartFolder() override {
        TConfigRecord record = DefaultConfigRecord();
        // Index 0 is the Russian item of the language group, so the start asks for the russian
        // folder.
        record.GLanguage = 0;
        WriteConfigRecord(SystemFilePath(start.path(), kConfigFileName), record);
        const fs::path russian = start / "Lang" / "russian";
        fs::remove(start / "Lang");
        fs::create_directories(russian);
        // With main.slf alone in the folder the load gets through the main window and fails at its
        // second file.
        fs::copy_file(testsupport::SourceDir() / "assets" / "Lang" / "russian" / "main.slf", russian / "main.slf");
        // Set here and not after the base's SetUp, because the failure to be recorded is reported
        // while the windows are starting.
        Application.OnException = [this](TObject*, const std::string& message) { errors.push_back(message); };
    }
    void TearDown() override {
        Application.OnException = nullptr;
        PlayerWindowsTest::TearDown();
    }
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(MissingLanguageAtStartTest, IsReportedOnceAndTheStartGoesOn) {
    // The test has done nothing yet, so this one message comes from the start, where two loads
    // fail on the same file.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("mini.slf"), std::string::npos) << errors[0];
    EXPECT_EQ(SorvekPreferences->GLanguage->ItemIndex(), 0);
    // The main window took its Russian texts before the failure, while the mini and options
    // windows below keep their English ones.
    EXPECT_EQ(Form1->ImgTray->Hint(), "Свернуть в трей");
    EXPECT_EQ(MinFrm->ImgPls->Hint(), "Show PlayList");
    EXPECT_EQ(SorvekPreferences->Caption(), "Options");
    EXPECT_TRUE(Form1->Visible());
    EXPECT_NE(SyncThread, nullptr);  // the playlists were loaded after it

    // From the options window every failure is shown: there are no English files either.
    SorvekPreferences->GLanguage->SetItemIndex(1);
    // The English choice fails at main.slf and the Russian one at mini.slf again. With the message
    // from the start that makes 1 + 1 + 1 = 3.
    SorvekPreferences->GLanguage->SetItemIndex(0);
    EXPECT_EQ(errors.size(), 3u);
}

// The main window with three of its menus open, the copy and scan windows and every page of the
// options window, in each language, for people to look at.
TEST_F(LanguageTest, TheWindowsInBothLanguagesRenderedForALook) {
    const fs::path shots = testsupport::BinaryDir() / "screenshots";
    fs::create_directories(shots);
    for (int language : {0, 1}) {
        const std::string name = language == 0 ? "russian" : "english";
        options().GLanguage->SetItemIndex(language);
        ASSERT_TRUE(errors.empty());
        // Lets events that are still queued, such as repaints after the new texts, run before the
        // picture is taken.
        QApplication::processEvents();
        QImage main = Form1->grab().toImage();
        QPainter painter(&main);
        int left = 10;
        // An open menu is a window of its own and is missing from a grab of the form, so its
        // picture is drawn into the image. The menus stand side by side with 8 pixels between
        // them: one 200 wide at 10 puts the next at 218.
        for (TPopupMenu* menu : {Form1->PlaylistMenu, Form1->SearchOpt, Form1->ShufflMenu}) {
            menu->Popup(0, 0);
            QMenu* shown = menu->ShownMenu();
            ASSERT_NE(shown, nullptr);
            const QPixmap picture = shown->grab();
            painter.drawPixmap(left, 60, picture);
            left += picture.width() + 8;
            shown->close();
        }
        // Painting on the image has to be finished before it is saved.
        painter.end();
        EXPECT_TRUE(main.save(QString::fromStdString((shots / ("main-window-" + name + ".png")).string()), "PNG"));
        for (auto [form, window] : {std::pair<TForm*, const char*>{Form2, "copy"}, {SorvekTagFinder, "scan"}}) {
            form->Show();
            QApplication::processEvents();
            const fs::path shot = shots / (std::string(window) + "-window-" + name + ".png");
            EXPECT_TRUE(form->grab().save(QString::fromStdString(shot.string()), "PNG"));
        }
        options().Show();
        for (int k = 0; k < options().PageControl1->PageCount(); ++k) {
            // Pages are opened through the tree, as a user would, and node k belongs to page k.
            options().TreeView1->Tree()->setCurrentItem(options().TreeView1->Tree()->topLevelItem(k));
            QApplication::processEvents();
            // The name comes from the page's component name and not from its caption, so both
            // languages give the same set of file names.
            const fs::path shot = shots / ("options-" + name + "-" + options().PageControl1->Pages(k)->Name() + ".png");
            EXPECT_TRUE(options().grab().save(QString::fromStdString(shot.string()), "PNG"));
        }
    }
}
