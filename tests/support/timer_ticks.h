#pragma once
// Waiting for something not to happen without a fixed sleep: the event loop
// runs until a timer of the given interval has fired so many times, which is
// time for that many ticks of anything else that keeps the interval (frames
// of a movie), measured by the very loop that would run them, however slow
// the machine.

#include <QTest>
#include <QTimer>

// True once `ticks` ticks of `intervalMs` have passed; false when the loop
// could not run them within a minute.
inline bool LetTicksPass(int intervalMs, int ticks) {
    QTimer timer;
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    timer.start(intervalMs);
    return QTest::qWaitFor([&fired, ticks] { return fired >= ticks; }, 60000);
}
