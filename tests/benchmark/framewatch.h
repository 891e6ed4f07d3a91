#pragma once

// How long a window's thread keeps its window waiting: the gaps between the
// ticks of a 5 ms timer on that thread. A gap is a frame the user waits for;
// the target is that none is over 50 ms.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

class FrameWatch
{
public:
    static constexpr double kTargetMs = 50;

    FrameWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_gaps.push_back(m_clock.nsecsElapsed());
            m_clock.start();
        });
    }

    void start()
    {
        m_gaps.clear();
        m_clock.start();
        m_timer.start();
    }
    // The time since the last tick counts too: a window's thread that was
    // busy from the last tick to the end waited as long.
    void stop()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        m_gaps.push_back(m_clock.nsecsElapsed());
    }

    // The longest gap in nanoseconds; 0 before any.
    qint64 longest() const { return m_gaps.empty() ? 0 : *std::max_element(m_gaps.begin(), m_gaps.end()); }

    // One line: how many frames, the longest, the 99th percentile, how many
    // over the target, and whether it was met.
    void print(const char *what) const
    {
        std::vector<qint64> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) {
            std::printf("%s: no frames\n", what);
            return;
        }
        const double longestMs = sorted.back() / 1e6;
        const double p99 = sorted[std::min(sorted.size() - 1, size_t(sorted.size() * 0.99))] / 1e6;
        const auto over = std::count_if(sorted.begin(), sorted.end(),
                                        [](qint64 gap) { return gap > qint64(kTargetMs * 1e6); });
        std::printf("%s: %zu frames, longest %.1f ms, 99th percentile %.1f ms, %ld over %.0f ms (target: none "
                    "over %.0f ms: %s)\n",
                    what, sorted.size(), longestMs, p99, long(over), kTargetMs, kTargetMs,
                    longestMs <= kTargetMs ? "met" : "NOT met");
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::vector<qint64> m_gaps;
};
