/*
 * Fits cell text into fixed boxes of a table and offers the whole text on hover. WrapToBox breaks
 * text into lines with Qt's text layout and keeps the lines the height holds. The delegate's paint
 * and helpEvent both call it with the same inset box from TextBox, so a cell shows a full-text
 * tool tip exactly when its painted text was cut. RichToolTip formats the tool-tip lines, and
 * FittedHeaderView drops leading blanks from header titles that overflow.
 */
#include "results/cell_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

WrappedText WrapToBox(const QString& text, const QFont& font, int width, int height) {
    WrappedText wrapped;
    // Empty text or a box without width gives no lines, with Cut false.
    if (text.isEmpty() || width <= 0)
        return wrapped;
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.lineSpacing();
    // At least one line is kept even when the box is shorter than a line. For example, height 40
    // and line spacing 17 give a room of 2 lines.
    const int room = std::max(1, height / lineHeight);

    QTextLayout layout(text, font);
    QTextOption option;
    // A line breaks inside a word only when that word alone is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Line starts are kept so that the cut below can restart from the original text, which
        // still has the blanks the trimmed lines lost.
        starts.append(line.textStart());
        wrapped.Lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();

    if (wrapped.Lines.size() <= room)
        return wrapped;
    wrapped.Cut = true;
    wrapped.Lines = wrapped.Lines.mid(0, room);
    // The last kept line carries on into the text that does not fit, so its
    // ellipsis stands where the box ends, after a whole letter.
    const QString rest = text.mid(starts[room - 1]).simplified();
    // elidedText adds the ellipsis only when the rest is wider than the width. If the rest fits as
    // it is, the second call appends the mark itself and elides again, so the line ends in "…" and
    // still fits.
    QString last = metrics.elidedText(rest, Qt::ElideRight, width);
    if (!last.endsWith(QChar(0x2026)))
        last = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, width);
    wrapped.Lines.last() = last;
    return wrapped;
}

namespace {

// Insets the box by Margin, and by one more pixel on the right and bottom. For example, a 100×40
// cell at (0,0) gives a 95×35 box at (2,2).
QRect TextBox(const QRect& cell) {
    const int m = WrappedCellDelegate::Margin;
    return cell.adjusted(m, m, -m - 1, -m - 1);
}

} // namespace

void WrappedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The text is cleared so that the style draws only the background, selection and focus; the
    // wrapped lines are drawn over them below.
    opt.text.clear();
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect box = TextBox(opt.rect);
    const WrappedText wrapped = WrapToBox(text, opt.font, box.width(), box.height());
    // This is the same line spacing WrapToBox used, so each kept line gets exactly one slot.
    const int lineHeight = QFontMetrics(opt.font).lineSpacing();
    const QPalette::ColorRole role =
        opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(QPalette::Active, role));
    // The clip keeps a line that overhangs the box's bottom out of the neighbouring cells.
    painter->setClipRect(box);
    const Qt::Alignment horizontal = opt.displayAlignment & Qt::AlignHorizontal_Mask;
    int top = box.top();
    for (const QString& line : wrapped.Lines) {
        painter->drawText(QRect(box.left(), top, box.width(), lineHeight),
                          int(horizontal | Qt::AlignTop), line);
        top += lineHeight;
    }
    painter->restore();
}

bool WrappedCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only tool-tip events are handled here; all others go to the base class.
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect box = TextBox(option.rect);
    // The wrap is recomputed with the same box and font as in paint, so the tip matches what was
    // drawn.
    const bool cut = WrapToBox(text, option.font, box.width(), box.height()).Cut;
    const QString own = index.data(Qt::ToolTipRole).toString();
    // With no tip of its own, a cut cell shows its whole text. With its own tip, the cell shows
    // that tip's lines, after the whole text when cut. Otherwise any shown tip is hidden.
    // Returning true keeps the base class from showing the model's tip again.
    if (own.isEmpty() && cut) {
        QToolTip::showText(event->globalPos(), text, view, option.rect);
    } else if (!own.isEmpty()) {
        QStringList lines = own.split(QLatin1Char('\n'));
        if (cut)
            lines.prepend(text);
        QToolTip::showText(event->globalPos(), RichToolTip(lines), view, option.rect);
    } else {
        QToolTip::hideText();
    }
    return true;
}

QString RichToolTip(const QStringList& lines) {
    // Short lines are shown as they are, one under another; a tool tip of
    // plain text never wraps, and rich text would wrap even a short tip to a
    // narrow column. Long lines need the wrapping, and a text that could be
    // taken for markup is escaped.
    constexpr int shortLine = 100;
    // For example, three lines of 40 characters stay plain, while a single line of 101 characters
    // turns all lines into escaped rich text.
    const bool allShort = std::all_of(lines.begin(), lines.end(),
                                      [](const QString& line) { return line.size() <= shortLine; });
    const QString plain = lines.join(QLatin1Char('\n'));
    // Plain text that Qt would take for markup also goes out as escaped rich text, so that it is
    // shown literally.
    if (allShort && !Qt::mightBeRichText(plain))
        return plain;
    QStringList escaped;
    for (const QString& line : lines)
        escaped << line.toHtmlEscaped();
    return QStringLiteral("<p>") + escaped.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

void FittedHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The rectangle is only set after this call; the label's room depends on
    // the section's size and the style's border and padding.
    QStyleOptionHeader section = *option;
    // Built from the section's size and the header's height, since option->rect is not yet set at
    // this point.
    section.rect = QRect(0, 0, sectionSize(logicalIndex), height());
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width();
    QString& text = option->text;
    // Removes one leading space at a time until the text fits the label's room or no leading space
    // is left. Letters are never removed, so a title too wide even without blanks still overflows.
    while (text.startsWith(QLatin1Char(' ')) && option->fontMetrics.horizontalAdvance(text) > room)
        text.remove(0, 1);
}
