#include "report/text_fit.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include <vector>

namespace {

// Room for the rounding of device units, far below anything the eye sees.
constexpr double Slack = 1e-6;

// Every word on a line no wider than `width`, and the lines' total height.
bool BoxFits(const QString& text, const QFont& font, const QSizeF& room, QPaintDevice* device) {
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    double height = 0.0;
    for (const QString& paragraph : BoxParagraphs(text)) {
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            // A word longer than the line runs past its end.
            if (line.naturalTextWidth() > room.width() + Slack)
                return false;
            height += line.height();
        }
        layout.endLayout();
        if (height > room.height() + Slack)
            return false;
    }
    return true;
}

// Where each word of the text ends.
std::vector<int> WordEnds(const QString& text) {
    std::vector<int> ends;
    for (int i = 1; i <= text.size(); ++i) {
        if (!text.at(i - 1).isSpace() && (i == text.size() || text.at(i).isSpace()))
            ends.push_back(i);
    }
    return ends;
}

// The start of the text up to `end`, without the blanks and the separating
// punctuation the cut leaves at its end, followed by the cut mark.
QString CutAt(const QString& text, int end) {
    static const QRegularExpression trailing(QStringLiteral("[\\s,;:\\-–—]+$"));
    QString start = text.left(end);
    start.remove(trailing);
    return start + CutMark;
}

// The largest n in [low, high] for which fits(n) holds, or low - 1 when none
// does; fits is true for small n and false from some n on.
template <typename Fits> int LargestFitting(int low, int high, Fits fits) {
    int best = low - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (fits(middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

} // namespace

QStringList BoxParagraphs(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList paragraphs = text.split(lineEnd);
    if (!paragraphs.isEmpty() && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

bool TextFits(const QString& text, const QFont& font, const QSizeF& room, TTextFlow flow,
              QPaintDevice* device) {
    if (flow == TTextFlow::Box)
        return BoxFits(text, font, room, device);
    return QFontMetricsF(font, device).horizontalAdvance(text) <= room.width() + Slack;
}

TFittedText FitText(const QString& text, const QFont& font, const QSizeF& room, TTextFlow flow,
                    QPaintDevice* device) {
    QFont sized = font;
    double size = font.pointSizeF();
    while (!TextFits(text, sized, room, flow, device)) {
        if (size <= SmallestTextPointSize) {
            // Even the smallest size is too large: cut after the last whole
            // word that leaves room for the mark, or inside the first word
            // when not even that one fits.
            const auto fits = [&](const QString& candidate) {
                return TextFits(candidate, sized, room, flow, device);
            };
            const std::vector<int> ends = WordEnds(text);
            const int words = LargestFitting(1, int(ends.size()), [&](int count) {
                return fits(CutAt(text, ends[std::size_t(count) - 1]));
            });
            if (words >= 1)
                return {CutAt(text, ends[std::size_t(words) - 1]), size, true};
            const int firstWord = ends.empty() ? 0 : ends.front();
            const int characters = LargestFitting(1, firstWord, [&](int count) {
                return fits(text.left(count).trimmed() + CutMark);
            });
            return {text.left(std::max(characters, 0)).trimmed() + CutMark, size, true};
        }
        size = std::max(SmallestTextPointSize, size - TextPointSizeStep);
        sized.setPointSizeF(size);
    }
    return {text, size, false};
}
