#pragma once
// Movies for the tests: the committed fixtures (tests/movie/fixtures, from
// producers nobody here wrote), frames drawn as the splash draws them, the
// few movies made by hand here for what no producer here writes, and the
// hostile files.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

QString MovieFixturePath(const QString& name);
QByteArray MovieFixture(const QString& name);

// Frame `frame` (0-based, reached by playing on from the first) of the movie
// in `file`, drawn at 534 × 306 as the splash shows it; null when the bytes
// are no movie.
QImage DrawMovieFrame(const QByteArray& file, int frame);

// Where a point of a movie `width` × `height` pixels lands in the 534 × 306
// area when the whole movie is shown, proportions kept, centred.
QPoint MoviePoint(double x, double y, double width, double height);

// Made by hand (no producer here writes these):
// DefineBits with JPEGTables, split from a whole JPEG; a square of it.
QByteArray HandMadeJpegTablesMovie(const QByteArray& jpeg);
// DefineEditText in red, 24 pixels high, with a border.
QByteArray HandMadeEditTextMovie();
// A button whose up state is a green square (its hit area a red one).
QByteArray HandMadeButtonMovie();
// One shape of two style groups: a blue square, then (new style arrays) a
// red square over its right half; packed as asked (0 plain, 1 zlib, 2 LZMA),
// at the frame rate asked.
QByteArray HandMadeNewStylesMovie(int packing = 0, double framesPerSecond = 12);
// Four frames with labels and actions: frame 0 goes to label "end" (frame
// 3), which stops; frame 1 holds a red square that must never be seen.
QByteArray HandMadeActionsMovie();

// Hostile files, each refused or drawn only in part.
struct HostileMovie {
    QString name;
    QByteArray bytes;
};
// A zlib bomb claiming 4 GiB, a first tag claiming 2 GiB, a bitmap of
// 65 535 × 65 535 pixels, a sprite that places itself twice.
std::vector<HostileMovie> HostileMovies();
// A square, then a tag claiming 2 GiB: the square stands.
QByteArray SquareThenHugeTagMovie();
