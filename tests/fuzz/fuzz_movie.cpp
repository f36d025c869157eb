// Arbitrary bytes as the splash movie "logo.swf": read, played for a few
// frames and drawn small. Whatever the file holds, the reader gives a movie
// or refuses it, the display tree keeps its bounds, and nothing crashes.
//
// The seed corpus holds small movies of the producers in
// tests/movie/fixtures and one LZMA-packed movie, so mutations land in real
// tags. Qt's drawing is not instrumented; the coverage that guides the
// fuzzer is that of the reader, the display tree and the painter.

#include "movie/display_tree.h"
#include "movie/movie_limits.h"
#include "movie/movie_painter.h"
#include "movie/movie_reader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Loads what the toolkit sets up on first use (the font database, glyph
// caches, rich text), so that no input pays for it: memory the toolkit and
// fontconfig allocate once then never counts against the input that happened
// to run first, which the leak check would otherwise blame.
void WarmUp() {
    QImage image(64, 37, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawText(QRectF(0, 0, 64, 37), QStringLiteral("ЗИРС Tavelin 0,5"));
    QTextDocument document;
    document.setHtml(QStringLiteral("<b>ЗИРС</b> <i>logo</i>"));
    document.drawContents(&painter);
    painter.end();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The plain event dispatcher: the GLib one sets up state of its own that
    // nothing here needs.
    qputenv("QT_NO_GLIB", "1");
    new QGuiApplication(appArgc, appArgv);
    qInstallMessageHandler(Quiet);
    WarmUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    movie::Movie movie;
    if (!movie::ReadMovie(data, size, movie))
        return 0;
    if (movie.timeline.frames.size() > movie::MaxFrames)
        Fail("frames within their bound");
    movie::DisplayTree tree(movie);
    tree.start();
    movie::MoviePainter painter(movie);
    QImage image(64, 37, QImage::Format_ARGB32_Premultiplied);
    for (int frame = 0; frame < 3; ++frame) {
        if (tree.objectCount() > movie::MaxDisplayObjects)
            Fail("objects within their bound");
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, 64, 37), tree);
        p.end();
        tree.tick();
    }
    return 0;
}
