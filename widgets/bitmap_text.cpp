#include "widgets/bitmap_text.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

// The ratio of the surface the pixels land on. A widget drawn into a picture
// (grabbed, or rendered into another device) keeps its own screen's ratio as
// the painter's device; the paint engine knows the real one.
qreal DeviceRatio(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device ? device->devicePixelRatioF() : 1.0;
}

} // namespace

BitmapTextWay BitmapTextWayFor(qreal ratio) {
    const qreal whole = std::round(ratio);
    if (std::abs(ratio - whole) > 1e-6 || whole < 1)
        return BitmapTextWay::OutlineStandIn;
    return whole == 1 ? BitmapTextWay::AsDrawn : BitmapTextWay::EnlargedPixels;
}

BitmapTextWay BitmapTextWayFor(const QPainter& painter) {
    return BitmapTextWayFor(DeviceRatio(painter));
}

void DrawEnlarged(QPainter& painter, const QRect& box, const std::function<void(QPainter&)>& draw) {
    if (box.isEmpty())
        return;
    QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter onPicture(&picture);
        onPicture.translate(-box.topLeft());
        onPicture.setPen(painter.pen());
        onPicture.setFont(painter.font());
        draw(onPicture);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(box, picture);
    painter.restore();
}

QFont OutlineBoldFont(const QString& family, int pixelSize) {
    // Tahoma is a narrowed Verdana, as DejaVu Sans Condensed is a narrowed
    // Bitstream Vera, Verdana's sibling; MS Sans Serif is a grotesque, whose
    // outline heir is close to Arial, whose metric twin is Liberation Sans.
    const bool tahoma = family == QLatin1String("Tahoma");
    QFont font(tahoma ? QStringLiteral("DejaVu Sans") : QStringLiteral("Liberation Sans"));
    if (tahoma)
        font.setStretch(QFont::SemiCondensed);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}
