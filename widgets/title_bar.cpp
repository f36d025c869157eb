/*
 * Builds the title bar's tool buttons and system menu from the button flags, lays the buttons out
 * whenever the bar is resized, and paints the caption over a vertical gradient. It passes mouse
 * presses, moves, releases and double clicks to the FrameDecoration, which owns dragging and
 * maximising. The caption's left edge comes from the system-menu button's geometry, which only
 * placeButtons sets.
 */
#include "widgets/title_bar.h"

#include "widgets/bitmap_text.h"
#include "widgets/windows_fonts.h"

#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

const QColor TitleTop(0x2A, 0x4F, 0x8F);
const QColor TitleBottom(0x12, 0x2E, 0x62);
constexpr int CaptionPixels = 11;

} // namespace

TitleBar::TitleBar(const QString& caption, SkinnedLook::TitleButtons buttons, QWidget* window,
                   FrameDecoration* frame)
    : QWidget(window), m_caption(caption), m_frame(frame) {
    setObjectName(QStringLiteral("titleBar"));
    setAccessibleDescription(objectName());
    setAccessibleName(caption);

    // The menu holds only the commands whose flags are set, plus Close, which it always holds.
    if (buttons & SkinnedLook::SystemMenuButton) {
        m_systemMenuButton = makeButton(QStringLiteral("systemMenuButton"), QStringLiteral("≡"),
                                        QStringLiteral("Системное меню"));
        m_menu = new QMenu(m_systemMenuButton);
        m_menu->setObjectName(QStringLiteral("systemMenu"));
        if (buttons & SkinnedLook::MinimiseButton)
            m_menu->addAction(QStringLiteral("Свернуть"), window, &QWidget::showMinimized);
        if (buttons & SkinnedLook::MaximiseButton)
            m_menu->addAction(QStringLiteral("Развернуть"), frame,
                              &FrameDecoration::toggleMaximised);
        m_menu->addAction(QStringLiteral("Закрыть"), window, &QWidget::close);
        m_systemMenuButton->setMenu(m_menu);
        // InstantPopup opens the menu on a plain click instead of on press-and-hold.
        m_systemMenuButton->setPopupMode(QToolButton::InstantPopup);
    }
    if (buttons & SkinnedLook::MinimiseButton) {
        m_right.append(makeButton(QStringLiteral("minimiseButton"), QStringLiteral("–"),
                                  QStringLiteral("Свернуть")));
        // Buttons go into m_right from left to right (minimise, maximise, close); placeButtons
        // depends on that order.
        connect(m_right.last(), &QToolButton::clicked, window, &QWidget::showMinimized);
    }
    if (buttons & SkinnedLook::MaximiseButton) {
        m_right.append(makeButton(QStringLiteral("maximiseButton"), QStringLiteral("□"),
                                  QStringLiteral("Развернуть")));
        connect(m_right.last(), &QToolButton::clicked, frame, &FrameDecoration::toggleMaximised);
    }
    if (buttons & SkinnedLook::CloseButton) {
        m_right.append(makeButton(QStringLiteral("closeButton"), QStringLiteral("×"),
                                  QStringLiteral("Закрыть")));
        connect(m_right.last(), &QToolButton::clicked, window, &QWidget::close);
    }
}

void TitleBar::openSystemMenu() {
    if (m_systemMenuButton)
        m_systemMenuButton->showMenu();
}

QToolButton* TitleBar::makeButton(const QString& name, const QString& glyph, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    // The object name doubles as the accessible description, as it does for the bar itself.
    button->setAccessibleDescription(button->objectName());
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // The keyboard reaches these commands through the system menu (Alt+Space)
    // and the window manager's keys, not through the tab order.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font: bold 12px 'Tahoma'; border: 1px solid #8FA6CF;"
        " background: #3A5F9F; } QToolButton:hover { background: #5A7FBF; }"
        " QToolButton::menu-indicator { image: none; }"));
    return button;
}

void TitleBar::placeButtons() {
    // Buttons are square, with a 3-pixel margin above and below: a 24-pixel bar gets 18-pixel
    // buttons at y 3.
    const int size = height() - 6;
    if (m_systemMenuButton)
        m_systemMenuButton->setGeometry(4, 3, size, size);
    // Buttons are placed from the right edge leftwards, 4 pixels in and 2 pixels apart. With width
    // 300 and size 18, close lands at x 278, maximise at 258 and minimise at 238.
    int x = width() - 4;
    for (int i = int(m_right.size()) - 1; i >= 0; --i) {
        x -= size;
        m_right[i]->setGeometry(x, 3, size, size);
        x -= 2;
    }
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, TitleTop);
    gradient.setColorAt(1, TitleBottom);
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    // With the system-menu button at x 4 and size 18, right() is 21, so the caption starts at 27.
    const int left = m_systemMenuButton ? m_systemMenuButton->geometry().right() + 6 : 6;
    const QRect captionBox(left, 0, width() - left, height());
    auto drawCaption = [&](QPainter& on) {
        on.drawText(captionBox, Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    };
    // Tahoma Bold is bold only in its 11-pixel bitmaps.
    const BitmapTextWay way = BitmapTextWayFor(painter);
    painter.setFont(way == BitmapTextWay::OutlineStandIn
                        ? OutlineBoldFont(QStringLiteral("Tahoma"), CaptionPixels)
                        : PixelFont(QStringLiteral("Tahoma"), CaptionPixels, true));
    // For enlarged pixels, the caption box and the drawing step are handed to DrawEnlarged instead
    // of being drawn directly.
    if (way == BitmapTextWay::EnlargedPixels)
        DrawEnlarged(painter, captionBox, drawCaption);
    else
        drawCaption(painter);
}

void TitleBar::resizeEvent(QResizeEvent*) {
    placeButtons();
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_frame->beginDrag(event->globalPosition(), {});
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    m_frame->continueDrag(event->globalPosition());
}

void TitleBar::mouseReleaseEvent(QMouseEvent*) {
    m_frame->endDrag();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_frame->toggleMaximised();
}
