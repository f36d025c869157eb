// Hostile movie files: each is refused or drawn only in part, within the
// player's bounds, without a crash (the sanitizer build runs this too).

#include "movie/display_tree.h"
#include "movie/movie_limits.h"
#include "movie/movie_painter.h"
#include "movie/movie_reader.h"
#include "tests/movie/movie_files.h"

#include <QPainter>
#include <QtTest>

using namespace movie;

namespace {

enum Outcome { Refused, OverBoundWhilePlaying, NothingToDraw };

// Reads, plays three frames and draws them small; what came of it.
bool ReadPlayDraw(const QByteArray& bytes, Movie& movie, bool& treeOverBound) {
    treeOverBound = false;
    if (!ReadMovie(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                   std::size_t(bytes.size()), movie))
        return false;
    DisplayTree tree(movie);
    tree.start();
    MoviePainter painter(movie);
    QImage image(107, 61, QImage::Format_ARGB32_Premultiplied);
    for (int frame = 0; frame < 3; ++frame) {
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, 107, 61), tree);
        p.end();
        tree.tick();
    }
    treeOverBound = tree.overBound();
    if (tree.objectCount() > MaxDisplayObjects)
        treeOverBound = false; // the bound did not hold: fail below
    return true;
}

} // namespace

class HostileMoviesTest : public QObject {
    Q_OBJECT

private slots:
    void hostile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        const std::vector<HostileMovie> movies = HostileMovies();
        const Outcome outcomes[] = {Refused, NothingToDraw, Refused, OverBoundWhilePlaying};
        QCOMPARE(movies.size(), std::size_t(4));
        for (std::size_t i = 0; i < movies.size(); ++i)
            QTest::newRow(qPrintable(movies[i].name)) << movies[i].bytes << int(outcomes[i]);
    }
    void hostile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        Movie movie;
        bool treeOverBound = false;
        const bool read = ReadPlayDraw(bytes, movie, treeOverBound);
        switch (outcome) {
        case Refused:
            QVERIFY(movie.report.overBound);
            break;
        case NothingToDraw:
            QVERIFY(read);
            QVERIFY(movie.report.truncated);
            QVERIFY(!HasDrawableContent(movie));
            break;
        case OverBoundWhilePlaying:
            QVERIFY(read);
            QVERIFY(treeOverBound);
            break;
        }
    }

    // A JPEG whose header claims 65 535 × 65 535 pixels: the reader cannot
    // know it, the painter refuses to decode it, and the rest is drawn.
    void jpegClaimingHugeSize() {
        QByteArray video = MovieFixture("ffmpeg-mjpeg.swf");
        int patched = 0;
        for (int at = video.indexOf("\xFF\xC0"); at >= 0; at = video.indexOf("\xFF\xC0", at + 2)) {
            video.replace(at + 5, 4, QByteArray(4, '\xFF')); // height and width
            ++patched;
        }
        QCOMPARE(patched, 3);
        Movie movie;
        QVERIFY(ReadMovie(reinterpret_cast<const std::uint8_t*>(video.constData()),
                          std::size_t(video.size()), movie));
        MoviePainter painter(movie);
        QVERIFY(painter.bitmap(0).isNull());
        const QImage frame = DrawMovieFrame(video, 0);
        QCOMPARE(frame.pixel(MoviePoint(40, 20, 96, 64)), qRgb(255, 255, 255));
    }

    // Every prefix of a small movie is read, played and drawn as far as it
    // goes.
    void truncatedAtEveryByte_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("plain") << "freehep-animation.swf";
        QTest::newRow("zlib-packed") << "freehep-animation-packed.swf";
        QTest::newRow("bitmaps") << "freehep-bitmaps.swf";
        QTest::newRow("fonts and texts") << "freehep-text.swf";
    }
    void truncatedAtEveryByte() {
        QFETCH(QString, fixture);
        const QByteArray whole = MovieFixture(fixture);
        QVERIFY(!whole.isEmpty());
        int drawable = 0;
        for (int length = 0; length < whole.size(); ++length) {
            Movie movie;
            bool overBound = false;
            if (ReadPlayDraw(whole.left(length), movie, overBound)) {
                QVERIFY(!movie.report.overBound);
                drawable += HasDrawableContent(movie);
            }
        }
        // Cut late enough, the movie draws what it kept.
        QVERIFY(drawable > 0);
    }
};

QTEST_MAIN(HostileMoviesTest)
#include "tst_hostile_movies.moc"
