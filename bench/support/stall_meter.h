#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

// The interface thread's longest stall while it runs: the largest gap between
// ticks of a 1 ms timer. With BENCH_SHOW_STALLS set, each gap over 20 ms is printed.
class StallMeter
{
public:
    StallMeter()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 gap = m_sinceTick.nsecsElapsed();
            if (gap > 20000000 && m_showStalls)
                std::fprintf(stderr, "stall of %.1f ms ending at %.3f s\n", gap / 1e6, m_sinceStart.nsecsElapsed() / 1e9);
            m_longestGapNs = std::max(m_longestGapNs, gap);
            m_sinceTick.restart();
        });
    }

    void start()
    {
        m_longestGapNs = 0;
        m_sinceStart.start();
        m_sinceTick.start();
        m_ticker.start();
    }
    void stop() { m_ticker.stop(); }
    double longestMs() const { return m_longestGapNs / 1e6; }

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceTick;
    qint64 m_longestGapNs = 0;
    bool m_showStalls = qEnvironmentVariableIsSet("BENCH_SHOW_STALLS");
};
