#pragma once
// The one-line progress bar of a batch on a terminal: rows done (of the
// total, when known), rows per second and the time left.

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// The line itself, for a given count, total (0: unknown) and time spent.
QString BatchProgressText(qint64 done, qint64 total, double seconds);

class BatchProgress {
public:
    // Draws on `stream` only when it is a terminal, so pipes and logs stay
    // clean.
    BatchProgress(std::FILE* stream, qint64 total);

    // Redraws at most ten times a second.
    void update(qint64 done);
    // The last state, and the line end.
    void finish(qint64 done);

private:
    void draw(qint64 done);

    std::FILE* m_stream;
    bool m_terminal;
    qint64 m_total;
    QElapsedTimer m_clock;
    qint64 m_lastDrawn = -1000;
};
