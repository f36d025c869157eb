#pragma once
// Sets a text into the room it has on the page without dropping a word: a
// text too long for its room is first set in smaller sizes of the same face,
// step by step down to a floor that stays legible on paper; only a text too
// long even at the floor is cut after a whole word and ends with "…".

#include <QFont>
#include <QSizeF>
#include <QString>

class QPaintDevice;

// The smallest size a text is set in, and the step between sizes.
inline constexpr double SmallestTextPointSize = 7.0;
inline constexpr double TextPointSizeStep = 0.5;

// The mark that ends a cut text.
inline const QString CutMark = QStringLiteral("…");

// How a text wraps in its room.
enum class TTextFlow {
    OneLine, // one line; the room's height does not matter
    Box,     // breaks at each line end and wraps at the room's width
};

struct TFittedText {
    QString Text;           // what is drawn: the whole text, or its cut start and CutMark
    double PointSize = 0.0; // the size it is drawn in
    bool Cut = false;       // true only when even the smallest size left it too long
};

// True when `text` in `font` fits `room` (device units of `device`): in a box,
// every word on a line of its own width and all lines within the height.
bool TextFits(const QString& text, const QFont& font, const QSizeF& room, TTextFlow flow,
              QPaintDevice* device);

// The size and text that set `text` whole into `room`, starting from the
// size of `font`. A font already at or below the floor is never enlarged.
TFittedText FitText(const QString& text, const QFont& font, const QSizeF& room, TTextFlow flow,
                    QPaintDevice* device);

// The paragraphs of a box's text: split at every line end, the text's
// closing line end starting no further line.
QStringList BoxParagraphs(const QString& text);
