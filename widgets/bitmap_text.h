#pragma once
// Text in Wine's bitmap faces (Tahoma Bold, MS Sans Serif) on a screen with
// more than one device pixel to the logical pixel. These faces hold letters
// drawn for a few pixel sizes only: asked for the device's size, MS Sans
// Serif hands out its nearest, much smaller letters, and Tahoma Bold its
// outlines, which are the regular face's. So at a whole ratio the letters are
// drawn as at 96 dpi and each pixel enlarged to a square of device pixels,
// which keeps their look, their weight and their size exactly; at a
// fractional ratio whole squares cannot be had (pixels of 1 and 2 device
// pixels side by side distort every stroke), and a face with really bold
// outlines stands in.

#include <QFont>
#include <QRect>

#include <functional>

class QPainter;

enum class BitmapTextWay {
    AsDrawn,        // one device pixel to the logical pixel: the bitmaps themselves
    EnlargedPixels, // a whole ratio: the bitmaps, each pixel a square
    OutlineStandIn, // a fractional ratio: a face with bold outlines
};

// How a bitmap face's text is drawn on a device of `ratio` device pixels to
// the logical pixel.
BitmapTextWay BitmapTextWayFor(qreal ratio);

// The way for what `painter` draws on.
BitmapTextWay BitmapTextWayFor(const QPainter& painter);

// Runs `draw` on a transparent picture of `box` (logical pixels, in the
// painter's coordinates) at one device pixel to the logical pixel, then
// draws the picture into `box`, each of its pixels a square of the painter's
// whole ratio, without smoothing.
void DrawEnlarged(QPainter& painter, const QRect& box, const std::function<void(QPainter&)>& draw);

// The face that stands in for bold `family` (Tahoma or MS Sans Serif) where
// its bitmaps cannot be used: a sans serif of like build whose bold lies in
// its outlines, at `pixelSize`.
QFont OutlineBoldFont(const QString& family, int pixelSize);
