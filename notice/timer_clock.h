#pragma once

#include "notice_seams.h"

// NoticeClock on Qt's timers.
class TimerClock : public NoticeClock {
public:
    void after(std::chrono::milliseconds delay, std::function<void()> then) override;
};
