/*
 * Loads a movie file into a model, a display tree and a painter, then steps the tree on a precise
 * timer and forwards painting to the painter. load tears down the previous state first. It checks
 * the file, the read and the tree's start, and installs the new objects only when every check
 * passes. advance emits frameChanged only when tick reports a change.
 */
#include "movie/movie_player.h"

#include "movie/display_tree.h"
#include "movie/movie_limits.h"
#include "movie/movie_model.h"
#include "movie/movie_painter.h"
#include "movie/movie_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace movie {

MoviePlayer::MoviePlayer(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MoviePlayer::advance);
}

MoviePlayer::~MoviePlayer() = default;

MovieLoad MoviePlayer::load(const QString& path) {
    m_timer.stop();
    // The painter holds a reference to the movie, so it is released before the movie is.
    m_painter.reset();
    m_tree.reset();
    m_movie.reset();

    const QFileInfo info(path);
    if (!info.exists())
        return MovieLoad::Missing;
    if (!info.isFile())
        return MovieLoad::Unreadable;
    if (info.size() > qint64(MaxFileBytes))
        return MovieLoad::OverBound;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return MovieLoad::Unreadable;
    // Read no more than the bound, whatever the file claims to hold now.
    const QByteArray bytes = file.read(qint64(MaxFileBytes) + 1);
    if (bytes.size() > qsizetype(MaxFileBytes))
        return MovieLoad::OverBound;

    auto movie = std::make_unique<Movie>();
    const bool read = ReadMovie(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()), *movie);
    // This is checked before the read result, so a movie that hits a limit reports OverBound even
    // when reading also failed.
    if (movie->report.overBound)
        return MovieLoad::OverBound;
    if (!read)
        return MovieLoad::NotAMovie;
    if (!HasDrawableContent(*movie))
        return MovieLoad::NothingToDraw;
    auto tree = std::make_unique<DisplayTree>(*movie);
    tree->start();
    if (tree->overBound())
        return MovieLoad::OverBound;

    // After any failed load the members stay empty, so play, frame and paint do nothing.
    m_movie = std::move(movie);
    m_tree = std::move(tree);
    m_painter = std::make_unique<MoviePainter>(*m_movie);
    m_timer.setInterval(frameIntervalMs());
    emit frameChanged();
    return MovieLoad::Playable;
}

void MoviePlayer::play() {
    if (m_tree)
        m_timer.start();
}

void MoviePlayer::stop() {
    m_timer.stop();
}

void MoviePlayer::advance() {
    if (m_tree && m_tree->tick())
        emit frameChanged();
}

int MoviePlayer::frame() const {
    return m_tree ? m_tree->frame() : -1;
}

int MoviePlayer::frameIntervalMs() const {
    // For example, 24 frames per second gives lround(41.67) = 42 ms; rates above 2000 would round
    // to 0, which the floor of 1 prevents.
    return m_movie ? std::max(1, static_cast<int>(std::lround(1000.0 / m_movie->frameRate))) : 0;
}

void MoviePlayer::paint(QPainter& painter, const QRectF& area) {
    if (m_painter && m_tree)
        m_painter->paint(painter, area, *m_tree);
}

} // namespace movie
