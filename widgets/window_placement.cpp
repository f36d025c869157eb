/*
 * Computes where a window should open: centred on a point, then clamped on each axis so the
 * top-left edge stays inside the screen's free area.
 */
#include "widgets/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Size 800 centred on 500 in an area of 0..1024 gives 100, inside the range [0, 224]. Size 1200
// does not fit, so the result is 0 and the leading edge stays visible.
int PlaceAlong(int size, int centre, int areaStart, int areaSize) {
    const int centred = centre - size / 2;
    if (size >= areaSize)
        return areaStart;
    return std::clamp(centred, areaStart, areaStart + areaSize - size);
}

} // namespace

QPoint CentredPlace(QSize size, QPoint centre, const QRect& available) {
    // Without a usable area (no screen), the window is just centred and not clamped.
    if (!available.isValid())
        return centre - QPoint(size.width() / 2, size.height() / 2);
    return {PlaceAlong(size.width(), centre.x(), available.left(), available.width()),
            PlaceAlong(size.height(), centre.y(), available.top(), available.height())};
}

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void PlaceCentred(QWidget* window) {
    PlaceCentred(window, AvailableArea(window).center());
}

void PlaceCentred(QWidget* window, QPoint centre) {
    window->move(CentredPlace(window->size(), centre, AvailableArea(window)));
}
