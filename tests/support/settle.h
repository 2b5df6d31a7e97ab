#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

// Delivers posted events until none is left, including those that delivering them
// posts (a published value, the waiting operation it wakes, what that one publishes).
// Timers that are not yet due stay pending: a test never waits for the clock here.
inline void settleEvents()
{
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    // A loop that keeps posting for ever would be a fault of its own; stop well before.
    for (int round = 0; round < 10'000; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return;
    }
    qFatal("events kept coming after 10,000 rounds");
}
