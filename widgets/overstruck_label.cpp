#include "widgets/overstruck_label.h"

#include "widgets/windows_fonts.h"

#include <QEvent>

#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

QRawFont OverstruckFace(const QFont& font) {
    const QString file = BitmapFaceFile(font.family());
    if (!font.bold() || file.isEmpty() || font.pixelSize() <= 0)
        return {};
    QRawFont face(file, font.pixelSize());
    // A face without this size, or without one of the letters, would be
    // scaled or patched by the toolkit; the plain label does that better.
    return face.isValid() && face.pixelSize() == font.pixelSize() ? face : QRawFont();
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
    painter.drawGlyphRun(baseline, run);
    painter.drawGlyphRun(baseline + QPointF(1, 0), run);
}
