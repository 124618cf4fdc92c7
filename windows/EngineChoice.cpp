/*
 * A guard object brackets the whole choice: the path is settled first, then the engine is
 * switched, then the analyser is clicked.
 */
#include "windows/EngineChoice.h"

namespace {

class THeldFollow {
public:
    explicit THeldFollow(TEngineChoiceHost& host) : host_(host) {
        host_.HoldFollowThread();
        host_.StopSpectrumTimer();
    }
    // Undoes the constructor in reverse order, so the timer runs again before the thread is let
    // go.
    ~THeldFollow() {
        host_.StartSpectrumTimer();
        host_.LetGoFollowThread();
    }
    THeldFollow(const THeldFollow&) = delete;
    THeldFollow& operator=(const THeldFollow&) = delete;

private:
    TEngineChoiceHost& host_;
};

}  // namespace

void ChooseEngine(const std::string& name, TEngineChoiceHost& host) {
    THeldFollow held(host);
    if (name == kEngineApollo) {
        const std::string path = host.ApolloPathText();
        if (path.empty() || !host.ProgramExists(path))
            if (auto chosen = host.AskApolloProgram()) host.SetApolloPathText(*chosen);
        // Read again because the dialog may have replaced the text; after a cancel the old text is
        // passed on.
        host.SetApolloPath(host.ApolloPathText());
    }
    host.SetEngine(name);
    host.ClickAnalyser();
    host.ClickAnalyser();
}
