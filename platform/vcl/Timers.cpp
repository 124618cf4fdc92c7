/*
 * Drives each timer either from its own QTimer or from a manual clock, with Restart choosing
 * between them. A set of all live timers lets a clock take them over when it is created and give
 * them back when it is destroyed. The set and the clock pointer have no lock.
 */
#include "platform/vcl/Timers.h"

#include <QTimer>
#include <set>

namespace {

std::set<TTimer*>& AllTimers() {
    static auto* timers = new std::set<TTimer*>;  // timers may outlive static destruction
    return *timers;
}

TManualClock*& ActiveClock() {
    static TManualClock* clock = nullptr;
    return clock;
}

uint64_t NextSequence() {
    static uint64_t sequence = 0;
    return ++sequence;
}

}  // namespace

TTimer::TTimer(QObject* owner) : QObject(owner), qtTimer_(std::make_unique<QTimer>()) {
    qtTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtTimer_.get(), &QTimer::timeout, [this] { Tick(); });
    AllTimers().insert(this);
    Restart();
}

TTimer::~TTimer() { AllTimers().erase(this); }

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Restart();
}

void TTimer::SetInterval(unsigned interval) {
    interval_ = interval;
    Restart();
}

void TTimer::Restart() {
    qtTimer_->stop();
    bool running = enabled_ && interval_ > 0;
    if (TManualClock* clock = ActiveClock()) {
        // Zero marks a stopped timer; at time 500 an interval of 200 gives 700.
        due_ = running ? clock->now_ + interval_ : 0;
        sequence_ = NextSequence();
        return;
    }
    if (running) qtTimer_->start(int(interval_));
}

void TTimer::Tick() { GuardHandler([this] { Timer(); }); }

void TTimer::Timer() { Fire(OnTimer, this); }

TManualClock::TManualClock() {
    ActiveClock() = this;
    for (TTimer* timer : AllTimers()) timer->Restart();
}

TManualClock::~TManualClock() {
    // Cleared first, so that Restart puts the timers back on Qt.
    ActiveClock() = nullptr;
    for (TTimer* timer : AllTimers()) timer->Restart();
}

void TManualClock::Advance(uint64_t milliseconds) {
    uint64_t until = now_ + milliseconds;
    for (;;) {
        TTimer* next = nullptr;
        // Searched afresh after each tick, because a handler may start, stop or destroy timers.
        for (TTimer* timer : AllTimers()) {
            if (timer->due_ == 0 || timer->due_ > until) continue;
            if (!next || timer->due_ < next->due_ || (timer->due_ == next->due_ && timer->sequence_ < next->sequence_))
                next = timer;
        }
        if (!next) break;
        now_ = next->due_;
        // Rescheduled before the tick, so a handler's own change to the timer wins. From 0,
        // Advance(250) fires a 100 ms timer at 100 and 200 and leaves it due at 300.
        next->due_ = now_ + next->interval_;
        next->sequence_ = NextSequence();
        next->Tick();
    }
    now_ = until;
}
