/*
 * Checks where ExitWindowsEx sends its requests: to an installed service object, else to the
 * command named in the environment, else nowhere, in which case it fails. The service and the
 * environment variables belong to the whole process, so tests put back what later ones need.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/Power.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// Stands in for the real service: it notes each request in order and gives back the answer the
// test has chosen.
class RecordingPowerService : public TPowerService {
public:
    bool PowerOff() override { return Record("poweroff"); }
    bool Shutdown() override { return Record("shutdown"); }
    bool LogOff() override { return Record("logoff"); }
    std::string requests;
    bool answer = true;

private:
    bool Record(const char* request) {
        requests += std::string(request) + ";";
        return answer;
    }
};

TEST(PowerTest, RequestsGoToTheInstalledService) {
    auto recorder = std::make_shared<RecordingPowerService>();
    SetPowerService(recorder);
    EXPECT_TRUE(ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0));
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN, 0));
    EXPECT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));
    // A reboot is refused without reaching the service, so the list of requests below has no entry
    // for it.
    EXPECT_FALSE(ExitWindowsEx(EWX_REBOOT, 0));
    recorder->answer = false;
    EXPECT_FALSE(ExitWindowsEx(EWX_POWEROFF, 0));
    EXPECT_EQ(recorder->requests, "poweroff;shutdown;logoff;poweroff;");
    // Removes the recorder; otherwise the next test's requests would go to it instead of the
    // command.
    SetPowerService(nullptr);
}

TEST(PowerTest, TheCommandStandsInAndIsOnlyRecorded) {
    ASSERT_NE(std::getenv("SORVEK_POWEROFF_COMMAND"), nullptr);  // every test has the recorder
    TempDir dir;
    ::setenv("SORVEK_POWEROFF_RECORD", (dir / "record").c_str(), 1);
    EXPECT_TRUE(ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0));
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN, 0));
    EXPECT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));
    EXPECT_EQ(ReadFileBytes(dir / "record"), "poweroff poweroff\npoweroff shutdown\npoweroff logoff\n");

    // A command that cannot be found and one that exits with a failure both count as a refused
    // request.
    EXPECT_FALSE(TPowerCommandService((dir / "missing").string()).PowerOff());
    EXPECT_FALSE(TPowerCommandService("false").PowerOff());
}

TEST(PowerTest, WithoutServiceOrCommandEveryRequestIsRefused) {
    // Copied into a string because the pointer from getenv may not outlive the change below.
    const std::string command = std::getenv("SORVEK_POWEROFF_COMMAND");
    ::unsetenv("SORVEK_POWEROFF_COMMAND");
    EXPECT_FALSE(ExitWindowsEx(EWX_POWEROFF, 0));
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN, 0));
    EXPECT_FALSE(ExitWindowsEx(EWX_LOGOFF, 0));
    ::setenv("SORVEK_POWEROFF_COMMAND", command.c_str(), 1);
}

}  // namespace
