#pragma once
// The splash window shown once at start-up, before the main window appears:
// a borderless 536 × 308 window that plays the movie "logo.swf" (the system's
// name over a roof being renewed). It closes on a click on the movie, on any
// key that types a character, or by itself 27,5 seconds after it was
// created, and then destroys itself; nothing shows it again.

#include "movie/movie_player.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

// The movie area, `Flash1`: plays the SWF movie it is given, scaled to show
// all of it. When the file is missing, unreadable, over a bound of the player
// or has nothing to draw, a drawn animation of the same picture plays
// instead, without a word. Frames are drawn only while the area is on
// screen.
class SplashMovie : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Movie READ movie WRITE setMovie)
    Q_PROPERTY(bool Playing READ isPlaying WRITE setPlaying)
public:
    // How long the drawn animation moves before it holds still.
    static constexpr int AnimationMs = 4200;
    static constexpr int FrameMs = 33;

    explicit SplashMovie(QWidget* parent);

    // The movie file: a full path, or a bare name looked up in the working
    // directory. It is read when playback starts (or at once while playing).
    void setMovie(const QString& name);
    QString movie() const { return m_name; }
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    void Play();
    void Stop();

    // Whether the movie file plays (false: the drawn animation stands in).
    bool showsMovie() const { return m_player.isLoaded(); }
    // The movie's frame on screen (0-based), -1 without a movie.
    int movieFrame() const { return m_player.frame(); }
    int frameIntervalMs() const { return m_player.frameIntervalMs(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    void startFrames();
    void stopFrames();
    void paintDrawnAnimation(QPainter& painter);

    QString m_name;
    bool m_unread = false; // the movie named has not been read yet
    bool m_playing = false;
    movie::MoviePlayer m_player;
    QTimer m_frames; // the drawn animation's
    QElapsedTimer m_clock;
    qint64 m_stoppedAt = -1;
};

class Tform5 : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClosingDelayMs = 27500;
    static constexpr int WindowWidth = 536;
    static constexpr int WindowHeight = 308;

    explicit Tform5(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void stopMovieAndTimer();
    void takeKeyboard();

    SplashMovie* m_movie = nullptr;
    QTimer* m_closingTimer = nullptr;
};
