/*
 * A modal information box with an icon, word-wrapped plain text and one "ОК" button. setText
 * stores the text and lays the controls out around it, so text must be set before exec. exec
 * centres the box and runs it; the button, Escape, Return and Enter all close it.
 */
#include "ui/message_dialog.h"

#include "widgets/window_look.h"
#include "widgets/window_placement.h"
#include "widgets/windows_fonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int Margin = 16;
constexpr int IconSize = 32;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int MinimumTextWidth = 220;
constexpr int MaximumTextWidth = 480;

} // namespace

TsuiMessageDialog::TsuiMessageDialog(QWidget* parent)
    : SkinnedDialog(ProgramTitle, CloseButton, parent) {
    setObjectName(QStringLiteral("suiMessageDialog1"));
    setAccessibleDescription(objectName());
    setWindowModality(Qt::ApplicationModal);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("messageIcon"));
    m_icon->setAccessibleDescription(m_icon->objectName());
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(IconSize));
    m_icon->setAccessibleName(QStringLiteral("Информация"));

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setAccessibleDescription(m_text->objectName());
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(TimesFont(15));
    SetTextColour(m_text, Qt::black);

    m_button = new QPushButton(QStringLiteral("ОК"), this);
    m_button->setObjectName(QStringLiteral("okButton"));
    m_button->setAccessibleDescription(m_button->objectName());
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setDefault(true);
    connect(m_button, &QPushButton::clicked, this, &QWidget::close);
}

void TsuiMessageDialog::setText(const QString& text) {
    m_text->setText(text);
    fitToText();
}

QString TsuiMessageDialog::text() const {
    return m_text->text();
}

void TsuiMessageDialog::fitToText() {
    const QFontMetrics metrics(m_text->font());
    const int oneLine = metrics.horizontalAdvance(m_text->text()) + 4;
    // The text is given its one-line width plus 4 pixels, kept within 220 to 480. A 100-pixel text
    // gets 104, raised to 220. A 600-pixel text gets 480 and wraps onto more lines.
    const int textWidth = std::clamp(oneLine, MinimumTextWidth, MaximumTextWidth);
    // The text is at least as tall as the 32-pixel icon. If the label reports no height for that
    // width, one line's height is used.
    const int textHeight =
        std::max(IconSize, m_text->heightForWidth(textWidth) > 0 ? m_text->heightForWidth(textWidth)
                                                                 : metrics.height());
    // The layout starts below the skinned title bar.
    const int top = TitleBarHeight + Margin;
    m_icon->setGeometry(Margin, top, IconSize, IconSize);
    const int textLeft = Margin + IconSize + Margin;
    m_text->setGeometry(textLeft, top, textWidth, textHeight);
    const int width = textLeft + textWidth + Margin;
    const int buttonTop = top + textHeight + Margin;
    // The button is centred across the box's full width.
    m_button->setGeometry((width - ButtonWidth) / 2, buttonTop, ButtonWidth, ButtonHeight);
    resize(width, buttonTop + ButtonHeight + Margin);
}

int TsuiMessageDialog::exec() {
    // While the box is already showing, a second call returns Rejected at once instead of running
    // another modal loop.
    if (isVisible())
        return Rejected;
    PlaceCentred(this);
    m_button->setFocus();
    return SkinnedDialog::exec();
}

void TsuiMessageDialog::keyPressEvent(QKeyEvent* event) {
    // These keys close the box instead of reaching the base dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    SkinnedDialog::keyPressEvent(event);
}
