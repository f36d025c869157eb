#pragma once
// Plays a SWF movie file: reads it (bounded), keeps its display tree, moves
// it on at the movie's frame rate with a QTimer and draws the current frame
// where it is asked to. Knows no window: whoever shows the movie paints it
// on `frameChanged`.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QPainter;
class QRectF;

namespace movie {

struct Movie;
class DisplayTree;
class MoviePainter;

enum class MovieLoad {
    Playable,
    Missing,       // no file of that name
    Unreadable,    // a folder, no permission, a read error
    NotAMovie,     // not a SWF file, or its header is broken
    OverBound,     // a size, count or depth over the player's bounds
    NothingToDraw, // read, but no frame places anything drawable
};

class MoviePlayer : public QObject {
    Q_OBJECT
public:
    explicit MoviePlayer(QObject* parent = nullptr);
    ~MoviePlayer() override;

    // Reads the movie and builds its first frame; stops what played before.
    // Anything but Playable leaves the player empty.
    MovieLoad load(const QString& path);
    bool isLoaded() const { return m_tree != nullptr; }

    // Starts and stops the frame timer (the movie's own frame rate).
    void play();
    void stop();
    bool isPlaying() const { return m_timer.isActive(); }

    // One frame further, as the timer does.
    void advance();
    // The movie's own frame (0-based) and frame interval.
    int frame() const;
    int frameIntervalMs() const;

    // Draws the current frame, scaled to show all of the movie in `area`.
    void paint(QPainter& painter, const QRectF& area);

signals:
    void frameChanged();

private:
    std::unique_ptr<Movie> m_movie;
    std::unique_ptr<DisplayTree> m_tree;
    std::unique_ptr<MoviePainter> m_painter;
    QTimer m_timer;
};

} // namespace movie
