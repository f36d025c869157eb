#pragma once
// Where a window opens: centred on the screen or on the window that called it
// up, yet always with its title bar on the screen, so that it can be moved,
// maximised or closed on a screen smaller than the window.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner for a window of `size` centred on `centre`, then
// moved into `available` as far as it fits: a window wider or taller than
// the area has its left or top edge on the area's.
QPoint CentredPlace(QSize size, QPoint centre, const QRect& available);

// Moves `window` to its centred place on `centre` (the centre of its
// screen's free area when none is given), within that free area.
void PlaceCentred(QWidget* window);
void PlaceCentred(QWidget* window, QPoint centre);

// The free area of the screen the window is on, or of the primary screen.
QRect AvailableArea(const QWidget* window);
