#pragma once
// The windows that wear the skinned frame: a frameless window whose whole
// area is the frame (1-pixel black border, background #E8E8E8) with a title
// bar drawn by its FrameDecoration. Controls are placed as direct children at
// positions measured from the window's top-left corner, title bar included,
// exactly as the layout tables give them. The main windows are
// `SkinnedWindow`s; the modal boxes are `SkinnedDialog`s, run by the
// toolkit's own `QDialog::exec()`.

#include "widgets/frame_decoration.h"

#include <QDialog>
#include <QWidget>

// A main window in the skinned frame.
class SkinnedWindow : public QWidget, public SkinnedLook {
    Q_OBJECT
public:
    SkinnedWindow(const QString& caption, TitleButtons buttons, QWidget* parent = nullptr);

    FrameDecoration* frame() const { return m_frame; }
    QMenuBar* addMenuBar() { return m_frame->addMenuBar(); }
    void setResizable(bool resizable) { m_frame->setResizable(resizable); }
    bool isResizable() const { return m_frame->isResizable(); }

private:
    FrameDecoration* m_frame;
};

// A modal box in the skinned frame. `exec()` is the toolkit's; Enter and
// Escape do nothing of their own here (no default button, no reject), so a
// box reacts to keys as the main windows do unless it says otherwise.
class SkinnedDialog : public QDialog, public SkinnedLook {
    Q_OBJECT
public:
    SkinnedDialog(const QString& caption, TitleButtons buttons, QWidget* parent = nullptr);

    FrameDecoration* frame() const { return m_frame; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FrameDecoration* m_frame;
};
