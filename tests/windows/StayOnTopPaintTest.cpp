// The mini and list windows overlapping on a real X server (Xvfb, which this program starts):
// the list window comes back above the mini window when that is activated, and once shown they
// stop painting, as neither raises the other from a paint. Skipped with a message when no X
// server can start.
#include <QApplication>
#include <QEvent>
#include <sstream>

#include "tests/platform/win/DesktopTestSupport.h"
#include "tests/windows/PlayerWindowsFixture.h"
#include "windows/MiniForm.h"
#include "windows/Vintar.h"

using namespace std::chrono_literals;

namespace {

bool haveX = false;

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class StayOnTopPaintTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        if (!haveX) GTEST_SKIP() << "no X server could start (Xvfb), so no window can cover another";
        PlayerWindowsTest::SetUp();
    }
    static std::string IdOf(const TForm* form) { return std::to_string(form->winId()); }
    static void Settle(std::chrono::milliseconds time = 300ms) {
        desktoptest::ProcessEventsUntil([] { return false; }, time);
    }
    // Whether upper lies above lower among the top-level windows (listed from the top down).
    bool Above(const TForm* upper, const TForm* lower) {
        const auto listing = start / "stack.txt";
        EXPECT_EQ(testsupport::RunCommand("xwininfo -root -children > " + listing.string()), 0);
        std::istringstream lines(testsupport::ReadFileBytes(listing));
        int line = 0, upperLine = -1, lowerLine = -1;
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%llx ", static_cast<unsigned long long>(upper->winId()));
        const std::string upperId = hex;
        std::snprintf(hex, sizeof hex, "0x%llx ", static_cast<unsigned long long>(lower->winId()));
        const std::string lowerId = hex;
        for (std::string text; std::getline(lines, text); ++line) {
            if (text.find(upperId) != std::string::npos) upperLine = line;
            if (text.find(lowerId) != std::string::npos) lowerLine = line;
        }
        EXPECT_GE(upperLine, 0);
        EXPECT_GE(lowerLine, 0);
        return upperLine < lowerLine;
    }
};

}  // namespace

TEST_F(StayOnTopPaintTest, TheListStaysAboveTheMiniWindowAndPaintingSettles) {
    Form1->Hide();
    MinFrm->Show();
    MinFrm->ImgPlsClick(MinFrm->ImgPls);  // the list window over the mini window's lower edge
    ASSERT_TRUE(Vantir->Visible());
    ASSERT_TRUE(MinFrm->frameGeometry().intersects(Vantir->frameGeometry()));
    Settle();
    EXPECT_TRUE(Above(Vantir, MinFrm));
    // What a window manager does with a click on the mini window: raise it, then activate it.
    ASSERT_EQ(desktoptest::RunProgram({"xdotool", "windowfocus", "--sync", IdOf(Vantir)}), 0);
    Settle();
    ASSERT_EQ(desktoptest::RunProgram({"xdotool", "windowraise", IdOf(MinFrm)}), 0);
    Settle();
    ASSERT_TRUE(Above(MinFrm, Vantir));
    ASSERT_EQ(desktoptest::RunProgram({"xdotool", "windowfocus", "--sync", IdOf(MinFrm)}), 0);
    Settle();
    EXPECT_TRUE(Above(Vantir, MinFrm));

    PaintCounter counter;
    MinFrm->installEventFilter(&counter);
    Vantir->installEventFilter(&counter);
    MinFrm->Invalidate();
    Settle(200ms);
    const int afterOneRepaint = counter.paints;
    Settle(500ms);
    EXPECT_LE(afterOneRepaint, 4);
    EXPECT_EQ(counter.paints, afterOneRepaint);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    haveX = !desktoptest::StartXServer().empty();
    qputenv("QT_QPA_PLATFORM", haveX ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    Application.Initialize(argc, argv);
    return RUN_ALL_TESTS();
}
