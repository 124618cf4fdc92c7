#pragma once
// How the plug-in's dialogs are shown: on Qt's GUI thread (a caller on another thread waits),
// modally, centred over the window that is active when the host calls and kept above it. In a
// process without a QApplication nothing is shown.
#include <functional>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// Runs show on the GUI thread and waits for it; false (and nothing runs) without a GUI.
bool RunOnGuiThread(const std::function<void()>& show);

// Shows the form over the active window until it closes: Enter clicks the default button while
// it is enabled, Escape cancels. Answers the modal result.
TModalResult ShowOwnedModal(TForm& form, TButton* defaultButton);

// The parts every dialog is made of: a fixed dialog frame of a client size, and controls at
// their places.
void SetUpDialog(TForm& form, const std::string& caption, int width, int height);
TLabel* AddLabel(TWinControl* parent, const std::string& caption, int left, int top);
TEdit* AddEdit(TWinControl* parent, int left, int top, int width);
TButton* AddButton(TWinControl* parent, const std::string& caption, int left, int top, TModalResult result = mrNone);

// Makes the plug-in object show its dialogs through these forms.
void InstallTarnwellDialogs();
