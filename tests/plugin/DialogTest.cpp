// The plug-in's dialogs as forms: what they open with, what their controls do, and how they look
// (each is rendered into the build folder).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTabBar>

#include "plugin/AboutUnit.h"
#include "plugin/ConfigDialogs.h"
#include "plugin/InfoUnit.h"
#include "tests/plugin/PluginFixture.h"

namespace {

// Forms are tested on two drives. D: has 19155 audio frames (19155 / 75 = 255.4 seconds), a data
// track of 150 and an audio track of 75, while E: is a generated disc of 100 frames. The forms
// work on a real plug-in's configuration and lookup, so a test can check what Accept stored there.
class DialogTest : public PluginFixture {
protected:
    void SetUp() override {
        PluginFixture::SetUp();
        UseRealAspi();
        MapDrives("D=" + MakeDisc("disc", "19155f d150f 75f") + ";E=synthetic:100");
    }
    // Renders a form, as it is shown, into the build folder.
    static void Render(TForm& form, const std::string& name) {
        // The form must be shown and its pending events handled before grab, so that the picture
        // has the final layout. It is hidden again afterwards, and the test goes on using it.
        form.Show();
        QApplication::processEvents();
        const auto file = testsupport::BinaryDir() / "tests" / "plugin" / (name + ".png");
        EXPECT_TRUE(form.grab().save(QString::fromStdString(file.string()))) << file;
        form.Hide();
    }
};

}  // namespace

TEST_F(DialogTest, ConfigurationDialog) {
    TPluginPtr plugin = MakePlugin();
    // Set before the presenter and the form exist, so that the drive list is built with one drive
    // of each interface. The ASPI row carries the device's name, the Win32 row none.
    plugin->Configuration().Values.Drives[1].Interface = kInterfaceWin32;
    TConfigPresenter presenter(plugin->Configuration());
    TConfigForm form(presenter);
    EXPECT_EQ(form.Caption(), "Tarnwell Configuration");
    EXPECT_EQ(form.Tabs->Tabs(), (std::vector<std::string>{"General", "CDDB"}));
    EXPECT_EQ(form.DriveList->Items().ToVector(), (std::vector<std::string>{"D:\\ [ASPI] SORVEK CD IMAGE", "E:\\ [Win32]"}));
    EXPECT_EQ(form.PriorityBar->Position(), 1);
    // isVisibleTo asks whether the page would show if the form did. Plain isVisible would be false
    // here, as the form has not been shown yet.
    EXPECT_TRUE(form.GeneralPage->isVisibleTo(&form));
    EXPECT_FALSE(form.CDDBPage->isVisibleTo(&form));
    form.DriveList->SetItemIndex(0);
    Render(form, "tarnwell-config-general");

    form.Tabs->TabBar()->setCurrentIndex(1);  // as a click on the tab
    EXPECT_FALSE(form.GeneralPage->isVisibleTo(&form));
    EXPECT_TRUE(form.CDDBPage->isVisibleTo(&form));
    EXPECT_EQ(form.ServerEdit->Text(), "gnudb.gnudb.org");
    EXPECT_EQ(form.TitleFormatEdit->Text(), "%1 - %2");
    form.UseLocalCDDBBox->SetChecked(true);
    form.TitleFormatEdit->SetText("%2 (%1)");
    Render(form, "tarnwell-config-cddb");

    form.Accept();
    EXPECT_TRUE(plugin->Configuration().Values.UseLocalCDDB);
    // Accept also hands the switch on to the lookup. Setting the value directly does not, which is
    // why the info box test calls ApplyToCDDB itself.
    EXPECT_TRUE(plugin->Lookup().UseLocalCDDB());
    EXPECT_EQ(plugin->Configuration().Values.TitleFormat, "%2 (%1)");
}

TEST_F(DialogTest, ReadOptionsDialog) {
    TPluginPtr plugin = MakePlugin();
    // A reference into the plug-in's configuration, so the checks after Accept see what the form
    // stored. Nothing may resize Drives while it is in use.
    TDrive& drive = plugin->Configuration().Values.Drives[0];
    TReadOptionsPresenter presenter(plugin->Configuration(), drive);
    TReadOptionsForm form(presenter);
    EXPECT_EQ(form.Caption(), "Drive D:\\ read options");
    EXPECT_EQ(form.BufferSizeBox->ComboText(), "24 sectors");
    EXPECT_TRUE(form.CommandBox->Enabled());
    Render(form, "tarnwell-read-options");

    // The user chooses Win32: the ASPI choices no longer apply.
    form.InterfaceBox->SetItemIndex(1);
    // Qt sends activated only for a choice made by the user, not for an index set by the program.
    // Without this line the handler that disables the ASPI boxes would not run.
    emit form.InterfaceBox->Combo()->activated(1);
    EXPECT_FALSE(form.CommandBox->Enabled());
    EXPECT_FALSE(form.DeviceBox->Enabled());
    Render(form, "tarnwell-read-options-win32");
    form.BufferSizeBox->SetItemIndex(0);
    form.Accept();
    EXPECT_EQ(drive.Interface, kInterfaceWin32);
    // The first entry of the buffer box stands for one sector, so index 0 is stored as 1 and not
    // as 0.
    EXPECT_EQ(drive.BufferSize, 1u);
    EXPECT_EQ(drive.AspiDevice, 0);
}

TEST_F(DialogTest, InfoBox) {
    TPluginPtr plugin = MakePlugin();
    plugin->Configuration().Values.UseLocalCDDB = true;
    plugin->Configuration().ApplyToCDDB();
    TInputFileInfo info;
    // The test stops here on another answer, since the rest works on this same track and on the
    // plug-in's Toc().
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track01.cda", info), -1);
    TDiscTitles titles;
    titles.Valid = true;
    // Index 0 holds the artist of the disc and index n the title of track n, so track 1 is found
    // at Titles[1].
    titles.Titles[0] = "Nightfall Quartet";
    titles.Album = "Harbour Lights";
    titles.Titles[1] = "Tide Comes In";
    plugin->Lookup().PublishTitles(titles);

    TInfoBoxPresenter presenter("D:\\Track01.cda", &plugin->Toc(), true, plugin->Lookup());
    TInfoForm form(presenter);
    EXPECT_EQ(form.Caption(), "CD Info Box");
    EXPECT_TRUE(form.TrackNameEdit->ReadOnly());
    EXPECT_EQ(form.ArtistEdit->Text(), "Nightfall Quartet");
    EXPECT_TRUE(form.OkButton->Enabled());
    Render(form, "tarnwell-info-box");

    form.TitleEdit->SetText("Tide Goes Out");
    form.Accept();
    // The new title goes back into the lookup's own titles, not into the local copy that was
    // published above.
    EXPECT_EQ(plugin->Lookup().Titles().Titles[1], "Tide Goes Out");
}

TEST_F(DialogTest, AboutBox) {
    TAboutForm form("Apollo", "1.21");
    EXPECT_EQ(form.Caption(), "About Tarnwell");
    EXPECT_EQ(form.VersionLabel->Caption(), "Version 1.21");
    Render(form, "tarnwell-about");
}
