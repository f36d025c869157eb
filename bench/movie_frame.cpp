// One movie file, as the splash would play it: the time to read it, to build
// and draw its first frame at 534 × 306, and the median time to draw a frame
// over its first frames; optionally the frame asked for as a PNG.
//
//   movie_frame FILE.swf [FRAME [OUT.png]]
//
// Run it under /usr/bin/time -v for the peak memory of the whole process.

#include "movie/display_tree.h"
#include "movie/movie_painter.h"
#include "movie/movie_reader.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: movie_frame FILE.swf [FRAME [OUT.png]]\n");
        return 2;
    }
    // Nothing is shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int wanted = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;

    const auto readStart = Clock::now();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    movie::Movie movie;
    const bool read = movie::ReadMovie(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()), movie);
    const double readMs = MsSince(readStart);
    if (!read) {
        std::fprintf(stderr, "not a movie\n");
        return 1;
    }
    for (const std::string& problem : movie.report.problems)
        std::printf("note: %s\n", problem.c_str());

    QImage image(534, 306, QImage::Format_ARGB32_Premultiplied);
    const auto firstStart = Clock::now();
    movie::DisplayTree tree(movie);
    tree.start();
    movie::MoviePainter painter(movie);
    {
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, 534, 306), tree);
    }
    const double firstMs = MsSince(firstStart);

    std::vector<double> frameMs;
    const int frames =
        std::max<int>(wanted, std::min<std::size_t>(movie.timeline.frames.size(), 60));
    for (int f = 1; f <= frames; ++f) {
        tree.tick();
        if (f > wanted && static_cast<int>(frameMs.size()) >= 30)
            break;
        const auto start = Clock::now();
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, 534, 306), tree);
        p.end();
        frameMs.push_back(MsSince(start));
        if (f == wanted && argc > 3)
            image.save(QString::fromLocal8Bit(argv[3]));
    }
    if (wanted == 0 && argc > 3) {
        movie::DisplayTree again(movie);
        again.start();
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, 534, 306), again);
        p.end();
        image.save(QString::fromLocal8Bit(argv[3]));
    }
    std::sort(frameMs.begin(), frameMs.end());
    std::printf("frames %zu (header says %u), %.1f fps, %zu objects\n",
                movie.timeline.frames.size(), unsigned(movie.declaredFrameCount), movie.frameRate,
                tree.objectCount());
    std::printf("read %.2f ms, first frame built and drawn %.2f ms, frame drawn median %.2f ms\n",
                readMs, firstMs, frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2]);
    return 0;
}
