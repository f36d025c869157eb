// The player as the splash uses it: what it makes of a file (or of none), and
// playback at the movie's own frame rate.

#include "movie/movie_limits.h"
#include "movie/movie_player.h"
#include "tests/movie/movie_files.h"
#include "tests/support/timer_ticks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace movie;

// Registers MovieLoad with Qt's meta-type system so it can be a data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(movie::MovieLoad)

class MoviePlayerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the bytes to a file in the test's temporary folder and returns its path, or an empty
    // string if anything was not written, which load() then fails on.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    void load_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<MovieLoad>("expected");
        QVERIFY(m_dir.isValid());
        QTest::newRow("a movie") << MovieFixturePath("freehep-ring.swf") << MovieLoad::Playable;
        // A path in the folder that was never written gives Missing.
        QTest::newRow("no file") << m_dir.filePath("none.swf") << MovieLoad::Missing;
        // The folder itself exists but cannot be read as a file.
        QTest::newRow("a folder") << m_dir.path() << MovieLoad::Unreadable;
        QTest::newRow("an empty file") << Write("empty.swf", {}) << MovieLoad::NotAMovie;
        QTest::newRow("not a movie") << Write("text.swf", "plain words") << MovieLoad::NotAMovie;
        const std::vector<HostileMovie> hostile = HostileMovies();
        // Outcomes pair with HostileMovies by position, so their order must follow that list.
        const MovieLoad outcomes[] = {MovieLoad::OverBound, MovieLoad::NothingToDraw,
                                      MovieLoad::OverBound, MovieLoad::OverBound};
        for (std::size_t i = 0; i < hostile.size(); ++i)
            QTest::newRow(qPrintable(hostile[i].name))
                << Write(QStringLiteral("hostile%1.swf").arg(i), hostile[i].bytes) << outcomes[i];
        // Larger than any movie the player reads; sparse, so it costs nothing.
        const QString large = Write("large.swf", "FWS");
        QFile grow(large);
        QVERIFY(grow.resize(qint64(MaxFileBytes) + 1));
        QTest::newRow("over the size bound") << large << MovieLoad::OverBound;
    }
    void load() {
        QFETCH(QString, path);
        QFETCH(MovieLoad, expected);
        QVERIFY(!path.isEmpty());
        MoviePlayer player;
        QCOMPARE(player.load(path), expected);
        // Only a Playable outcome leaves the player loaded.
        QCOMPARE(player.isLoaded(), expected == MovieLoad::Playable);
    }

    // Frames come at the movie's own rate, and stop when told.
    void playsAtItsRate() {
        MoviePlayer player;
        QCOMPARE(player.load(MovieFixturePath("freehep-animation.swf")), MovieLoad::Playable);
        // 100 ms between frames: the animation's own ten frames a second.
        QCOMPARE(player.frameIntervalMs(), 100);
        QCOMPARE(player.frame(), 0);
        QSignalSpy frames(&player, &MoviePlayer::frameChanged);
        player.play();
        // Polls until playback has gone at least two frames on.
        QTRY_VERIFY(player.frame() >= 2);
        player.stop();
        const int stoppedAt = player.frame();
        QVERIFY(LetTicksPass(player.frameIntervalMs(), 3));
        QCOMPARE(player.frame(), stoppedAt);
        QVERIFY(frames.count() >= 2);
    }

    // A rate of 0 (or a crawl) and a race are kept to what a splash can use.
    void frameRateBounded_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("intervalMs");
        // The interval is 1000 divided by frames a second, rounded to the nearest: 12 gives 83.3,
        // so 83; 24 gives 41.7, so 42; 0 falls back to 12, a crawl is raised to 1 a second and 255
        // is cut to 120, 8.3, so 8.
        QTest::newRow("0: the default 12 a second") << 0.0 << 83;
        QTest::newRow("a frame in 4 seconds: 1 a second") << 0.25 << 1000;
        QTest::newRow("255: 120 a second") << 255.0 << 8;
        QTest::newRow("24") << 24.0 << 42;
    }
    void frameRateBounded() {
        QFETCH(double, rate);
        QFETCH(int, intervalMs);
        MoviePlayer player;
        // The rate is written into a hand-made movie, which must still load as Playable.
        QCOMPARE(player.load(Write("rate.swf", HandMadeNewStylesMovie(0, rate))),
                 MovieLoad::Playable);
        QCOMPARE(player.frameIntervalMs(), intervalMs);
    }
};

QTEST_MAIN(MoviePlayerTest)
#include "tst_movie_player.moc"
