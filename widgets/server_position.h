#pragma once
// Where the display server has a top-level window right now. Under a window
// manager the toolkit learns of moves only from configure notices, and a
// notice that arrives while the manager is still moving its frame can leave
// the toolkit with a stale position; the server itself is never wrong.

#include <QPoint>
#include <QPointF>

#include <optional>

class QScreen;
class QWidget;

// The top-left corner of `window` on the screen as the X server has it, in
// the same logical pixels as QWidget::pos(), or nothing where there is no X
// server (other platforms, offscreen) or the window is not on it yet. The
// server counts device pixels; the conversion is made here, once, so no
// caller ever holds a position in device pixels.
std::optional<QPoint> ServerPosition(const QWidget* window);

// A point in the server's device pixels as a logical point on `screen`,
// rounded as the toolkit rounds it. A screen's logical origin is its device
// origin; distances from it shrink by the screen's device pixel ratio.
QPoint LogicalFromDevice(QPoint device, QPointF screenOrigin, qreal ratio);
