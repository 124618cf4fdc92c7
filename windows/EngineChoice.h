#pragma once
// Choosing the engine in the options window: the follow thread is held and the spectrum timer
// stopped while the engine front changes engines, the external player's program is asked for
// when the configured one is missing, and the analyser is rebuilt for the new engine.
#include <optional>
#include <string>

inline constexpr const char* kEngineBass = "BASS";
inline constexpr const char* kEngineFmod = "FMOD";
inline constexpr const char* kEngineApollo = "APOLLO";

// What the choice acts on; the options window gives it the main window and the engine front.
class TEngineChoiceHost {
public:
    virtual ~TEngineChoiceHost() = default;
    virtual void HoldFollowThread() = 0;
    virtual void LetGoFollowThread() = 0;
    virtual void StopSpectrumTimer() = 0;
    virtual void StartSpectrumTimer() = 0;
    // The text of the external player's path edit.
    virtual std::string ApolloPathText() = 0;
    virtual void SetApolloPathText(const std::string& path) = 0;
    virtual bool ProgramExists(const std::string& path) = 0;
    // The open-file dialog for the external player's program; nullopt when cancelled.
    virtual std::optional<std::string> AskApolloProgram() = 0;
    virtual void SetApolloPath(const std::string& path) = 0;
    virtual void SetEngine(const std::string& name) = 0;
    // The analyser button's click; twice rebuilds the spectrum and keeps it on or off.
    virtual void ClickAnalyser() = 0;
};

// The thread is let go and the timer started again also when a step throws.
void ChooseEngine(const std::string& name, TEngineChoiceHost& host);
