/*
 * Runs the callback once from the event loop, on Qt's millisecond-accurate timer type.
 */
#include "timer_clock.h"

#include <QTimer>

void TimerClock::after(std::chrono::milliseconds delay, std::function<void()> then)
{
    QTimer::singleShot(delay, Qt::PreciseTimer, std::move(then));
}
