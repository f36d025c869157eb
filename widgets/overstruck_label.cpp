#include "widgets/overstruck_label.h"

#include "widgets/bitmap_text.h"
#include "widgets/windows_fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <QtEndian>

#include <algorithm>

namespace {

// Whether the face carries bitmaps drawn for exactly `pixelSize`: its EBLC
// table lists one record of 48 bytes per size, the size (ppem) at byte 45.
// Asked for another size, the toolkit would hand out the nearest one.
bool HasBitmapsFor(const QRawFont& face, int pixelSize) {
    const QByteArray table = face.fontTable("EBLC");
    if (table.size() < 8)
        return false;
    const quint32 sizes = qFromBigEndian<quint32>(table.constData() + 4);
    for (quint32 i = 0; i < sizes; ++i) {
        const qsizetype record = 8 + qsizetype(i) * 48;
        if (record + 48 > table.size())
            return false;
        if (quint8(table.at(record + 45)) == pixelSize)
            return true;
    }
    return false;
}

QRawFont OverstruckFace(const QFont& font) {
    const QString file = BitmapFaceFile(font.family());
    if (!font.bold() || file.isEmpty() || font.pixelSize() <= 0)
        return {};
    QRawFont face(file, font.pixelSize());
    // Without bitmaps of this size the plain label does better with the
    // toolkit's substitute.
    return face.isValid() && HasBitmapsFor(face, font.pixelSize()) ? face : QRawFont();
}

} // namespace

OverstruckLabel::OverstruckLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

void OverstruckLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        m_face = OverstruckFace(font());
    QLabel::changeEvent(event);
}

void OverstruckLabel::paintEvent(QPaintEvent* event) {
    const QString shown = text();
    // A letter the face lacks would be left out; the plain label finds it in
    // the toolkit's substitute.
    const bool everyLetter = std::all_of(shown.cbegin(), shown.cend(), [this](QChar letter) {
        return m_face.supportsCharacter(letter);
    });
    if (!m_face.isValid() || !everyLetter) {
        QLabel::paintEvent(event);
        return;
    }

    // Each letter one pixel wider than the face's own advance: the second
    // stroke lies in that pixel.
    const QList<quint32> glyphs = m_face.glyphIndexesForString(shown);
    const QList<QPointF> advances = m_face.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    qreal width = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(width, 0));
        width += advance.x() + 1;
    }
    const int textHeight = int(m_face.ascent() + m_face.descent());
    const QRect box = QStyle::alignedRect(layoutDirection(), alignment(),
                                          QSize(int(width), textHeight), contentsRect());

    QGlyphRun run;
    run.setRawFont(m_face);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QPointF baseline(box.left(), box.top() + m_face.ascent());
    auto overstrike = [&](QPainter& on) {
        on.drawGlyphRun(baseline, run);
        on.drawGlyphRun(baseline + QPointF(1, 0), run);
    };
    switch (BitmapTextWayFor(painter)) {
    case BitmapTextWay::AsDrawn:
        overstrike(painter);
        break;
    case BitmapTextWay::EnlargedPixels:
        DrawEnlarged(painter, contentsRect(), overstrike);
        break;
    case BitmapTextWay::OutlineStandIn: {
        // The stand-in's letters span the overstruck ones' width, on their
        // baseline, so the text fills its place as it does at 96 dpi.
        QFont standIn = OutlineBoldFont(font().family(), font().pixelSize());
        while (standIn.pixelSize() > 1 && QFontMetricsF(standIn).horizontalAdvance(shown) > width)
            standIn.setPixelSize(standIn.pixelSize() - 1);
        painter.setFont(standIn);
        painter.drawText(baseline, shown);
        break;
    }
    }
}
