// Reading movie files: what is a movie at all, what the producers here
// really write (their wrong headers, freed and redefined bitmaps, font names,
// the erroneous JPEG header), and the bounded bit reader under it all.

#include "movie/movie_reader.h"
#include "movie/read_context.h"
#include "movie/swf_bits.h"
#include "tests/movie/movie_files.h"

#include <QtTest>

using namespace movie;

namespace {

// Hands the array's bytes and size to ReadMovie, which fills movie and answers whether the bytes
// make a movie.
bool Read(const QByteArray& bytes, Movie& movie) {
    return ReadMovie(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     std::size_t(bytes.size()), movie);
}

// Turns hex text into bytes; QByteArray::fromHex skips characters that are not hex digits.
std::vector<std::uint8_t> Hex(const char* text) {
    const QByteArray bytes = QByteArray::fromHex(text);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

class MovieReaderTest : public QObject {
    Q_OBJECT

private slots:
    void notMovies_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // A header with nothing after it is not a movie.
        QTest::newRow("a header alone") << QByteArray("FWS\x08\x10\x00\x00\x00", 8);
        QTest::newRow("another signature") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00", 12);
        // A packed body that does not unpack must be refused, not read as an empty movie.
        QTest::newRow("zlib body that is not zlib")
            << QByteArray("CWS\x08\x40\x00\x00\x00garbage!", 16);
        QTest::newRow("LZMA header cut short") << QByteArray("ZWS\x0d\x40\x00\x00\x00\x10\x00", 10);
    }
    void notMovies() {
        QFETCH(QByteArray, bytes);
        Movie movie;
        QVERIFY(!Read(bytes, movie));
    }

    // What each producer's movie holds, whatever its header says.
    void producersMovies_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("declaredFrames");
        QTest::addColumn<int>("declaredLengthOver"); // the header's length minus the file's
        // ffmpeg's headers declare 0 frames but hold 3; FreeHEP's uncompressed files declare their
        // 11 frames but one byte more than they hold.
        QTest::newRow("ffmpeg JPEG frames") << "ffmpeg-mjpeg.swf" << 3 << 0 << 0;
        QTest::newRow("ffmpeg PNG frames") << "ffmpeg-png.swf" << 3 << 0 << 0;
        QTest::newRow("FreeHEP animation") << "freehep-animation.swf" << 11 << 11 << 1;
        QTest::newRow("FreeHEP animation, packed")
            << "freehep-animation-packed.swf" << 11 << 11 << 0;
        QTest::newRow("FreeHEP morph") << "freehep-morph.swf" << 11 << 11 << 1;
    }
    void producersMovies() {
        QFETCH(QString, fixture);
        QFETCH(int, frames);
        QFETCH(int, declaredFrames);
        QFETCH(int, declaredLengthOver);
        const QByteArray bytes = MovieFixture(fixture);
        Movie movie;
        QVERIFY(Read(bytes, movie));
        // Frames are counted from the tags read, not taken from the header's count, which is
        // checked on its own.
        QCOMPARE(int(movie.timeline.frames.size()), frames);
        QCOMPARE(int(movie.declaredFrameCount), declaredFrames);
        QCOMPARE(movie.report.brokenTags, std::size_t(0));
        QVERIFY(!movie.report.overBound);
        // Only an uncompressed file's header length can be set against its size, so packed files
        // skip this.
        if (bytes.startsWith("FWS")) {
            const quint32 declared = qFromLittleEndian<quint32>(bytes.constData() + 4);
            QCOMPARE(int(declared) - int(bytes.size()), declaredLengthOver);
        }
    }

    // ffmpeg frees bitmap 0 and defines it again on every frame: each frame
    // draws its own.
    void freedCharacterDefinedAgain() {
        Movie movie;
        QVERIFY(Read(MovieFixture("ffmpeg-mjpeg.swf"), movie));
        // Bitmap 0 holds three versions, one for each time ffmpeg defines it.
        QCOMPARE(movie.characters.at(0).size(), std::size_t(3));
        // Starting at 9 proves that character() wrote the version.
        std::size_t version = 9;
        // Asked at frame 0, it gives version 0; at frame 2, version 2.
        QVERIFY(movie.character(0, 0, &version));
        QCOMPARE(version, std::size_t(0));
        QVERIFY(movie.character(0, 2, &version));
        QCOMPARE(version, std::size_t(2));
        // A JPEG that began with the erroneous header is whole again.
        const auto& bitmap = std::get<Bitmap>(*movie.character(0, 1));
        // After normalizing, the marker that follows the start marker sits at indexes 2 and 3,
        // where a leftover end and start pair would otherwise be.
        QCOMPARE(bitmap.encoded[2], std::uint8_t(0xFF));
        QCOMPARE(bitmap.encoded[3], std::uint8_t(0xE0));
    }

    // FreeHEP writes font names with a second length before them.
    void fontNamesOfFreehep() {
        Movie movie;
        QVERIFY(Read(MovieFixture("freehep-text.swf"), movie));
        QCOMPARE(movie.report.brokenTags, std::size_t(0));
        // Fonts are looked up by character id; both names must come out whole despite the extra
        // length FreeHEP writes.
        const auto& font2 = std::get<Font>(*movie.character(1));
        QCOMPARE(font2.name, std::string("Liberation Serif"));
        QCOMPARE(font2.glyphs.size(), std::size_t(4));
        QCOMPARE(font2.codes.at(0), std::uint16_t(0x0422)); // Т
        const auto& font1 = std::get<Font>(*movie.character(3));
        QCOMPARE(font1.name, std::string("Liberation Sans"));
        QCOMPARE(font1.codes.at(1), std::uint16_t('H'));
    }

    void normalizeJpeg_data() {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QByteArray>("expected");
        // A table segment whose length field, 0004, counts itself and the two data bytes, then a
        // scan that runs to the end marker.
        const QByteArray segment = "ffdb0004aabb";
        const QByteArray scan = "ffda0002112233ffd9";
        QTest::newRow("whole") << "ffd8" + segment + scan << "ffd8" + segment + scan;
        QTest::newRow("erroneous header before it")
            << "ffd9ffd8" + segment + scan << "ffd8" + segment + scan;
        // ffmpeg's start, end, start collapses to one start before the segment.
        QTest::newRow("start, end, start (ffmpeg)")
            << "ffd8ffd9ffd8" + segment + scan << "ffd8" + segment + scan;
        // An end and start pair between the tables and the scan is dropped, joining them into one
        // image.
        QTest::newRow("tables ended, image started")
            << "ffd8" + segment + "ffd9ffd8" + scan << "ffd8" + segment + scan;
        // With no scan, nothing changes, not even a stray start marker.
        QTest::newRow("no scan: as given") << QByteArray("0102ffd8") << QByteArray("0102ffd8");
        // A segment length that runs past the data leaves the input as given.
        QTest::newRow("segment longer than the data")
            << QByteArray("ffd8ffdb00ff00") << QByteArray("ffd8ffdb00ff00");
    }
    void normalizeJpeg() {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, expected);
        const std::vector<std::uint8_t> in = Hex(given.constData());
        const std::vector<std::uint8_t> out = NormalizeJpeg(in.data(), in.size());
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size())).toHex(),
            expected);
    }

    // Past the end every read gives 0 and the reader says it is spent.
    void bitsPastTheEnd() {
        // Bits are read from the high bit: the first four, 1011, are -5 as a signed 4-bit number,
        // the next four are 0, and then the whole byte 0xFF.
        const std::uint8_t data[] = {0b1011'0000, 0xFF};
        SwfBits bits(data, sizeof data);
        QCOMPARE(bits.signedBits(4), -5);
        QCOMPARE(bits.bits(4), 0u);
        QCOMPARE(bits.u8(), std::uint8_t(0xFF));
        QVERIFY(bits.ok());
        // One bit past the end reads 0 and marks the reader spent; later reads stay 0.
        QCOMPARE(bits.bits(1), 0u);
        QVERIFY(!bits.ok());
        QCOMPARE(bits.u16(), std::uint16_t(0));
        QCOMPARE(bits.remaining(), std::size_t(0));
        // In a fresh reader neither byte is zero, so the string has no end: it reads empty and the
        // reader is spent.
        SwfBits strings(data, sizeof data);
        QCOMPARE(strings.string(), std::string());
        QVERIFY(!strings.ok()); // no terminating zero
    }
};

// No GUI is needed: the reader only parses bytes.
QTEST_GUILESS_MAIN(MovieReaderTest)
#include "tst_movie_reader.moc"
