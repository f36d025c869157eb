/*
 * Draws a batch's progress line. BatchProgressText builds the bar, count, rate and time left from
 * plain numbers. BatchProgress redraws that line in place with a carriage return on a terminal,
 * limited by its elapsed-time clock. update may run once per row, and finish must come last to
 * draw the final state and end the line.
 */
#include "tools/search-tool/batch_progress.h"

#include <unistd.h>

namespace {

// Rounds to whole seconds, then shows h:mm:ss from one hour up and m:ss below it, so 3725.4 s
// gives 1:02:05 and 65 s gives 1:05.
QString Duration(double seconds) {
    const qint64 whole = qint64(seconds + 0.5);
    if (whole >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(whole / 3600)
            .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString BatchProgressText(qint64 done, qint64 total, double seconds) {
    // With no time spent the rate is 0, which also keeps the time-left part off the line.
    const double rate = seconds > 0 ? done / seconds : 0;
    const QString perSecond = QString::number(qint64(rate + 0.5)) + QStringLiteral(" rows/s");
    if (total <= 0)
        return QStringLiteral("%1 rows  %2").arg(done).arg(perSecond);
    constexpr int Width = 30;
    const qint64 shown = std::min(done, total);
    // shown caps done at total so the bar never overruns its width; 15 rows of 40 fill 30*15/40 =
    // 11 marks.
    const int filled = int(Width * shown / total);
    const QString bar =
        QString(filled, QLatin1Char('#')) + QString(Width - filled, QLatin1Char('.'));
    QString text = QStringLiteral("[%1] %2/%3  %4").arg(bar).arg(done).arg(total).arg(perSecond);
    if (rate > 0 && done < total)
        text += QStringLiteral("  %1 left").arg(Duration((total - done) / rate));
    return text;
}

BatchProgress::BatchProgress(std::FILE* stream, qint64 total)
    : m_stream(stream), m_terminal(isatty(fileno(stream)) == 1), m_total(total) {
    m_clock.start();
}

void BatchProgress::update(qint64 done) {
    // m_lastDrawn starts at -1000, so the first update draws at once; after that a drawing waits
    // at least 100 ms from the previous one.
    if (!m_terminal || m_clock.elapsed() - m_lastDrawn < 100)
        return;
    draw(done);
}

void BatchProgress::finish(qint64 done) {
    if (!m_terminal)
        return;
    draw(done);
    std::fputc('\n', m_stream);
    std::fflush(m_stream);
}

void BatchProgress::draw(qint64 done) {
    m_lastDrawn = m_clock.elapsed();
    const QString line = BatchProgressText(done, m_total, m_lastDrawn / 1000.0);
    // Clears what a longer previous line left.
    std::fprintf(m_stream, "\r%s\x1b[K", line.toUtf8().constData());
    std::fflush(m_stream);
}
