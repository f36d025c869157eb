#include "widgets/frame_decoration.h"

#include "widgets/enter_presses_button.h"
#include "widgets/server_position.h"
#include "widgets/title_bar.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

const QColor FrameBackground(0xE8, 0xE8, 0xE8);
// The square at a bottom corner that resizes both ways.
constexpr int CornerGrip = 8;
// How long the window must hold still before its position is checked with the
// server: long enough for the window manager to answer the frame's own moves.
constexpr int SettleMs = 250;

// Where the platform lets no client move its own windows (Wayland), the
// compositor is asked to run the drag instead.
bool CompositorDrags() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Qt::CursorShape CursorForEdges(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & Qt::BottomEdge;
    if (horizontal && vertical)
        return edges & Qt::LeftEdge ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

// A strip or corner of the border band that resizes the window. It lies above
// every control, so the border resizes wherever it is grabbed.
class ResizeGrip : public QWidget {
public:
    ResizeGrip(Qt::Edges edges, QWidget* window, FrameDecoration* frame)
        : QWidget(window), m_edges(edges), m_frame(frame) {
        setObjectName(QStringLiteral("resizeGrip"));
        setCursor(CursorForEdges(edges));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_frame->beginDrag(event->globalPosition(), m_edges);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_frame->continueDrag(event->globalPosition());
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_frame->endDrag(); }

private:
    Qt::Edges m_edges;
    FrameDecoration* m_frame;
};

// Whether the widget and its native window both have the window's client
// area at `position`.
bool IsAt(const QWidget* window, QPoint position) {
    const QWindow* handle = window->windowHandle();
    return window->geometry().topLeft() == position && (!handle || handle->position() == position);
}

} // namespace

FrameDecoration::FrameDecoration(QWidget* window, const QString& caption,
                                 SkinnedLook::TitleButtons buttons)
    : QObject(window), m_window(window), m_buttons(buttons) {
    window->setWindowTitle(caption);
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, FrameBackground);
    window->setPalette(pal);

    auto* title = new TitleBar(caption, buttons, window, this);
    title->lower();
    m_titleBar = title;
    m_systemMenu = title->systemMenu();
    if (m_systemMenu) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
        connect(shortcut, &QShortcut::activated, this, &FrameDecoration::openSystemMenu);
    }

    const Qt::Edges edges[] = {Qt::LeftEdge, Qt::RightEdge, Qt::BottomEdge,
                               Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
    for (std::size_t i = 0; i < m_grips.size(); ++i) {
        m_grips[i] = new ResizeGrip(edges[i], window, this);
        m_grips[i]->hide();
    }
    placeParts();

    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FrameDecoration::settlePosition);

    LetEnterPressFocusedButton(window);
    window->installEventFilter(this);
}

QMenuBar* FrameDecoration::addMenuBar() {
    // A menu bar without a layout stretches itself over its parent's whole
    // width; held in a band of its own it stays inside the frame's border.
    auto* band = new QWidget(m_window);
    band->setObjectName(QStringLiteral("menuBarBand"));
    band->setAccessibleDescription(band->objectName());
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(band);
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setAccessibleDescription(bar->objectName());
    bar->setNativeMenuBar(false);
    QFont menuFont(QStringLiteral("Tahoma"));
    menuFont.setPixelSize(11);
    bar->setFont(menuFont);
    bar->setStyleSheet(QStringLiteral("QMenuBar { background: #E8E8E8; }"));
    layout->addWidget(bar);
    m_menuBand = band;
    placeParts();
    return bar;
}

void FrameDecoration::setResizable(bool resizable) {
    m_resizable = resizable;
    placeGrips();
}

void FrameDecoration::openSystemMenu() {
    if (auto* title = static_cast<TitleBar*>(m_titleBar); title->systemMenu())
        title->openSystemMenu();
}

void FrameDecoration::toggleMaximised() {
    if (!(m_buttons & SkinnedLook::MaximiseButton))
        return;
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void FrameDecoration::placeParts() {
    const int width = m_window->width();
    m_titleBar->setGeometry(1, 1, width - 2, SkinnedLook::TitleBarHeight - 1);
    static_cast<TitleBar*>(m_titleBar)->placeButtons();
    if (m_menuBand)
        m_menuBand->setGeometry(1, SkinnedLook::TitleBarHeight, width - 2,
                                SkinnedLook::MenuBarHeight);
    placeGrips();
}

void FrameDecoration::placeGrips() {
    const int w = m_window->width();
    const int h = m_window->height();
    const int band = SkinnedLook::ResizeBand;
    const int side = std::max(0, h - 1 - CornerGrip);
    m_grips[0]->setGeometry(0, 1, band, side);
    m_grips[1]->setGeometry(w - band, 1, band, side);
    m_grips[2]->setGeometry(CornerGrip, h - band, std::max(0, w - 2 * CornerGrip), band);
    m_grips[3]->setGeometry(0, h - CornerGrip, CornerGrip, CornerGrip);
    m_grips[4]->setGeometry(w - CornerGrip, h - CornerGrip, CornerGrip, CornerGrip);
    const bool shown = m_resizable && !m_window->isMaximized() && !m_window->isFullScreen();
    for (QWidget* grip : m_grips)
        grip->setVisible(shown);
    raiseGrips();
}

void FrameDecoration::raiseGrips() {
    for (QWidget* grip : m_grips)
        grip->raise();
}

// The border is drawn after the window's own painting, over whatever it drew.
void FrameDecoration::paintBorder() {
    QPainter painter(m_window);
    painter.setPen(Qt::black);
    painter.drawRect(m_window->rect().adjusted(0, 0, -1, -1));
}

bool FrameDecoration::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        // The window paints first; QObject::event is public where the
        // widget's override is not.
        static_cast<QObject*>(m_window)->event(event);
        paintBorder();
        return true;
    case QEvent::Resize:
        placeParts();
        checkPositionLater();
        break;
    case QEvent::ChildAdded:
        // A control added later lies above the grips until they are raised
        // again.
        if (auto* child = static_cast<QChildEvent*>(event)->child();
            child->isWidgetType() &&
            std::find(m_grips.begin(), m_grips.end(), child) == m_grips.end())
            raiseGrips();
        break;
    case QEvent::WindowStateChange:
        placeGrips();
        checkPositionLater();
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::WindowActivate:
        checkPositionLater();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FrameDecoration::beginDrag(QPointF globalPointer, Qt::Edges edges) {
    if (m_window->isMaximized() || (edges && !m_resizable))
        return;
    if (CompositorDrags()) {
        if (QWindow* handle = m_window->windowHandle())
            edges ? handle->startSystemResize(edges) : handle->startSystemMove();
        return;
    }
    m_settle.stop();
    adoptServerPosition();
    m_dragging = true;
    m_dragEdges = edges;
    m_dragStart = globalPointer;
    m_dragStartGeometry = m_window->geometry();
}

void FrameDecoration::continueDrag(QPointF globalPointer) {
    if (!m_dragging)
        return;
    const QPoint moved = (globalPointer - m_dragStart).toPoint();
    if (!m_dragEdges) {
        m_window->move(m_dragStartGeometry.topLeft() + moved);
        return;
    }
    QRect target = m_dragStartGeometry;
    if (m_dragEdges & Qt::LeftEdge)
        target.setLeft(
            std::min(target.left() + moved.x(), target.right() - m_window->minimumWidth() + 1));
    if (m_dragEdges & Qt::RightEdge)
        target.setRight(target.right() + moved.x());
    if (m_dragEdges & Qt::BottomEdge)
        target.setBottom(target.bottom() + moved.y());
    target.setSize(target.size().expandedTo(m_window->minimumSize()));
    m_window->setGeometry(target);
}

void FrameDecoration::endDrag() {
    if (!m_dragging)
        return;
    m_dragging = false;
    checkPositionLater();
}

void FrameDecoration::checkPositionLater() {
    if (m_dragging)
        return;
    m_pendingServerPosition.reset();
    m_settle.start();
}

// The server's word is taken only once it has held for a settling interval,
// so a move the frame itself has just asked for is not undone before the
// window manager has carried it out.
void FrameDecoration::settlePosition() {
    if (m_dragging || !m_window->isVisible())
        return;
    const std::optional<QPoint> server = ServerPosition(m_window);
    if (!server || IsAt(m_window, *server)) {
        m_pendingServerPosition.reset();
        return;
    }
    if (m_pendingServerPosition == server) {
        m_pendingServerPosition.reset();
        adoptServerPosition();
        return;
    }
    m_pendingServerPosition = server;
    m_settle.start();
}

// Tells the toolkit where the window is: a move to the place it already has
// on the screen, so nothing moves and every later mapping is true.
void FrameDecoration::adoptServerPosition() {
    if (!m_window->isVisible())
        return;
    const std::optional<QPoint> server = ServerPosition(m_window);
    if (!server || IsAt(m_window, *server))
        return;
    m_window->move(m_window->pos() + (*server - m_window->geometry().topLeft()));
    if (QWindow* handle = m_window->windowHandle(); handle && handle->position() != *server)
        handle->setPosition(*server);
}
