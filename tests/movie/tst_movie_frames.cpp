// The frames the player draws, read back pixel by pixel: movies from ffmpeg
// and FreeHEP (tests/movie/fixtures), the few made by hand for what no
// producer here writes, and the reference frames an independent player drew
// of the same movies.

#include "tests/movie/movie_files.h"

#include <QColor>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// The pure colours the probes expect; mixed colours such as a half-way gradient are built inline
// in the rows that need them.
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Black(0, 0, 0);

// Largest difference over the three colour channels, with alpha ignored; every tolerance below is
// measured in it. For (130, 0, 125) against (128, 0, 127) it gives max(2, 0, 2) = 2.
int Distance(QRgb actual, const QColor& expected) {
    return std::max({std::abs(qRed(actual) - expected.red()),
                     std::abs(qGreen(actual) - expected.green()),
                     std::abs(qBlue(actual) - expected.blue())});
}

// Formats a pixel as "(r, g, b)" for failure messages, dropping alpha just as Distance does.
QString Describe(QRgb colour) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

} // namespace

class MovieFramesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row probes one pixel: the movie, the frame, the movie's size in its own units, the
    // point in those units, the colour expected there and how far Distance may stray from it.
    void probes_data() {
        QTest::addColumn<QByteArray>("movie");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<int>("tolerance");
        const QSizeF wide(200, 100);
        // Adds one row; the tolerance falls back to 8 per channel unless a row gives its own.
        auto row = [&](const char* name, const QByteArray& movie, int frame, QSizeF size,
                       QPointF at, QColor colour, int tolerance = 8) {
            QTest::newRow(name) << movie << frame << size << at << colour << tolerance;
        };

        const QByteArray ring = MovieFixture("freehep-ring.swf");
        row("ring: the hole's centre is background", ring, 0, wide, {50, 50}, White);
        row("ring: its body is red", ring, 0, wide, {50, 20}, Red);
        // The outline is held to 60 rather than 8, so only its darkness is checked, not its exact
        // shade.
        row("ring: its outer line is black", ring, 0, wide, {50, 10}, Black, 60);
        row("ring: outside it is background", ring, 0, wide, {8, 8}, White);
        // Two fills that share one edge; each side must keep its own colour.
        row("shared edge: the left fill", ring, 0, wide, {130, 50}, Blue);
        row("shared edge: the right fill", ring, 0, wide, {170, 50}, Green);

        const QByteArray gradients = MovieFixture("freehep-gradients.swf");
        // This movie is wider than the others; matchesReference uses the same 240 by 100.
        const QSizeF gradientSize(240, 100);
        row("linear gradient: its start", gradients, 0, gradientSize, {12, 50}, Red, 16);
        // At x 60, half-way between the probes at 12 (red) and 108 (blue), red has fallen from 255
        // to about 128 and blue has risen to about 127.
        row("linear gradient: half-way", gradients, 0, gradientSize, {60, 50}, QColor(128, 0, 127),
            10);
        row("linear gradient: its end", gradients, 0, gradientSize, {108, 50}, Blue, 16);
        row("radial gradient: its centre", gradients, 0, gradientSize, {160, 50}, White, 12);
        // The corner lies past the radial gradient's end, where the colour probed is black.
        row("radial gradient: a corner past its end", gradients, 0, gradientSize, {122, 12}, Black,
            12);
        row("DefineShape4: its line", gradients, 0, gradientSize, {205, 50}, QColor(255, 0, 255),
            30);

        const QByteArray animation = MovieFixture("freehep-animation.swf");
        const QByteArray packed = MovieFixture("freehep-animation-packed.swf");
        row("move: where it starts", animation, 0, wide, {20, 20}, Blue);
        // Over five frames the shape has gone 40 units right, from x 20 to x 60.
        row("move: five frames on", animation, 5, wide, {60, 20}, Blue);
        row("move: gone from the start", animation, 5, wide, {20, 20}, White);
        row("fade: whole at first", animation, 0, wide, {170, 25}, Green);
        // Frame 5 of 0 to 10: green at half opacity over white gives (128, 255, 128).
        row("fade: half-way at its half frame", animation, 5, wide, {170, 25},
            QColor(128, 255, 128), 4);
        // Frame 10 is the last of the eleven frames; the faded shape leaves only the background,
        // held to 3.
        row("fade: gone at the end", animation, 10, wide, {170, 25}, White, 3);
        // The same expectation as the unpacked animation, so the zlib body must read to the same
        // frames.
        row("fade, zlib-packed: half-way", packed, 5, wide, {170, 25}, QColor(128, 255, 128), 4);
        row("turn: 45 degrees on frame 5", animation, 5, wide, {164, 84}, QColor(255, 200, 0), 10);
        // After the 45 degree turn this point, beside the shape, shows background.
        row("turn: no longer level", animation, 5, wide, {175, 70}, White);

        const QByteArray mask = MovieFixture("freehep-sprite-mask.swf");
        row("mask: inside the circle", mask, 0, wide, {50, 50}, Red);
        row("mask: clips the square's corner", mask, 0, wide, {15, 15}, White);
        row("mask: outside the circle", mask, 0, wide, {80, 50}, White);
        // Frame 1 of the movie is the sprite's second frame, where the mask now covers the point
        // that was outside it on frame 0.
        row("mask: moves on the sprite's frame 2", mask, 1, wide, {80, 50}, Red);
        row("unmasked square beside it", mask, 0, wide, {155, 50}, Black);

        const QByteArray bitmaps = MovieFixture("freehep-bitmaps.swf");
        // The lossless bitmap's four quadrants, told apart by x 15 or 35 and y 40 or 60.
        row("lossless: red quadrant", bitmaps, 0, wide, {15, 40}, Red);
        row("lossless: green quadrant", bitmaps, 0, wide, {35, 40}, Green);
        row("lossless: blue quadrant", bitmaps, 0, wide, {15, 60}, Blue);
        row("lossless: white quadrant", bitmaps, 0, wide, {35, 60}, White);
        row("lossless with alpha: red quadrant", bitmaps, 0, wide, {65, 40}, Red);
        // The clear quadrant of the bitmap with alpha lets the white background through.
        row("lossless with alpha: clear quadrant", bitmaps, 0, wide, {85, 60}, White);
        // JPEG is lossy, so its probes allow 40 per channel.
        row("JPEG: red quadrant", bitmaps, 0, wide, {115, 40}, Red, 40);
        row("JPEG: blue quadrant", bitmaps, 0, wide, {115, 60}, Blue, 40);
        // The independent player draws nothing here, which is why matchesReference leaves this
        // area out.
        row("JPEG3 with its alpha offset 0: drawn", bitmaps, 0, wide, {165, 40}, Red, 40);

        const QByteArray text = MovieFixture("freehep-text.swf");
        // Glyph probes allow 30 per channel around the expected colour.
        row("DefineText2: stem of the dark T", text, 0, wide, {23, 30}, QColor(0, 0, 0x51), 30);
        row("DefineText2: stem of the red T", text, 0, wide, {23, 75}, Red, 30);
        row("DefineText2: beside the stem", text, 0, wide, {17, 35}, White, 30);
        row("DefineFont with DefineFontInfo: the I", text, 0, wide, {135, 30}, QColor(0, 128, 0),
            30);

        const QByteArray morph = MovieFixture("freehep-morph.swf");
        row("morph: the start square's corner", morph, 0, wide, {62, 12}, Red);
        // Frame 5 of the morph from red to blue: red and blue each at about half, 128.
        row("morph: half-way colour", morph, 5, wide, {100, 50}, QColor(128, 0, 128), 4);
        row("morph: the corner gone at the end", morph, 10, wide, {62, 12}, White);
        // At the end the shape is a blue diamond whose top reaches y 8, while the start square's
        // corner at (62, 12) is empty.
        row("morph: the diamond's top at the end", morph, 10, wide, {100, 8}, Blue);

        const QByteArray graphics = MovieFixture("freehep-graphics2d.swf");
        row("Java2D: the ring's hole", graphics, 0, wide, {50, 50}, White);
        row("Java2D: the ring", graphics, 0, wide, {50, 15}, Red);
        row("Java2D: gradient paint start", graphics, 0, wide, {102, 25}, QColor(255, 255, 0), 30);
        row("Java2D: gradient paint end", graphics, 0, wide, {188, 25}, Blue, 30);
        row("Java2D: the picture", graphics, 0, wide, {155, 55}, Red, 30);

        // Video frames are 96 by 64 units; both ffmpeg movies are probed at the same colour bar.
        const QSizeF video(96, 64);
        row("ffmpeg JPEG frames: a colour bar", MovieFixture("ffmpeg-mjpeg.swf"), 0, video,
            {40, 20}, Blue, 40);
        // PNG frames are lossless, so the default 8 holds, even on frame 2, where the JPEG frames
        // need 40.
        row("ffmpeg PNG frames: a colour bar", MovieFixture("ffmpeg-png.swf"), 2, video, {40, 20},
            Blue, 8);

        // Made by hand: no producer here writes these.
        row("button: its up state", HandMadeButtonMovie(), 0, wide, {40, 40}, Green);
        // The hit area must not show: this point stays background.
        row("button: its hit area is not drawn", HandMadeButtonMovie(), 0, wide, {120, 40}, White);
        row("new style arrays: the first group", HandMadeNewStylesMovie(), 0, wide, {40, 50}, Blue);
        row("new style arrays: the second group on top", HandMadeNewStylesMovie(), 0, wide,
            {80, 50}, Red);
        // The packed body must give the same red at (80, 50) as the plain one.
        row("new style arrays, LZMA-packed", HandMadeNewStylesMovie(2), 0, wide, {80, 50}, Red);
        row("actions: the label's frame is shown", HandMadeActionsMovie(), 0, wide, {125, 25},
            Blue);
        // Frame 0 is probed; the skipped frame's drawing at (25, 25) must not be there.
        row("actions: a skipped frame is never shown", HandMadeActionsMovie(), 0, wide, {25, 25},
            White);
        // By frame 6 the movie has been told to stop, and it still shows the label's frame.
        row("actions: stopped where told", HandMadeActionsMovie(), 6, wide, {125, 25}, Blue);
        // A later tag claims 2 GiB; the red square read before it must still be drawn.
        row("a tag claiming 2 GiB: what came before stands", SquareThenHugeTagMovie(), 0, wide,
            {25, 25}, Red);
    }
    void probes() {
        QFETCH(QByteArray, movie);
        QFETCH(int, frame);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, at);
        QFETCH(QColor, expected);
        QFETCH(int, tolerance);
        // An empty fixture fails here, naming its cause, instead of later as a null image.
        QVERIFY(!movie.isEmpty());
        const QImage image = DrawMovieFrame(movie, frame);
        QVERIFY(!image.isNull());
        // The point and size go to MoviePoint, and the pixel it returns is the one read; the
        // message below reports that pixel, not the movie point.
        const QPoint pixel = MoviePoint(at.x(), at.y(), size.width(), size.height());
        const QRgb actual = image.pixel(pixel);
        // On failure it shows both colours and the pixel, e.g. "(250, 3, 0) at x,y, expected (255,
        // 0, 0)".
        QVERIFY2(Distance(actual, expected) <= tolerance,
                 qPrintable(QStringLiteral("%1 at %2,%3, expected %4")
                                .arg(Describe(actual))
                                .arg(pixel.x())
                                .arg(pixel.y())
                                .arg(Describe(expected.rgb()))));
    }

    // The same movie as an independent player drew it. Compared inside the
    // movie's own area (the players fill the bars beside it differently);
    // antialiased edges may differ, so a pixel counts as different only when
    // a channel is off by more than 64, and 1 % of them may be.
    void matchesReference_data() {
        // Each row names a movie by its fixture stem, which also names its reference image.
        QTest::addColumn<QString>("movie");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("spriteFrame"); // of the sprites, which go on playing
        QTest::addColumn<QRectF>("leftOut");  // in the movie's pixels
        // A null leftOut compares the whole movie area.
        QTest::newRow("ring and shared edge") << "freehep-ring" << 0 << 0 << QRectF();
        QTest::newRow("gradients, DefineShape4") << "freehep-gradients" << 0 << 0 << QRectF();
        QTest::newRow("animation, first frame") << "freehep-animation" << 0 << 0 << QRectF();
        QTest::newRow("animation, frame 6") << "freehep-animation" << 5 << 0 << QRectF();
        // The sprite had reached its second frame when the screenshot came.
        QTest::newRow("sprite with a mask") << "freehep-sprite-mask" << 0 << 1 << QRectF();
        // That player draws nothing of the JPEG3 whose alpha offset is 0.
        QTest::newRow("bitmaps") << "freehep-bitmaps" << 0 << 0 << QRectF(150, 25, 50, 50);
        // Nor the DefineFont2 text, whose font name FreeHEP writes wrongly.
        QTest::newRow("texts") << "freehep-text" << 0 << 0 << QRectF(0, 0, 120, 100);
        QTest::newRow("Java2D drawing") << "freehep-graphics2d" << 0 << 0 << QRectF();
    }
    void matchesReference() {
        QFETCH(QString, movie);
        QFETCH(int, frame);
        QFETCH(int, spriteFrame);
        QFETCH(QRectF, leftOut);
        // Named by stem and frame: the row "animation, frame 6" reads freehep-animation-f5.png
        // from ZIRS_MOVIE_REFERENCE.
        const QImage reference(
            QStringLiteral(ZIRS_MOVIE_REFERENCE "/%1-f%2.png").arg(movie).arg(frame));
        QVERIFY(!reference.isNull());
        // Pixel coordinates are used unchanged in both images, so every reference must be 534 by
        // 306.
        QCOMPARE(reference.size(), QSize(534, 306));
        // The movie's own frames are one; its sprites go on (one-frame movies).
        const QImage ours = DrawMovieFrame(MovieFixture(movie + ".swf"), frame + spriteFrame);
        // Only the gradients movie is 240 by 100, as in probes_data; the rest are 200 by 100.
        const QSizeF size =
            movie == QLatin1String("freehep-gradients") ? QSizeF(240, 100) : QSizeF(200, 100);
        // QRect's corners are inclusive, so the far corner is taken back one pixel to end at the
        // movie's last column and row.
        const QRect stage(MoviePoint(0, 0, size.width(), size.height()),
                          MoviePoint(size.width(), size.height(), size.width(), size.height()) -
                              QPoint(1, 1));
        // For the bitmaps row, QRectF(150, 25, 50, 50) has right() 200 and bottom() 75, so movie x
        // 150 to 200 and y 25 to 75 are skipped, both ends included.
        const QRect skipped(
            MoviePoint(leftOut.left(), leftOut.top(), size.width(), size.height()),
            MoviePoint(leftOut.right(), leftOut.bottom(), size.width(), size.height()));
        int compared = 0, different = 0;
        for (int y = stage.top(); y <= stage.bottom(); ++y) {
            for (int x = stage.left(); x <= stage.right(); ++x) {
                // A null leftOut still gives skipped one pixel, at the movie's origin; the isNull
                // test keeps that pixel compared.
                if (!leftOut.isNull() && skipped.contains(x, y))
                    continue;
                ++compared;
                // A pixel counts as different only when some channel is off by more than 64.
                if (Distance(ours.pixel(x, y), QColor(reference.pixel(x, y))) > 64)
                    ++different;
            }
        }
        // Integer form of at most 1 %: with 20000 pixels compared, up to 200 may differ.
        QVERIFY2(different * 100 <= compared,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(different).arg(compared)));
    }

    // ffmpeg writes each frame as a new bitmap under the same id (freed and
    // defined again): the picture must change with the frame, and its
    // counter (0, 1, 2) with it.
    void videoFramesChange_data() {
        QTest::addColumn<QString>("movie");
        QTest::newRow("JPEG frames") << "ffmpeg-mjpeg.swf";
        QTest::newRow("PNG frames") << "ffmpeg-png.swf";
    }
    void videoFramesChange() {
        QFETCH(QString, movie);
        const QByteArray file = MovieFixture(movie);
        const QImage first = DrawMovieFrame(file, 0);
        const QImage second = DrawMovieFrame(file, 1);
        const QImage third = DrawMovieFrame(file, 2);
        // Consecutive frames must differ, so each redefinition of bitmap 0 has to be drawn, not
        // its first one.
        QVERIFY(first != second);
        QVERIFY(second != third);
        // Frames run 0 to 2, so frame 3 wraps to frame 0 and must equal it exactly.
        QVERIFY(DrawMovieFrame(file, 3) == first); // it loops
    }

    // DefineBits with JPEGTables, made by hand from ffmpeg's JPEG, draws the
    // picture the whole JPEG draws.
    void jpegTablesDrawLikeWholeJpeg() {
        const QByteArray video = MovieFixture("ffmpeg-mjpeg.swf");
        // The first JPEG of the movie, from its start marker to its end.
        const int start = video.indexOf(QByteArray("\xFF\xD8\xFF\xE0", 4));
        // The end is searched from the start, and 2 is added so the end marker is kept; with no
        // end found, indexOf gives -1 and end becomes 1, which the check below rejects.
        const int end = video.indexOf(QByteArray("\xFF\xD9", 2), start) + 2;
        // start is above 0 because the movie's header comes before any JPEG.
        QVERIFY(start > 0 && end > start);
        const QImage split =
            DrawMovieFrame(HandMadeJpegTablesMovie(video.mid(start, end - start)), 0);
        const QImage whole = DrawMovieFrame(video, 0);
        QVERIFY(!split.isNull());
        int different = 0;
        // Every third pixel each way over the 534 by 306 frame gives 178 by 102, 18156 samples, of
        // which fewer than 100 may be off by more than 24.
        for (int y = 0; y < 306; y += 3)
            for (int x = 0; x < 534; x += 3)
                different += Distance(split.pixel(x, y), QColor(whole.pixel(x, y))) > 24;
        QVERIFY2(different < 100, qPrintable(QString::number(different)));
        // At the colour bar the ffmpeg probe reads, the two must agree exactly.
        QCOMPARE(split.pixel(MoviePoint(40, 20, 96, 64)), whole.pixel(MoviePoint(40, 20, 96, 64)));
    }

    // An edit text (made by hand) draws its letters in its colour with the
    // nearest installed face, inside its border.
    void editTextDrawn() {
        const QImage image = DrawMovieFrame(HandMadeEditTextMovie(), 0);
        // The edit text's box in movie units: 12 to 188 across and 12 to 48 down, in a 200 by 100
        // movie.
        const QRect box(MoviePoint(12, 12, 200, 100), MoviePoint(188, 48, 200, 100));
        int red = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                red += Distance(image.pixel(x, y), Red) < 60;
        QVERIFY2(red > 100, qPrintable(QString::number(red)));
        // Just left of the box, at x 10, the border must be dark.
        QVERIFY(Distance(image.pixel(MoviePoint(10, 30, 200, 100)), Black) < 100);
        // Near the box's lower right, away from the letters, the background stays white.
        QVERIFY(Distance(image.pixel(MoviePoint(185, 45, 200, 100)), White) < 8);
    }

    // The header's lengths are not believed: a movie whose header claims
    // 100 MiB, or one byte too many, draws as it is.
    void headerLengthsIgnored() {
        const QByteArray truthful = HandMadeNewStylesMovie();
        QByteArray claimsMore = truthful;
        // Bytes 4 to 7 hold the header's length, little-endian, as producersMovies reads it; 100u
        // << 20 writes 104857600, 100 MiB.
        qToLittleEndian<quint32>(100u << 20, claimsMore.data() + 4);
        QCOMPARE(DrawMovieFrame(claimsMore, 0), DrawMovieFrame(truthful, 0));
        // The other hand-made variants must draw exactly the same frame as the truthful movie.
        QCOMPARE(DrawMovieFrame(HandMadeNewStylesMovie(1), 0), DrawMovieFrame(truthful, 0));
        QCOMPARE(DrawMovieFrame(HandMadeNewStylesMovie(2), 0), DrawMovieFrame(truthful, 0));
    }
};

QTEST_MAIN(MovieFramesTest)
#include "tst_movie_frames.moc"
