/*
 * Asks the X server directly where a top-level window is, then converts the answer to logical
 * pixels. DevicePosition gets the window's root and translates the window's origin into it, and
 * LogicalFromDevice scales that by the device pixel ratio.
 */
#include "widgets/server_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb hands back each reply as a malloc'd block that the caller must free; this deleter frees it
// on every return path.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

std::optional<QPoint> DevicePosition(const QWidget* window) {
    // No X11 interface (other platforms, offscreen) means no connection, so there is no position.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    const ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (!tree)
        return std::nullopt;
    // Translating the window's own (0, 0) into the root gives its top-left in root device pixels,
    // even if a window manager has reparented it.
    const ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, tree->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    return QPoint(origin->dst_x, origin->dst_y);
}

} // namespace

QPoint LogicalFromDevice(QPoint device, QPointF screenOrigin, qreal ratio) {
    if (ratio <= 0)
        ratio = 1;
    // Device (3000, 200) on a screen at (1920, 0) with ratio 2 gives (1920 + 1080 / 2, 200 / 2),
    // which is (2460, 100).
    const QPointF logical = screenOrigin + (QPointF(device) - screenOrigin) / ratio;
    return logical.toPoint();
}

std::optional<QPoint> ServerPosition(const QWidget* window) {
    // A zero native id means no native window exists yet, so the server has nothing to report.
    if (!window || !window->isWindow() || !window->internalWinId())
        return std::nullopt;
    const std::optional<QPoint> device = DevicePosition(window);
    const QScreen* screen = window->screen();
    if (!device || !screen)
        return std::nullopt;
    return LogicalFromDevice(*device, screen->geometry().topLeft(), window->devicePixelRatioF());
}
