// Captions that are bold must look bold: the title bar of every skinned window
// (Tahoma 11 px bold) and the help page's heading (MS Sans Serif 16 px bold).
// A font that only claims to be bold is not enough, so the pixels are read:
// the ink of the drawn caption is held against the same text drawn in the
// regular face at the same size.

#include "ui/help_window.h"
#include "widgets/overstruck_label.h"
#include "widgets/skinned_window.h"
#include "widgets/window_look.h"
#include "widgets/windows_fonts.h"

#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QtTest>

namespace {

// A bold face covers at least this much more of the page than the regular
// one; the bitmaps and the overstruck letters give 1,5 to 1,7, while a bold
// request drawn with the regular letters gives 1,0.
constexpr double BoldInkRatio = 1.35;

// How much of `region` is covered by `ink` over a background that changes
// only from row to row, read in `image` at column `backgroundX`: 1 for each
// pixel wholly of the ink's colour, 0 for the background.
double Coverage(const QImage& image, const QRect& region, int backgroundX, QRgb ink) {
    double covered = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const int background = qGray(image.pixel(backgroundX, y));
        const int span = qGray(ink) - background;
        if (span == 0)
            continue;
        for (int x = region.left(); x <= region.right(); ++x)
            covered += std::clamp(double(qGray(image.pixel(x, y)) - background) / span, 0.0, 1.0);
    }
    return covered;
}

// The ink of `text` in the regular face: white drawn on black.
template <class Draw> double RegularInk(Draw draw) {
    QImage image(800, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    draw(painter, QPointF(10, 40));
    painter.end();
    return Coverage(image, image.rect(), 0, qRgb(255, 255, 255));
}

} // namespace

class BoldCaptionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")),
                 "fonts-wine is not installed (scripts/install-deps.sh installs it)");
        RegisterWindowsFonts();
    }

    void titleBarCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::newRow("main window") << ProgramTitle;
        QTest::newRow("results and help") << ProgramCaption;
    }
    void titleBarCaption() {
        QFETCH(QString, caption);
        SkinnedWindow window(caption, SkinnedLook::SystemMenuButton | SkinnedLook::CloseButton);
        window.resize(700, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* title = window.findChild<QWidget*>(QStringLiteral("titleBar"));
        QVERIFY(title);
        auto* systemMenu = title->findChild<QWidget*>(QStringLiteral("systemMenuButton"));
        QVERIFY(systemMenu);
        const QImage bar = title->grab().toImage();
        // The caption starts right of the system menu button and ends well
        // before the close button at 700 px; one column between the two is
        // the gradient alone.
        const int captionLeft = systemMenu->geometry().right() + 3;
        const QRect captionArea(captionLeft, 0, 600 - captionLeft, bar.height());
        const double drawn = Coverage(bar, captionArea, captionLeft - 1, qRgb(255, 255, 255));

        const double regular = RegularInk([&](QPainter& painter, QPointF at) {
            painter.setFont(PixelFont(QStringLiteral("Tahoma"), 11));
            painter.drawText(at, caption);
        });
        QVERIFY2(drawn >= BoldInkRatio * regular,
                 qPrintable(QStringLiteral("caption ink %1, regular %2").arg(drawn).arg(regular)));
    }

    void helpHeading() {
        TForm6 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* heading = window.findChild<QLabel*>(QStringLiteral("ProductName"));
        QVERIFY(heading);
        const QImage picture = heading->grab().toImage();
        const QRgb navy = qRgb(0x00, 0x00, 0x80);
        const double drawn = Coverage(picture, picture.rect(), picture.width() - 1, navy);

        // The regular letters of the face at 16 px, from its own bitmaps.
        const QRawFont face(BitmapFaceFile(QStringLiteral("MS Sans Serif")), 16);
        QVERIFY(face.isValid());
        const double regular = RegularInk([&](QPainter& painter, QPointF at) {
            QGlyphRun run;
            run.setRawFont(face);
            const QList<quint32> glyphs = face.glyphIndexesForString(heading->text());
            QList<QPointF> positions;
            qreal x = 0;
            for (const QPointF& advance : face.advancesForGlyphIndexes(glyphs)) {
                positions.append(QPointF(x, 0));
                x += advance.x();
            }
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.drawGlyphRun(at, run);
        });
        QVERIFY2(drawn >= BoldInkRatio * regular,
                 qPrintable(QStringLiteral("heading ink %1, regular %2").arg(drawn).arg(regular)));
        // The whole heading lies inside its 84 x 20 box.
        for (int y = 0; y < picture.height(); ++y)
            QCOMPARE(picture.pixel(picture.width() - 1, y), picture.pixel(picture.width() - 1, 0));
    }

    // The face's own letters are overstruck only at a size the face has
    // bitmaps for (13, 16, 20 px) and only for a bold label; otherwise the
    // label draws exactly as a plain one.
    void overstruckOnlyWhereTheFaceHasTheSize_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("overstruck");
        QTest::newRow("16 px bold") << 16 << true << true;
        QTest::newRow("20 px bold") << 20 << true << true;
        QTest::newRow("15 px bold, no such bitmaps") << 15 << true << false;
        QTest::newRow("16 px regular") << 16 << false << false;
    }
    void overstruckOnlyWhereTheFaceHasTheSize() {
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(bool, overstruck);
        auto picture = [&](QLabel& label) {
            label.setFont(PixelFont(QStringLiteral("MS Sans Serif"), pixelSize, bold));
            label.resize(120, 30);
            return label.grab().toImage();
        };
        OverstruckLabel special(QStringLiteral("СПРАВКА"), nullptr);
        QLabel plain(QStringLiteral("СПРАВКА"));
        QCOMPARE(picture(special) != picture(plain), overstruck);
    }
};

QTEST_MAIN(BoldCaptionsTest)
#include "tst_bold_captions.moc"
