// The main window over a library the build job made from generated MP3 and Ogg files, in both
// artist panel layouts, rendered for a look.
#include <QApplication>

#include "library/LibraryFiles.h"
#include "library/TegAndLib.h"
#include "platform/vcl/Input.h"
#include "platform/win/CodePage.h"
#include "tests/library/MusicFiles.h"
#include "tests/windows/PlayerWindowsFixture.h"
#include "windows/Configuration.h"
#include "windows/LibraryPanels.h"
#include "windows/Sorvek_Preferences.h"

namespace fs = std::filesystem;

namespace {

// MP3 tags of encoding 0 hold the legacy code page's bytes.
std::string Cp1251(std::string_view text) {
    // Ё and ё are handled first because they lie outside the run from А to я, which maps by a
    // fixed distance: А, U+0410, becomes 0xC0 and я, U+044F, becomes 0xFF. Other characters are
    // cut to one byte, so the text should hold nothing beyond ASCII and Russian letters.
    std::string bytes;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = Utf8Next(text, at);
        if (c == U'Ё' || c == U'ё') bytes += char(c == U'Ё' ? 0xA8 : 0xB8);
        else if (IsCyrillicLetter(c)) bytes += char(0xC0 + (c - 0x0410));
        else bytes += char(c);
    }
    return bytes;
}

// Works on its own copy, so the caller's tags stay in UTF-8. Artist, album and title are the
// fields that may hold Cyrillic here; year and genre are plain ASCII.
musicfiles::TTags Legacy(musicfiles::TTags tags) {
    for (std::string* text : {&tags.artist, &tags.album, &tags.title}) *text = Cp1251(*text);
    return tags;
}

// Notes the job's end.
class TEndRecorder : public TTagJobReporter {
public:
    // Other kinds of report are ignored. The wait in BuildLibrary polls this flag.
    void ApplyJobReport(const TJobReport& report) override {
        if (report.kind == TJobReportKind::Ended) ended = true;
    }
    bool ended = false;
};

class LibraryPanelsScreenshotTest : public PlayerWindowsTest {
protected:
    // Writes tagged music files, then runs the real library job over them, so the panels show what
    // a scan produces and not hand-written library files.
    void BuildLibrary() {
        const fs::path music = start / "music";
        fs::create_directories(music);
        struct Album {
            const char* artist;
            const char* album;
            const char* year;
            std::vector<const char*> titles;
        } albums[] = {
            {"Ария", "Герой асфальта", "1987", {"Улица роз", "На службе силы зла", "Герой асфальта"}},
            {"Кино", "Группа крови", "1988", {"Группа крови", "Закрой за мной дверь", "Спокойная ночь"}},
            {"Кино", "Звезда по имени Солнце", "1989", {"Звезда по имени Солнце", "Песня без слов"}},
            {"Ёлка", "Город обмана", "2011", {"Прованс", "Город обмана"}},
            {"Abba", "Arrival", "1976", {"Dancing Queen", "Money, Money, Money", "Knowing Me, Knowing You"}},
            {"Queen", "A Night at the Opera", "1975", {"Bohemian Rhapsody", "Love of My Life"}},
            {"The Beatles", "Abbey Road", "1969", {"Come Together", "Something", "Here Comes the Sun"}},
            {"5ivesta Family", "Сделай громче", "2008", {"Вместе мы", "Я буду"}},
        };
        // Numbers the songs across all albums, which keeps the file names distinct and makes the
        // formats alternate: 1.mp3, 2.ogg, 3.mp3. The track number starts again at 1 with each
        // album.
        int n = 0;
        for (const Album& a : albums) {
            int track = 1;
            for (const char* title : a.titles) {
                const musicfiles::TTags tags{a.artist, a.album, title, a.year, "Rock", track++};
                const bool ogg = ++n % 2 == 0;
                testsupport::WriteFileBytes(music / (std::to_string(n) + (ogg ? ".ogg" : ".mp3")),
                                            ogg ? musicfiles::Ogg(tags) : musicfiles::Mp3(Legacy(tags)));
            }
        }
        CTagAndLib job;
        TEndRecorder ended;
        job.SetReporter(&ended);
        job.SetLibraryPath(LibraryFolder(start.path(), "LB1").string() + "/");
        job.AddFolder(music.string());
        for (const char* mask : {"*.mp3", "*.ogg"}) job.AddMask(mask);
        // Scanning, making the artist files, sorting and writing tags are separate stages, and the
        // job is given all four.
        for (auto* flag : {&job.RunScaner, &job.RunArtistCreater, &job.RunQsort, &job.RunTagWriter}) *flag = true;
        job.StartFinding();
        // Events are processed while waiting so that reports can arrive. 6000 rounds of 5 ms limit
        // the wait to about 30 seconds, after which the assertion below fails.
        for (int i = 0; i < 6000 && !ended.ended; ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(ended.ended);
    }
    void Shoot(const std::string& name) {
        // Queued repaints run first, so the picture shows the state the test has just set.
        QApplication::processEvents();
        const fs::path shots = testsupport::BinaryDir() / "screenshots";
        fs::create_directories(shots);
        EXPECT_TRUE(Form1->grab().save(QString::fromStdString((shots / name).string()), "PNG"));
    }
};

}  // namespace

TEST_F(LibraryPanelsScreenshotTest, BothLayoutsOverABuiltLibrary) {
    BuildLibrary();
    LibraryTag = "LB1";
    LoadArtistList();
    // Eight albums but seven artists, since Кино has two of them.
    ASSERT_EQ(ArtistCount, 7);
    // Ария, Ёлка, Кино: 5ivesta Family's first letter is Latin.
    EXPECT_EQ(Form1->ListBox1->Items().ToVector(), (std::vector<std::string>{"1. Ария", "2. Ёлка", "3. Кино"}));
    // Line index 2 is the third artist, Кино. The click after it takes the first album, and by
    // year that is Группа крови of 1988 with its three songs.
    SendClick(Form1->ListBox1, {5, 2 * Form1->ListBox1->ItemHeight() + 4});
    SendClick(Form1->ListBox3, {5, 4});
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 3);
    Shoot("main-window-two-artist-panels.png");

    SorvekPreferences->Art_Pnl_Distribution->SetItemIndex(1);
    // With one panel the artists of both alphabets stand in the same list.
    EXPECT_EQ(Form1->ListBox1->Items().Count(), 7);
    SendClick(Form1->ListBox1, {5, 4});
    Shoot("main-window-one-artist-panel.png");
}

TEST_F(LibraryPanelsScreenshotTest, ASongSearchOverABuiltLibrary) {
    BuildLibrary();
    LibraryTag = "LB1";
    LoadArtistList();
    Form1->mSongInAllLibrary->Click();
    Form1->CmdSearch->SetText("о");
    // The letter is the Cyrillic о. It is in two titles of Ария, all three of the 1988 and both of
    // the 1989 album of Кино, and both of Ёлка: 2 + 3 + 2 + 2 = 9. The Latin o of "Come Together"
    // is another character and does not match.
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 9);
    // The songs found belong to many albums, so the album panel is empty during a search.
    EXPECT_EQ(Form1->ListBox3->Items().Count(), 0);
    Shoot("main-window-search.png");
}
