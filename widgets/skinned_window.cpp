#include "widgets/skinned_window.h"

#include <QKeyEvent>

SkinnedWindow::SkinnedWindow(const QString& caption, TitleButtons buttons, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_frame(new FrameDecoration(this, caption, buttons)) {}

SkinnedDialog::SkinnedDialog(const QString& caption, TitleButtons buttons, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      m_frame(new FrameDecoration(this, caption, buttons)) {}

void SkinnedDialog::keyPressEvent(QKeyEvent* event) {
    // Past the dialog's own keys (Enter for a default button, Escape to
    // reject) straight to the plain window's.
    QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call)
}
