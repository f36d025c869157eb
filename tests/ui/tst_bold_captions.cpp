// Captions that are bold must look bold: the title bar of every skinned window
// (Tahoma 11 px bold) and the help page's heading (MS Sans Serif 16 px bold),
// on an ordinary screen and on dense ones (1,5 and 2 device pixels to the
// logical pixel), where these faces have no letters of their own. A font that
// only claims to be bold is not enough, so the pixels are read: the ink of
// the drawn caption, per logical pixel, is held against the same text drawn
// in the regular face at the same size on an ordinary screen.

#include "ui/help_window.h"
#include "widgets/bitmap_text.h"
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

// Where an outline face stands in (a fractional ratio), its bold letters are
// denser in the box they span than its regular ones by at least this much;
// they give 1,4 to 1,5, the regular weight 1,0.
constexpr double BoldDensityRatio = 1.25;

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

// The smallest rectangle holding every pixel of `region` that is nearer the
// ink's colour than the background's (read as for Coverage).
QRect InkBounds(const QImage& image, const QRect& region, int backgroundX, QRgb ink) {
    QRect bounds;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const int background = qGray(image.pixel(backgroundX, y));
        const int span = qGray(ink) - background;
        for (int x = region.left(); x <= region.right(); ++x) {
            if (span != 0 && double(qGray(image.pixel(x, y)) - background) / span > 0.5)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// How many pixels of `region` are neither wholly ink nor wholly background
// (read as for Coverage): smoothed edges.
int PartlyInked(const QImage& image, const QRect& region, int backgroundX, QRgb ink) {
    int partly = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const int background = qGray(image.pixel(backgroundX, y));
        const int span = qGray(ink) - background;
        for (int x = region.left(); x <= region.right(); ++x) {
            const double share =
                span == 0 ? 0 : double(qGray(image.pixel(x, y)) - background) / span;
            partly += share > 0.05 && share < 0.95 ? 1 : 0;
        }
    }
    return partly;
}

// Whether the ratio gives each logical pixel a whole square of device pixels.
bool WholeRatio(qreal ratio) {
    return ratio == std::floor(ratio);
}

// The widget as a screen of `ratio` device pixels to the logical pixel shows
// it, in device pixels.
QImage DrawnAt(QWidget& widget, qreal ratio) {
    QImage image(QSize(qCeil(widget.width() * ratio), qCeil(widget.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    widget.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

QRect ToDevice(const QRect& logical, qreal ratio) {
    return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
        .toAlignedRect();
}

// The ratios users' screens have: ordinary, 150 % and 200 %.
void AddRatioRows(const char* name, const QString& caption) {
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        QTest::addRow("%s at %s", name, qPrintable(QString::number(ratio))) << caption << ratio;
    }
}

// The ink of a text in a regular face, white drawn on black, per logical
// pixel.
template <class Draw> double RegularInk(Draw draw) {
    QImage image(800, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    draw(painter, QPointF(10, 40));
    painter.end();
    return Coverage(image, image.rect(), 0, qRgb(255, 255, 255));
}

// How much of the box its letters span is ink: a weight that holds whatever
// the letters' size.
double InkDensity(const QImage& image, const QRect& region, int backgroundX, QRgb ink) {
    const QRect bounds = InkBounds(image, region, backgroundX, ink);
    return bounds.isEmpty() ? 0
                            : Coverage(image, bounds, backgroundX, ink) /
                                  (double(bounds.width()) * bounds.height());
}

// The ink density of `text` in the regular weight of the face that stands in
// for the bold bitmap face `family`, on a screen of `ratio`.
double StandInRegularDensity(const QString& family, int pixelSize, const QString& text,
                             qreal ratio) {
    QFont regular = OutlineBoldFont(family, pixelSize);
    regular.setBold(false);
    QImage image(QSize(800, 60) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(regular);
    painter.drawText(QPointF(10, 40), text);
    painter.end();
    image.setDevicePixelRatio(1);
    return InkDensity(image, image.rect(), 0, qRgb(255, 255, 255));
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
        QTest::addColumn<qreal>("ratio");
        AddRatioRows("main window", ProgramTitle);
        AddRatioRows("results and help", ProgramCaption);
    }
    void titleBarCaption() {
        QFETCH(QString, caption);
        QFETCH(qreal, ratio);
        SkinnedWindow window(caption, SkinnedLook::SystemMenuButton | SkinnedLook::CloseButton);
        window.resize(700, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* title = window.findChild<QWidget*>(QStringLiteral("titleBar"));
        QVERIFY(title);
        auto* systemMenu = title->findChild<QWidget*>(QStringLiteral("systemMenuButton"));
        QVERIFY(systemMenu);
        const QImage bar = DrawnAt(*title, ratio);
        // The caption starts right of the system menu button and ends well
        // before the close button at 700 px; one column between the two is
        // the gradient alone.
        const int captionLeft = systemMenu->geometry().right() + 3;
        const QRect captionAtOne(captionLeft, 0, 600 - captionLeft, title->height());
        const QRect captionArea = ToDevice(captionAtOne, ratio);
        const int gradientOnly = captionArea.left() - qCeil(ratio);
        const double drawn =
            Coverage(bar, captionArea, gradientOnly, qRgb(255, 255, 255)) / (ratio * ratio);

        const double regular = RegularInk([&](QPainter& painter, QPointF at) {
            painter.setFont(PixelFont(QStringLiteral("Tahoma"), 11));
            painter.drawText(at, caption);
        });
        QVERIFY2(drawn >= BoldInkRatio * regular,
                 qPrintable(QStringLiteral("caption ink %1 per logical pixel, regular %2")
                                .arg(drawn)
                                .arg(regular)));
        // The letters keep their size: as tall as at 96 dpi, give or take
        // a device pixel of rounding.
        const QRect ink = InkBounds(bar, captionArea, gradientOnly, qRgb(255, 255, 255));
        const QRect inkAtOne =
            InkBounds(DrawnAt(*title, 1), captionAtOne, captionLeft - 1, qRgb(255, 255, 255));
        QVERIFY2(std::abs(ink.height() - inkAtOne.height() * ratio) <= 1 + ratio,
                 qPrintable(QStringLiteral("caption %1 device pixels tall, %2 at 96 dpi")
                                .arg(ink.height())
                                .arg(inkAtOne.height())));
        // Crisp: where the ratio is whole, the bitmaps' pixels are enlarged
        // as they are, not smoothed; elsewhere the face standing in is bold.
        if (WholeRatio(ratio)) {
            QCOMPARE(PartlyInked(bar, captionArea, gradientOnly, qRgb(255, 255, 255)), 0);
        } else {
            const double density = InkDensity(bar, captionArea, gradientOnly, qRgb(255, 255, 255));
            const double regularDensity =
                StandInRegularDensity(QStringLiteral("Tahoma"), 11, caption, ratio);
            QVERIFY2(density >= BoldDensityRatio * regularDensity,
                     qPrintable(QStringLiteral("caption ink density %1, regular %2")
                                    .arg(density)
                                    .arg(regularDensity)));
        }
    }

    void helpHeading_data() {
        QTest::addColumn<qreal>("ratio");
        for (const qreal ratio : {1.0, 1.5, 2.0})
            QTest::addRow("at %s", qPrintable(QString::number(ratio))) << ratio;
    }
    void helpHeading() {
        QFETCH(qreal, ratio);
        TForm6 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* heading = window.findChild<QLabel*>(QStringLiteral("ProductName"));
        QVERIFY(heading);
        QCOMPARE(heading->size(), QSize(84, 20));
        const QImage picture = DrawnAt(*heading, ratio);
        const QRgb navy = qRgb(0x00, 0x00, 0x80);
        const int backgroundX = picture.width() - 1;
        const double drawn = Coverage(picture, picture.rect(), backgroundX, navy) / (ratio * ratio);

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
                 qPrintable(QStringLiteral("heading ink %1 per logical pixel, regular %2")
                                .arg(drawn)
                                .arg(regular)));
        // The whole heading lies inside its 84 x 20 box.
        for (int y = 0; y < picture.height(); ++y)
            QCOMPARE(picture.pixel(backgroundX, y), picture.pixel(backgroundX, 0));
        // and fills it as at 96 dpi: its letters as wide and as tall, give or
        // take a tenth.
        const QRect ink = InkBounds(picture, picture.rect(), backgroundX, navy);
        const QImage atOne = DrawnAt(*heading, 1);
        const QRect inkAtOne = InkBounds(atOne, atOne.rect(), atOne.width() - 1, navy);
        const QSizeF wanted = QSizeF(inkAtOne.size()) * ratio;
        QVERIFY2(std::abs(ink.width() - wanted.width()) <= 0.1 * wanted.width() &&
                     std::abs(ink.height() - wanted.height()) <= 0.1 * wanted.height(),
                 qPrintable(QStringLiteral("heading %1 x %2 device pixels, %3 x %4 wanted")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
        if (WholeRatio(ratio)) {
            QCOMPARE(PartlyInked(picture, picture.rect(), backgroundX, navy), 0);
        } else {
            const double density = InkDensity(picture, picture.rect(), backgroundX, navy);
            const double regularDensity =
                StandInRegularDensity(QStringLiteral("MS Sans Serif"), 16, heading->text(), ratio);
            QVERIFY2(density >= BoldDensityRatio * regularDensity,
                     qPrintable(QStringLiteral("heading ink density %1, regular %2")
                                    .arg(density)
                                    .arg(regularDensity)));
        }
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
