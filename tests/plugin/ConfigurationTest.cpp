// The plug-in's section of the host's INI file: read when the plug-in object is made, written when
// it is released and something changed.
#include <gtest/gtest.h>

#include "platform/win/IniFile.h"
#include "plugin/ConfigPresenter.h"
#include "tests/plugin/PluginFixture.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

class ConfigurationTest : public PluginFixture {
protected:
    // Two CD drives, D: and E:, each an ASPI device.
    void SetUp() override {
        PluginFixture::SetUp();
        MapDrives("D=synthetic:100;E=synthetic:200");
        UseRealAspi();
    }

    std::string Setting(const char* key) {
        return GetPrivateProfileString("Tarnwell Input Plugin", key, "(none)", 2048, hostIni);
    }
};

}  // namespace

TEST_F(ConfigurationTest, ValuesOutOfTheirRangeKeepTheirDefaults) {
    WriteFileBytes(hostIni,
                   "[Apollo]\r\nVolume=33000\r\n\r\n[Tarnwell Input Plugin]\r\nPriority=7\r\nUseCDDB=1\r\nUseLocalCDDB=yes\r\n"
                   "CDDBAddress=cddb.localhost\r\nTitleFormat=%2 - %1\r\nInterfaceOfD:\\=x\r\nBufferSizeOfD:\\=200\r\n"
                   "CommandStyleOfD:\\=1\r\nDeviceNumberOfD:\\=5\r\nInterfaceOfE:\\=1\r\nBufferSizeOfE:\\=64\r\n"
                   "DeviceNumberOfE:\\=-1\r\nCommandStyleOfE:\\=2\r\n");
    TPluginPtr plugin = MakePlugin();
    const TConfigurationValues& values = plugin->Configuration().Values;
    EXPECT_EQ(values.Priority, 1);
    EXPECT_TRUE(values.UseCDDB);
    EXPECT_FALSE(values.UseLocalCDDB);
    EXPECT_EQ(values.CDDBAddress, "cddb.localhost");
    EXPECT_EQ(values.TitleFormat, "%2 - %1");
    const TDrive& d = values.Drives[0];
    EXPECT_EQ(d.Interface, kInterfaceAspi);
    EXPECT_EQ(d.BufferSize, 24u);
    EXPECT_EQ(d.CommandStyle, 1);
    EXPECT_EQ(d.AspiDevice, 0);  // 5 is past the two devices
    const TDrive& e = values.Drives[1];
    EXPECT_EQ(e.Interface, kInterfaceWin32);
    EXPECT_EQ(e.BufferSize, 64u);
    EXPECT_EQ(e.AspiDevice, 1);
    EXPECT_EQ(e.CommandStyle, 0);
    // The lookup has the switches and the server, and nothing changed yet.
    EXPECT_TRUE(plugin->Lookup().UseCDDB());
    EXPECT_EQ(plugin->Lookup().ServerAddress(), "cddb.localhost");
    EXPECT_FALSE(plugin->Configuration().Changed());

    const struct {
        const char* value;
        int32_t priority;
    } priorities[] = {{"0", 0}, {"2", 2}, {"3", 1}, {"-1", 1}, {"2x", 1}, {"", 1}, {"99999999999", 1}};
    for (const auto& c : priorities) {
        WritePrivateProfileString("Tarnwell Input Plugin", "Priority", c.value, hostIni);
        EXPECT_EQ(MakePlugin()->Configuration().Values.Priority, c.priority) << c.value;
    }
}

TEST_F(ConfigurationTest, OnlyChangesAreWrittenAtRelease) {
    const std::string original =
        "[Apollo]\r\nVolume=33000\r\n\r\n[Tarnwell Input Plugin]\r\nTitleFormat=%1 - %2\r\nInterfaceOfG:\\=0\r\n"
        "BufferSizeOfG:\\=8\r\n";
    WriteFileBytes(hostIni, original);
    {
        // OK in the configuration dialog with nothing changed.
        TPluginPtr plugin = MakePlugin();
        TConfigPresenter presenter(plugin->Configuration());
        presenter.Accept({presenter.Priority(), presenter.UseCDDB(), presenter.UseLocalCDDB(), presenter.ServerAddress(),
                          presenter.TitleFormat()});
    }
    EXPECT_EQ(ReadFileBytes(hostIni), original);

    MakePlugin()->Configuration().Values.TitleFormat = "%2";
    EXPECT_EQ(GetPrivateProfileInt("Apollo", "Volume", 0, hostIni), 33000);
    EXPECT_EQ(Setting("TitleFormat"), "%2");
    EXPECT_EQ(Setting("Priority"), "1");
    EXPECT_EQ(Setting("UseCDDB"), "0");
    EXPECT_EQ(Setting("CDDBAddress"), "gnudb.gnudb.org");
    EXPECT_EQ(Setting("InterfaceOfD:\\"), "0");
    EXPECT_EQ(Setting("DeviceNumberOfE:\\"), "1");
    EXPECT_EQ(Setting("BufferSizeOfE:\\"), "24");
    // The drive that is gone loses its keys.
    EXPECT_EQ(Setting("InterfaceOfG:\\"), "(none)");
    EXPECT_EQ(Setting("BufferSizeOfG:\\"), "(none)");

    // Read back, the settings are what was saved: another release writes nothing.
    const std::string saved = ReadFileBytes(hostIni);
    {
        TPluginPtr plugin = MakePlugin();
        EXPECT_EQ(plugin->Configuration().Values.TitleFormat, "%2");
        EXPECT_FALSE(plugin->Configuration().Changed());
    }
    EXPECT_EQ(ReadFileBytes(hostIni), saved);

    // Read options changed in the dialog stay, whether it ends with OK or Cancel.
    {
        TPluginPtr plugin = MakePlugin();
        TConfigPresenter presenter(plugin->Configuration());
        presenter.ReadOptions(1).Store(-1, 7, -1, -1);
    }
    EXPECT_EQ(Setting("BufferSizeOfE:\\"), "64");
}

TEST_F(ConfigurationTest, NoFileIsMadeWhenNothingChanged) {
    MakePlugin();
    EXPECT_FALSE(std::filesystem::exists(hostIni));
}
