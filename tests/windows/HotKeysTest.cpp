// The hot keys' actions as WM_HOTKEY messages with their atoms, and going to the tray on a
// desktop without one, where the window is minimised instead.
#include "tests/windows/PlayerWindowsFixture.h"

#include "platform/win/TrayIcon.h"
#include "windows/MiniForm.h"

namespace {

enum { kUp, kDown, kRight, kLeft, kSpace, kPageUp, kPageDown, kHome };

class HotKeysTest : public PlayerWindowsTest {
protected:
    void Press(int hotKey) { Form1->Perform(WM_HOTKEY, Form1->HotKeyAtoms()[size_t(hotKey)], 0); }
    static bool Minimised(const TForm* form) { return form->Visible() && form->WindowState() == wsMinimized; }
};

}  // namespace

TEST_F(HotKeysTest, TheVolumeStepsByTenWithinItsRange) {
    struct Case {
        int hotKey, before, after;
    } cases[] = {{kUp, 500, 510}, {kUp, 995, 1000}, {kUp, 1000, 1000}, {kDown, 500, 490},
                 {kDown, 10, 0},  {kDown, 7, 7},     {kDown, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hotKey) + " from " + std::to_string(c.before));
        Form1->ApplyVolume(c.before);
        Press(c.hotKey);
        EXPECT_EQ(Form1->VolumeSKRL->Position(), c.after);
        EXPECT_EQ(Engine->Volume, c.after);
        EXPECT_EQ(MinFrm->SCRLvolumeMIN->Position(), c.after);
    }
}

TEST_F(HotKeysTest, TheTransportKeysAndAnUnknownIdentifier) {
    UseSongs({SongRow(1, Fixture("second.mp3", "s1.mp3"), 1000), SongRow(2, Fixture("second.mp3", "s2.mp3"), 1000)});
    Form1->PlayItem(1);
    Press(kRight);
    EXPECT_EQ(Form1->List().Current, 2);
    Press(kLeft);
    EXPECT_EQ(Form1->List().Current, 1);
    Form1->FollowEngine();
    Press(kSpace);
    EXPECT_EQ(Engine->GetState(), 2);
    Form1->Perform(WM_HOTKEY, 0xBFFF, 0);
    Form1->ApplyVolume(500);
    Form1->Perform(WM_HOTKEY, 0, 0);
    EXPECT_EQ(Form1->VolumeSKRL->Position(), 500);
    EXPECT_EQ(Engine->GetState(), 2);
}

TEST_F(HotKeysTest, WithoutATrayTheWindowIsMinimisedAndComesBack) {
    ASSERT_FALSE(IsSystemTrayAvailable());
    Form1->ImgTrayClick(Form1->ImgTray);
    EXPECT_TRUE(Minimised(Form1));
    Press(kPageUp);  // neither window counts as visible: back as from the tray
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(Form1->WindowState(), wsNormal);

    Press(kPageUp);  // to the mini window, then to the tray from there
    ASSERT_TRUE(MinFrm->Visible());
    Press(kPageDown);
    EXPECT_TRUE(FromMini);
    EXPECT_TRUE(Minimised(MinFrm));
    EXPECT_FALSE(Form1->Visible());
    Press(kPageUp);
    EXPECT_EQ(MinFrm->WindowState(), wsNormal);
    EXPECT_TRUE(MinFrm->Visible());
    EXPECT_FALSE(Form1->Visible());
}
