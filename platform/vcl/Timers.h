#pragma once
// TTimer, and a clock tests drive by hand.
#include <QObject>
#include <cstdint>
#include <memory>

#include "platform/vcl/Controls.h"

class QTimer;

// Fires OnTimer every Interval milliseconds while Enabled. Setting Enabled or Interval restarts
// the count; an Interval of 0 never fires.
class TTimer : public QObject {
public:
    explicit TTimer(QObject* owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned interval);
    std::string Name() const { return objectName().toStdString(); }
    void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }

    TNotifyEvent OnTimer;
    // Runs OnTimer.
    virtual void Timer();

private:
    friend class TManualClock;
    void Restart();
    void Tick();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    std::unique_ptr<QTimer> qtTimer_;
    uint64_t due_ = 0;       // on a manual clock
    uint64_t sequence_ = 0;  // start order, for timers due at the same time
};

// While one exists, every timer runs on it instead of Qt's clock: Advance moves the time and
// fires what falls due, in order, including timers started by the timers it fires.
class TManualClock {
public:
    TManualClock();
    ~TManualClock();
    TManualClock(const TManualClock&) = delete;
    TManualClock& operator=(const TManualClock&) = delete;

    void Advance(uint64_t milliseconds);
    uint64_t Now() const { return now_; }

private:
    friend class TTimer;
    uint64_t now_ = 0;
};
