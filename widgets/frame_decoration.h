#pragma once
// The skinned frame over one window: the title bar with its buttons, the
// border's resize grips, the optional menu band and the 1-pixel black
// border. The frame moves and resizes its window itself when the title bar
// or a grip is dragged, and keeps the toolkit's idea of where the window
// lies true with the display server, so that lists, menus, tool tips and
// boxes open at their controls after the window manager has placed, moved or
// maximised it. It watches only its own window's events; every position it
// holds is in logical pixels, as QWidget::pos() and the pointer's global
// position are.

#include <QFlags>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QTimer>

#include <array>
#include <optional>

class QMenu;
class QMenuBar;
class QWidget;

// What the frame's look is made of, whatever the window's kind.
class SkinnedLook {
public:
    enum TitleButton {
        SystemMenuButton = 0x1,
        CloseButton = 0x2,
        MaximiseButton = 0x4,
        MinimiseButton = 0x8,
    };
    Q_DECLARE_FLAGS(TitleButtons, TitleButton)

    static constexpr int TitleBarHeight = 25;
    static constexpr int MenuBarHeight = 23;
    // Width of the band along the edges that resizes the window.
    static constexpr int ResizeBand = 4;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SkinnedLook::TitleButtons)

class FrameDecoration : public QObject {
    Q_OBJECT
public:
    // Decorates `window` (a frameless top-level window) and belongs to it.
    FrameDecoration(QWidget* window, const QString& caption, SkinnedLook::TitleButtons buttons);

    // Adds the 23-pixel menu bar right under the title bar.
    QMenuBar* addMenuBar();

    // Lets the user resize the window by dragging its left, right or bottom
    // edge or a bottom corner, from any point of the border band, whatever
    // control lies under it. Controls keep their places; a smaller window
    // simply hides what lies beyond its edge.
    void setResizable(bool resizable);
    bool isResizable() const { return m_resizable; }

    // The title bar's system menu (minimise, maximise, close), opened under
    // its button; Alt+Space opens it from the keyboard. Null for a frame
    // without the button.
    QMenu* systemMenu() const { return m_systemMenu; }
    void openSystemMenu();

    // A drag of the title bar (no edges) or of the border, in the pointer's
    // global logical position: the window follows the pointer exactly.
    void beginDrag(QPointF globalPointer, Qt::Edges edges);
    void continueDrag(QPointF globalPointer);
    void endDrag();

    void toggleMaximised();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeParts();
    void placeGrips();
    void raiseGrips();
    void paintBorder();
    void checkPositionLater();
    void settlePosition();
    void adoptServerPosition();

    QWidget* m_window;
    SkinnedLook::TitleButtons m_buttons;
    QWidget* m_titleBar = nullptr;
    QMenu* m_systemMenu = nullptr;
    QWidget* m_menuBand = nullptr; // the band that holds the menu bar
    bool m_resizable = false;
    // The border's resize handles: left, right, bottom, bottom-left,
    // bottom-right; they lie above every control.
    std::array<QWidget*, 5> m_grips{};

    bool m_dragging = false;
    Qt::Edges m_dragEdges;
    QPointF m_dragStart;
    QRect m_dragStartGeometry;

    // The server's position at the last settling check that found it apart
    // from the toolkit's; taken once it has held still for an interval.
    QTimer m_settle;
    std::optional<QPoint> m_pendingServerPosition;
};
