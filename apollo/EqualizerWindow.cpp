/*
 * Shows the player's gains as sliders and sends slider moves back to the player. A move reports
 * all bands together, while Refresh goes the other way with the signals blocked. Bus messages and
 * show commands reach the same widget through the handle registered at the end of the constructor,
 * which the destructor takes off the bus again.
 */
#include "apollo/EqualizerWindow.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"

namespace {

// Three significant digits from 1000 Hz on: 1280 gives "1.28 kHz" and 10240 gives "10.2 kHz",
// while 80 stays "80 Hz".
QString BandName(float centre) {
    return centre >= 1000 ? QString::number(centre / 1000.0, 'g', 3) + " kHz" : QString::number(centre) + " Hz";
}

}  // namespace

void ApplyShowCommand(QWidget& widget, int showCommand) {
    switch (showCommand) {
    case SW_HIDE: widget.hide(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: widget.showMinimized(); break;
    case SW_SHOWMAXIMIZED: widget.showMaximized(); break;
    case SW_SHOWNORMAL: case SW_RESTORE: widget.showNormal(); break;
    default: widget.show(); break;
    }
}

TEqualizerWindow::TEqualizerWindow(TPlayer& player) : player_(player), handle_(AllocateWindowHandle()) {
    setWindowTitle(kApolloEqualizerTitle);
    auto* layout = new QGridLayout(this);
    for (int band = 0; band < kEqualizerBands; ++band) {
        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setRange(-15, 15);
        slider->setTickPosition(QSlider::TicksBothSides);
        slider->setMinimumHeight(140);
        connect(slider, &QSlider::valueChanged, this, [this] {
            std::array<int, kEqualizerBands> gains{};
            for (int i = 0; i < kEqualizerBands; ++i) gains[i] = sliders_[i]->value();
            player_.SetEqualizer(gains);
        });
        sliders_[band] = slider;
        layout->addWidget(slider, 0, band, Qt::AlignHCenter);
        layout->addWidget(new QLabel(BandName(kEqualizerCentres[band]), this), 1, band, Qt::AlignHCenter);
    }
    Refresh();
    RegisterWindow(handle_, kEqualizerWindowClass, kApolloEqualizerTitle, [this](TMessage& message) { OnMessage(message); });
    SetWindowCommandHandler(handle_, {[this](int showCommand) { ApplyShowCommand(*this, showCommand); },
                                      [this](bool topmost) {
                                          // Qt hides a window whose flags change, so its
                                          // visibility is read first and a shown one is opened
                                          // again.
                                          const bool shown = isVisible();
                                          setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
                                          if (shown) Open();
                                      }});
}

TEqualizerWindow::~TEqualizerWindow() { UnregisterWindow(handle_); }

void TEqualizerWindow::Open() {
    show();
    raise();
    activateWindow();
}

void TEqualizerWindow::Refresh() {
    for (int band = 0; band < kEqualizerBands; ++band) {
        // Without the blocker the first changed slider would send the old values of the others to
        // the player, and the later passes would read those back.
        QSignalBlocker quiet(sliders_[band]);
        sliders_[band]->setValue(player_.Equalizer()[band]);
    }
}

void TEqualizerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) hide();
    else QWidget::keyPressEvent(event);
}

void TEqualizerWindow::OnMessage(TMessage& message) {
    // The low byte of VkKeyScan is the key code; the high byte, the shift state, is masked off.
    const bool escape = message.Msg == WM_KEYDOWN && (message.WParam & 0xFF) == (VkKeyScan(kApolloCloseEqualizerKey) & 0xFF);
    if (escape || message.Msg == WM_CLOSE) hide();
}
