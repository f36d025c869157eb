/*
 * Builds and draws SWF movies for the movie tests. It reads committed fixtures, draws a frame
 * through the reader, display tree and painter, and assembles small movies tag by tag with SwfTag,
 * ShapeWriter, SwfWriter and PlaceObjectTag. Shape and placement coordinates are given in pixels
 * and multiplied by Twips. The hand-made stage movies go through Movie200x100, which adds the
 * background and the closing tag. DrawMovieFrame and MoviePoint share the fixed 534 × 306 area, so
 * a point from MoviePoint can be looked up in a drawn frame.
 */
#include "tests/movie/movie_files.h"

#include "movie/display_tree.h"
#include "movie/movie_painter.h"
#include "movie/movie_reader.h"
#include "movie/swf_writer.h"

#include <QFile>
#include <QPainter>

#include <zlib.h>

#include <algorithm>

using namespace movie;

namespace {

// Twips per pixel: every coordinate handed to the writers is a pixel value times this.
constexpr int Twips = 20;

QByteArray Bytes(const std::vector<std::uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& tag) {
    to.insert(to.end(), tag.begin(), tag.end());
}

// The four values run left, right, top, bottom, all in twips; for example Pixels(10, 10, 180, 40)
// gives {200, 3800, 200, 1000}.
Rect Pixels(int x, int y, int w, int h) {
    return {x * Twips, (x + w) * Twips, y * Twips, (y + h) * Twips};
}

// The stage of every hand-made movie: 200 × 100 pixels, white.
QByteArray Movie200x100(std::vector<std::uint8_t> tags, std::uint16_t frames = 1,
                        SwfPacking packing = SwfPacking::None, double framesPerSecond = 12) {
    // The stage's colour tag comes first and the closing tag of code 0 last, so callers pass only
    // their own tags and ShowFrames.
    std::vector<std::uint8_t> all = SwfTag(9, {255, 255, 255});
    Append(all, tags);
    Append(all, SwfTag(0, {}));
    return Bytes(SwfFile(Pixels(0, 0, 200, 100), framesPerSecond, frames, all, 8, packing));
}

// Only the colour is set; every other fill field keeps its default.
FillStyle Solid(Rgba colour) {
    FillStyle fill;
    fill.colour = colour;
    return fill;
}

// Traces the square's four edges from its top-left corner back to the same point, so the outline
// closes; the bounds passed to tag() are that same square.
std::vector<std::uint8_t> SquareTag(std::uint16_t id, Rgba colour, int x, int y, int size) {
    ShapeWriter shape(3);
    const int fill = shape.addFill(Solid(colour));
    shape.moveTo(x * Twips, y * Twips);
    shape.setStyles(0, fill, 0);
    shape.lineTo((x + size) * Twips, y * Twips);
    shape.lineTo((x + size) * Twips, (y + size) * Twips);
    shape.lineTo(x * Twips, (y + size) * Twips);
    shape.lineTo(x * Twips, y * Twips);
    return shape.tag(id, Pixels(x, y, size, size));
}

// No matrix is set, so the character appears at its own coordinates.
std::vector<std::uint8_t> Place(std::uint16_t id, std::uint16_t depth) {
    PlaceObject place;
    place.depth = depth;
    place.hasCharacter = true;
    place.character = id;
    return PlaceObjectTag(place);
}

// An empty tag of code 1 ends each frame; the frame count given to the movie must match how many
// of these appear.
const std::vector<std::uint8_t> ShowFrame = SwfTag(1, {});

} // namespace

QString MovieFixturePath(const QString& name) {
    return QStringLiteral(ZIRS_MOVIE_FIXTURES "/") + name;
}

// An empty array when the fixture cannot be opened; callers check isEmpty().
QByteArray MovieFixture(const QString& name) {
    QFile file(MovieFixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that ReadMovie rejects give a null image. Otherwise the tree is started and ticked `frame`
// times. The image is filled black first, so any pixel the painter leaves untouched reads black.
QImage DrawMovieFrame(const QByteArray& file, int frame) {
    Movie movie;
    if (!ReadMovie(reinterpret_cast<const std::uint8_t*>(file.constData()),
                   std::size_t(file.size()), movie))
        return QImage();
    DisplayTree tree(movie);
    tree.start();
    for (int i = 0; i < frame; ++i)
        tree.tick();
    QImage image(534, 306, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    MoviePainter painter(movie);
    QPainter p(&image);
    painter.paint(p, QRectF(0, 0, 534, 306), tree);
    return image;
}

// The smaller ratio fits the whole movie, and the leftover is split on both sides. For a 96 × 64
// movie the scale is min(5.5625, 4.78125) = 4.78125, the width 459 and the margin 37.5. Point (40,
// 20) then lands at (228, 95) after truncation.
QPoint MoviePoint(double x, double y, double width, double height) {
    const double scale = std::min(534 / width, 306 / height);
    return QPoint(int((534 - width * scale) / 2 + x * scale),
                  int((306 - height * scale) / 2 + y * scale));
}

// Starts after the two start bytes. Each segment is a 0xFF marker and a big-endian length that
// counts itself but not the marker, hence 2 + length. The loop stops at a byte other than 0xFF or
// when fewer than four bytes remain.
QByteArray HandMadeJpegTablesMovie(const QByteArray& jpeg) {
    // Tables (quantisation and Huffman) into JPEGTables; the frame, the scan
    // and everything else into DefineBits, each between its own start and end.
    std::vector<std::uint8_t> tables = {0xFF, 0xD8};
    std::vector<std::uint8_t> image = {0xFF, 0xD8};
    int at = 2;
    while (at + 4 <= jpeg.size() && std::uint8_t(jpeg[at]) == 0xFF) {
        const std::uint8_t marker = std::uint8_t(jpeg[at + 1]);
        // The scan has no length of its own, so everything from here to the end of the file, its
        // end marker included, goes to the image part.
        if (marker == 0xDA) {
            image.insert(image.end(), jpeg.begin() + at, jpeg.end());
            break;
        }
        const int length = std::uint8_t(jpeg[at + 2]) << 8 | std::uint8_t(jpeg[at + 3]);
        // 0xDB (quantisation) and 0xC4 (Huffman) segments go to the tables; every other segment
        // stays with the image.
        auto& to = marker == 0xDB || marker == 0xC4 ? tables : image;
        to.insert(to.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + length);
        at += 2 + length;
    }
    tables.insert(tables.end(), {0xFF, 0xD9});

    // The tables go in their own tag; the image follows character id 1 in the bits tag, which the
    // bitmap fill names.
    std::vector<std::uint8_t> tags = SwfTag(8, tables);
    SwfWriter bits;
    bits.u16(1);
    bits.bytes(image);
    Append(tags, SwfTag(6, bits.data()));
    ShapeWriter shape(3);
    FillStyle fill;
    fill.kind = FillKind::Bitmap;
    fill.bitmap = 1;
    fill.repeat = false;
    // The fill matrix scales by Twips, so each bitmap pixel covers one stage pixel of the 96 × 64
    // rectangle.
    fill.matrix = {Twips, 0, 0, Twips, 0, 0};
    const int style = shape.addFill(fill);
    shape.moveTo(0, 0);
    shape.setStyles(0, style, 0);
    shape.lineTo(96 * Twips, 0);
    shape.lineTo(96 * Twips, 64 * Twips);
    shape.lineTo(0, 64 * Twips);
    shape.lineTo(0, 0);
    Append(tags, shape.tag(2, Pixels(0, 0, 96, 64)));
    Append(tags, Place(2, 1));
    Append(tags, ShowFrame);
    std::vector<std::uint8_t> all = tags;
    Append(all, SwfTag(0, {}));
    return Bytes(SwfFile(Pixels(0, 0, 96, 64), 1, 1, all, 4));
}

QByteArray HandMadeEditTextMovie() {
    SwfWriter text;
    text.u16(1);
    text.rect(Pixels(10, 10, 180, 40));
    // The flag bytes are given their meaning by the comments beside them; the fields after them
    // follow in that order.
    text.u8(0x80 | 0x04); // has text, has colour
    text.u8(0x08);        // border
    text.rgba(Rgba{255, 0, 0, 255});
    text.string("edit");    // variable
    text.string("MMMMMMM"); // text
    // No font: the nearest installed face at the default height (12 pixels).
    std::vector<std::uint8_t> tags = SwfTag(37, text.data());
    Append(tags, Place(1, 1));
    Append(tags, ShowFrame);
    return Movie200x100(tags);
}

QByteArray HandMadeButtonMovie() {
    std::vector<std::uint8_t> tags = SquareTag(1, Rgba{0, 255, 0, 255}, 0, 0, 40);
    Append(tags, SquareTag(2, Rgba{255, 0, 0, 255}, 0, 0, 60));
    SwfWriter button;
    // Button id 3. Its up record shows square 1 at depth 1, moved by (20, 20) pixels. The hit-only
    // record holds square 2 at depth 2, moved to (100, 20). The final 0 ends the records.
    button.u16(3);
    button.u8(0);    // not a menu
    button.u16(0);   // no actions
    button.u8(0x01); // up
    button.u16(1);
    button.u16(1);
    button.matrix(Matrix{1, 0, 0, 1, 20.0 * Twips, 20.0 * Twips});
    button.colorTransform(ColorTransform(), true);
    button.u8(0x08); // hit test only
    button.u16(2);
    button.u16(2);
    button.matrix(Matrix{1, 0, 0, 1, 100.0 * Twips, 20.0 * Twips});
    button.colorTransform(ColorTransform(), true);
    button.u8(0);
    Append(tags, SwfTag(34, button.data()));
    Append(tags, Place(3, 1));
    Append(tags, ShowFrame);
    return Movie200x100(tags);
}

// Blue covers x 20 to 100 and red 60 to 140, both y 20 to 80, so red covers blue's right half; the
// bounds 20 + 120 span both. A packing other than 1 or 2 gives a plain file.
QByteArray HandMadeNewStylesMovie(int packing, double framesPerSecond) {
    ShapeWriter shape(2);
    const int blue = shape.addFill(Solid(Rgba{0, 0, 255, 255}));
    shape.moveTo(20 * Twips, 20 * Twips);
    shape.setStyles(0, blue, 0);
    shape.lineTo(100 * Twips, 20 * Twips);
    shape.lineTo(100 * Twips, 80 * Twips);
    shape.lineTo(20 * Twips, 80 * Twips);
    shape.lineTo(20 * Twips, 20 * Twips);
    shape.newStyles();
    const int red = shape.addFill(Solid(Rgba{255, 0, 0, 255}));
    shape.moveTo(60 * Twips, 20 * Twips);
    shape.setStyles(0, red, 0);
    shape.lineTo(140 * Twips, 20 * Twips);
    shape.lineTo(140 * Twips, 80 * Twips);
    shape.lineTo(60 * Twips, 80 * Twips);
    shape.lineTo(60 * Twips, 20 * Twips);
    std::vector<std::uint8_t> tags = shape.tag(1, Pixels(20, 20, 120, 60));
    Append(tags, Place(1, 1));
    Append(tags, ShowFrame);
    return Movie200x100(tags, 1,
                        packing == 1   ? SwfPacking::Zlib
                        : packing == 2 ? SwfPacking::Lzma
                                       : SwfPacking::None,
                        framesPerSecond);
}

// Frame 0 runs goto "end" and play. Frame 1 places the red square. Frame 2 carries the unknown
// tag. Frame 3 removes depth 1, places blue at depth 2, carries the label "end" and stops. The
// label's bytes are built ahead of the tag that carries them.
QByteArray HandMadeActionsMovie() {
    std::vector<std::uint8_t> tags = SquareTag(1, Rgba{255, 0, 0, 255}, 0, 0, 50);
    Append(tags, SquareTag(2, Rgba{0, 0, 255, 255}, 100, 0, 50));
    Append(tags,
           DoActionTag({Action{ActionKind::GotoLabel, 0, "end"}, Action{ActionKind::Play, 0, {}}}));
    Append(tags, ShowFrame); // 0
    Append(tags, Place(1, 1));
    Append(tags, ShowFrame); // 1: never seen
    SwfWriter label;
    label.string("end");
    Append(tags, SwfTag(255, {}));    // a tag nobody knows: passed over
    Append(tags, ShowFrame);          // 2
    Append(tags, SwfTag(28, {1, 0})); // RemoveObject2 depth 1
    Append(tags, Place(2, 2));
    Append(tags, SwfTag(43, label.data()));
    Append(tags, DoActionTag({Action{ActionKind::Stop, 0, {}}}));
    Append(tags, ShowFrame); // 3
    return Movie200x100(tags, 4);
}

// The order matters: hostile_data checks that there are four movies and pairs them by index with
// Refused, NothingToDraw, Refused and OverBoundWhilePlaying.
std::vector<HostileMovie> HostileMovies() {
    std::vector<HostileMovie> movies;

    // A zlib bomb: 40 MiB of nothing packed into a few tens of kilobytes,
    // its header claiming 4 GiB.
    {
        // The output buffer starts at 64 KiB and doubles whenever deflate fills it. On the last
        // chunk the loop goes on until deflate leaves room, which shows the stream is finished.
        // `used` is the bytes written so far.
        std::vector<std::uint8_t> packed(64 * 1024);
        z_stream stream{};
        deflateInit(&stream, 9);
        std::vector<std::uint8_t> zeros(1 << 20, 0);
        std::size_t used = 0;
        for (int chunk = 0; chunk < 40; ++chunk) {
            stream.next_in = zeros.data();
            stream.avail_in = uInt(zeros.size());
            const int flush = chunk == 39 ? Z_FINISH : Z_NO_FLUSH;
            do {
                if (used == packed.size())
                    packed.resize(packed.size() * 2);
                stream.next_out = packed.data() + used;
                stream.avail_out = uInt(packed.size() - used);
                deflate(&stream, flush);
                used = packed.size() - stream.avail_out;
            } while (stream.avail_in > 0 || (flush == Z_FINISH && stream.avail_out == 0));
        }
        deflateEnd(&stream);
        packed.resize(used);
        // Three signature bytes and one more, then a 32-bit length of all ones: the claimed size.
        QByteArray file("CWS\x08\xFF\xFF\xFF\xFF", 8);
        file += Bytes(packed);
        movies.push_back({QStringLiteral("zlib bomb"), file});
    }

    // The first tag claims 2 GiB.
    {
        // Read little-endian, the first two bytes are 0x083F: 0x083F >> 6 = 32 is the code, and
        // the low six bits 0x3F call for the 32-bit length that follows, 0x7FFFFFFF.
        std::vector<std::uint8_t> tags = {0x3F, 0x08, 0xFF, 0xFF, 0xFF, 0x7F}; // code 32, long
        Append(tags, SquareTag(1, Rgba{255, 0, 0, 255}, 0, 0, 50));
        Append(tags, Place(1, 1));
        Append(tags, ShowFrame);
        movies.push_back({QStringLiteral("tag of 2 GiB"), Movie200x100(tags)});
    }

    // A lossless bitmap of 65 535 × 65 535 pixels, filling a square.
    {
        // Bitmap id 1 claims 65535 × 65535, but its packed data holds only 65 536 bytes of 0xFF.
        SwfWriter bitmap;
        bitmap.u16(1);
        bitmap.u8(5);
        bitmap.u16(65535);
        bitmap.u16(65535);
        std::vector<std::uint8_t> row(1 << 16, 0xFF);
        uLongf size = compressBound(uLong(row.size()));
        std::vector<std::uint8_t> packed(size);
        compress2(packed.data(), &size, row.data(), uLong(row.size()), 9);
        packed.resize(size);
        bitmap.bytes(packed);
        std::vector<std::uint8_t> tags = SwfTag(20, bitmap.data());
        ShapeWriter shape(3);
        FillStyle fill;
        fill.kind = FillKind::Bitmap;
        fill.bitmap = 1;
        const int style = shape.addFill(fill);
        shape.moveTo(0, 0);
        shape.setStyles(0, style, 0);
        shape.lineTo(100 * Twips, 0);
        shape.lineTo(100 * Twips, 100 * Twips);
        shape.lineTo(0, 0);
        Append(tags, shape.tag(2, Pixels(0, 0, 100, 100)));
        Append(tags, Place(2, 1));
        Append(tags, ShowFrame);
        movies.push_back({QStringLiteral("bitmap of 65535 x 65535"), Movie200x100(tags)});
    }

    // A sprite that places a square and itself, twice.
    {
        // Sprite id 2 has one frame. It places the square, then itself at depths 2 and 3 at half
        // scale, the second copy shifted by tx. Each copy places two more, so the number of
        // objects grows while playing.
        std::vector<std::uint8_t> tags = SquareTag(1, Rgba{255, 0, 0, 255}, 0, 0, 10);
        SwfWriter sprite;
        sprite.u16(2);
        sprite.u16(1);
        std::vector<std::uint8_t> inner = Place(1, 1);
        PlaceObject self;
        self.hasCharacter = true;
        self.character = 2;
        self.hasMatrix = true;
        self.matrix = {0.5, 0, 0, 0.5, 0, 0};
        self.depth = 2;
        Append(inner, PlaceObjectTag(self));
        self.depth = 3;
        self.matrix.tx = 100;
        Append(inner, PlaceObjectTag(self));
        Append(inner, ShowFrame);
        Append(inner, SwfTag(0, {}));
        sprite.bytes(inner);
        Append(tags, SwfTag(39, sprite.data()));
        Append(tags, Place(2, 1));
        Append(tags, ShowFrame);
        movies.push_back({QStringLiteral("sprite placing itself twice"), Movie200x100(tags)});
    }
    return movies;
}

QByteArray SquareThenHugeTagMovie() {
    std::vector<std::uint8_t> tags = SquareTag(1, Rgba{255, 0, 0, 255}, 0, 0, 50);
    Append(tags, Place(1, 1));
    Append(tags, ShowFrame);
    Append(tags, {0x3F, 0x08, 0xFF, 0xFF, 0xFF, 0x7F});
    // This blue square lies after the claimed 2 GiB, beyond the bytes that are actually there.
    Append(tags, SquareTag(2, Rgba{0, 0, 255, 255}, 100, 0, 50));
    return Movie200x100(tags);
}
