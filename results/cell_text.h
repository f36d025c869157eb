#pragma once
// Text that must fit a fixed box: a table cell of fixed height or a one-line
// label of fixed width. What fits is shown whole; what does not is cut at a
// letter boundary and marked with "…", and the caller offers the whole text
// elsewhere (a tool tip, the clipboard).

#include <QFont>
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

struct WrappedText {
    QStringList Lines; // the whole lines that fit, the last one ending in "…" when cut
    bool Cut = false;
};

// Breaks `text` into lines at word boundaries (inside a word only when one
// word is wider than the box) and keeps as many whole lines as `height`
// holds; a cut text ends its last kept line with "…".
WrappedText WrapToBox(const QString& text, const QFont& font, int width, int height);

// Plain lines as one tool tip: short lines as they stand, one under another;
// where a line is long, rich text with each line escaped, so that it wraps at
// a readable width instead of running off the screen.
QString RichToolTip(const QStringList& lines);

// The grid's cells: word-wrapped text drawn in whole lines only, an ellipsis
// on the last line of a cut cell, and the whole text as the tool tip of a cell
// whose text does not fit. A cell's own tool tip (plain lines) follows it.
class WrappedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Space between a cell's border and its text.
    static constexpr int Margin = 2;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// The grid's header: a section title wider than its box (inside the border
// and padding) gives up its leading blanks, one at a time, before its letters
// would reach the border. The title itself is kept as it stands.
class FittedHeaderView : public QHeaderView {
    Q_OBJECT
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
