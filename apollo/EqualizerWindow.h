#pragma once
// The player's "Graphic Equalizer" window: one slider a band. It is on the bus under its title,
// so others can show it and put it on top; a posted Escape key (or a close) hides it.
#include <QWidget>
#include <array>

#include "apollo/Player.h"
#include "platform/win/Messages.h"

class QSlider;

inline constexpr char kEqualizerWindowClass[] = "Apollo - Graphic Equalizer";

class TEqualizerWindow : public QWidget {
public:
    explicit TEqualizerWindow(TPlayer& player);
    ~TEqualizerWindow() override;

    HWND Handle() const { return handle_; }
    // Shows the window and brings it to the top.
    void Open();
    // Sets the sliders to the player's gains.
    void Refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnMessage(TMessage& message);

    TPlayer& player_;
    std::array<QSlider*, kEqualizerBands> sliders_{};
    HWND handle_;
};

// Carries out a bus ShowWindow command on a widget.
void ApplyShowCommand(QWidget& widget, int showCommand);
