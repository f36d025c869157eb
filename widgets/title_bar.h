#pragma once
// The skinned frame's title bar: the caption in Tahoma 11 px bold white on a
// blue gradient, the system-menu button on the left, minimise, maximise and
// close on the right. Dragging it moves the window; a double click maximises
// and restores where the window allows it. What a press, a drag or a double
// click does is the frame's business: the bar only reports them.

#include "widgets/frame_decoration.h"

#include <QList>
#include <QWidget>

class QToolButton;

class TitleBar : public QWidget {
public:
    TitleBar(const QString& caption, SkinnedLook::TitleButtons buttons, QWidget* window,
             FrameDecoration* frame);

    // The system menu, or null where the bar has no system-menu button.
    QMenu* systemMenu() const { return m_menu; }
    // Opens the system menu under its button.
    void openSystemMenu();
    // Lays the buttons out along the bar's present width.
    void placeButtons();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QToolButton* makeButton(const QString& name, const QString& glyph, const QString& tip);

    QString m_caption;
    FrameDecoration* m_frame;
    QToolButton* m_systemMenuButton = nullptr;
    QMenu* m_menu = nullptr;
    QList<QToolButton*> m_right;
};
