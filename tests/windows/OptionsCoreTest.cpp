/*
 * Covers two pieces of logic behind the options: switching the playback engine and editing share
 * values. The engine tests hand ChooseEngine a host that logs what is done to it and compare the
 * complete log, so the order is checked along with the calls. The share tests convert between an
 * edit text in per cent, a position from 0 to 1000 and a fraction from 0 to 1, under both decimal
 * separators.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Conversions.h"
#include "windows/EngineChoice.h"
#include "windows/ShareEdits.h"

namespace {

// Records every call of the engine choice in order.
class TFakeHost : public TEngineChoiceHost {
public:
    std::vector<std::string> calls;
    std::string pathText;
    bool programExists = false;
    // Left empty, it stands for a cancelled dialog.
    std::optional<std::string> answer;
    bool failSetEngine = false;

    void HoldFollowThread() override { calls.push_back("hold"); }
    void LetGoFollowThread() override { calls.push_back("let go"); }
    void StopSpectrumTimer() override { calls.push_back("timer off"); }
    void StartSpectrumTimer() override { calls.push_back("timer on"); }
    // Plain questions such as this one and ProgramExists are not logged, so the expected lists
    // hold actions only.
    std::string ApolloPathText() override { return pathText; }
    // Stores the path as well, so that reading the edit afterwards gives the new text.
    void SetApolloPathText(const std::string& path) override {
        calls.push_back("path edit " + path);
        pathText = path;
    }
    bool ProgramExists(const std::string&) override { return programExists; }
    std::optional<std::string> AskApolloProgram() override {
        calls.push_back("ask");
        return answer;
    }
    void SetApolloPath(const std::string& path) override { calls.push_back("front path " + path); }
    // Logged before it throws, so a failed attempt still appears in the list.
    void SetEngine(const std::string& name) override {
        calls.push_back("engine " + name);
        if (failSetEngine) throw std::runtime_error("no engine");
    }
    void ClickAnalyser() override { calls.push_back("analyser"); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(EngineChoice, CallOrder) {
    TFakeHost host;
    ChooseEngine(kEngineFmod, host);
    // Holding the follow thread and letting it go enclose everything else, and the spectrum timer
    // is off while the engine changes. No path calls appear, as this engine needs no external
    // program.
    EXPECT_EQ(host.calls, (Calls{"hold", "timer off", "engine FMOD", "analyser", "analyser", "timer on", "let go"}));
}

TEST(EngineChoice, ExternalPlayerAskedForWhenMissing) {
    TFakeHost found;
    found.pathText = "/opt/apollo";
    found.programExists = true;
    // The program exists, so the user is not asked and the path goes straight to the engine.
    ChooseEngine(kEngineApollo, found);
    EXPECT_EQ(found.calls, (Calls{"hold", "timer off", "front path /opt/apollo", "engine APOLLO", "analyser",
                                  "analyser", "timer on", "let go"}));

    TFakeHost missing;
    missing.pathText = "/gone";
    missing.answer = "/chosen/apollo";
    ChooseEngine(kEngineApollo, missing);
    // The chosen path is written to the edit first and then handed on, before the engine is
    // switched.
    EXPECT_EQ(missing.calls, (Calls{"hold", "timer off", "ask", "path edit /chosen/apollo", "front path /chosen/apollo",
                                    "engine APOLLO", "analyser", "analyser", "timer on", "let go"}));

    // Cancelled with an empty path: the engine is switched all the same.
    TFakeHost cancelled;
    ChooseEngine(kEngineApollo, cancelled);
    EXPECT_EQ(cancelled.calls, (Calls{"hold", "timer off", "ask", "front path ", "engine APOLLO", "analyser",
                                      "analyser", "timer on", "let go"}));
}

TEST(EngineChoice, FailedSwitchLetsTheThreadGo) {
    TFakeHost host;
    host.failSetEngine = true;
    // The exception reaches the caller, but the timer is started and the thread let go on the way
    // out. The analyser clicks are skipped.
    EXPECT_THROW(ChooseEngine(kEngineBass, host), std::runtime_error);
    EXPECT_EQ(host.calls, (Calls{"hold", "timer off", "engine BASS", "timer on", "let go"}));
}

TEST(ShareEdits, LeavingTheEdit) {
    for (char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        const std::string decimal = separator == '.' ? "12.34" : "12,34";
        const std::string other = separator == '.' ? "12,34" : "12.34";
        // Text above 100 is replaced by "100"; other text stays as typed. The position counts
        // tenths of a per cent: 12.34 gives 123, and the share follows from that position, 0.123
        // rather than 0.1234. For 0.05 the position is 0.
        const struct {
            std::string text;
            std::string after;
            int position;
            double share;
        } cases[] = {{"250", "100", 1000, 1.0}, {decimal, decimal, 123, 0.123}, {"0", "0", 0, 0},
                     {"100", "100", 1000, 1.0}, {"0" + std::string(1, separator) + "05", "0" + std::string(1, separator) + "05", 0, 0}};
        for (const auto& c : cases) {
            const TShareEditExit exit = LeaveShareEdit(c.text);
            EXPECT_EQ(exit.Text, c.after) << c.text;
            EXPECT_EQ(exit.Position, c.position) << c.text;
            EXPECT_DOUBLE_EQ(exit.Share, c.share) << c.text;
        }
        // Leaving the edit accepts just the separator in force and needs a number, so the other
        // separator and an empty text throw.
        EXPECT_THROW(LeaveShareEdit(other), EConvertError) << other;
        EXPECT_THROW(LeaveShareEdit(""), EConvertError);
        // Showing the page reads both separators.
        EXPECT_EQ(SharePositionOf(other), 123);
        EXPECT_EQ(SharePositionOf(decimal), 123);
        EXPECT_EQ(ShareEditText(0.253), separator == '.' ? "25.3" : "25,3");
    }
    // The separator is shared with other tests, so the dot is restored.
    SetDecimalSeparator('.');
}

TEST(ShareEdits, ArrowsStepATenthOfAPerCent) {
    // One step changes the share by 0.001, so 0.25 becomes 25.1 per cent, and two steps down from
    // there give 24.9.
    double share = 0.25;
    share = StepShare(share, true);
    EXPECT_EQ(ShareEditText(share), "25.1");
    share = StepShare(StepShare(share, false), false);
    EXPECT_EQ(ShareEditText(share), "24.9");
    double fromZero = 0;
    // Adding 0.001 three hundred times gathers rounding errors, which must not show: the text is
    // "30", without a decimal part.
    for (int k = 0; k < 300; ++k) fromZero = StepShare(fromZero, true);
    EXPECT_EQ(ShareEditText(fromZero), "30");
}
