/*
 * Builds a five-page window of read-only grids and fills them from a stored SearchState: the
 * admissible-variant tables for internal and external parameters, and the normalised internal,
 * external and game matrices. ShowSearchState only stores a copy and marks it stale. The refill
 * then runs at once if the window is visible, otherwise on the next show or on the first grid
 * query. Queries use source-table coordinates, where row 0 is the heading row and column 0 is the
 * fixed column that the grids do not hold, so each query shifts by one before reading the
 * QTableWidget.
 */
#include "ui/analysis_window.h"

#include "engine/criterion_headings.h"
#include "search/admissible_tables.h"
#include "widgets/window_look.h"
#include "widgets/windows_fonts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

#include <vector>

namespace {

using TextTable = std::vector<std::vector<std::string>>; // [row][column], row 0 the headings

// A header whose thickness is fixed: the header row's height, or the narrow
// fixed column's width, whatever the texts would ask for.
class FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, int thickness, QWidget* parent)
        : QHeaderView(orientation, parent), m_thickness(thickness) {}

    // Keeps the base hint along the header and overrides only its thickness: the height of the
    // horizontal header, or the width of the vertical header, which serves as the narrow fixed
    // column.
    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        if (orientation() == Qt::Horizontal)
            size.setHeight(m_thickness);
        else
            size.setWidth(m_thickness);
        return size;
    }

private:
    int m_thickness;
};

// All sizes are in pixels: heading row height, fixed column width, heading and data font sizes.
// Background becomes the grid palette's Base colour.
struct GridLook {
    int HeaderHeight;
    int FixedColumnWidth;
    int HeaderPixels;
    int DataPixels;
    QColor Background;
};

const QColor White(0xFF, 0xFF, 0xFF);

// The grid is a child of `page`, which owns it. Its name becomes the object name that TForm2::grid
// later looks up.
QTableWidget* MakeGrid(QWidget* page, const QString& name, const QRect& geometry,
                       const GridLook& look) {
    auto* grid = new QTableWidget(page);
    grid->setObjectName(name);
    grid->setAccessibleName(name);
    grid->setAccessibleDescription(name);
    grid->setGeometry(geometry);
    // The vertical header's thickness is the fixed column's width; FillGrid gives its labels empty
    // texts.
    grid->setHorizontalHeader(new FixedHeader(Qt::Horizontal, look.HeaderHeight, grid));
    grid->setVerticalHeader(new FixedHeader(Qt::Vertical, look.FixedColumnWidth, grid));
    grid->horizontalHeader()->setFont(PixelFont(TimesNewRoman, look.HeaderPixels));
    grid->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of 5 lets a row be dragged far shorter than the 21-pixel default.
    grid->verticalHeader()->setMinimumSectionSize(5);
    grid->verticalHeader()->setDefaultSectionSize(21);
    grid->verticalHeader()->setHighlightSections(false);
    grid->setFont(PixelFont(QStringLiteral("Tahoma"), look.DataPixels));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setTabKeyNavigation(true);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    // Base colours cells without a background of their own and the empty area; StyleVariantsGrid
    // and BandRows later paint items over it.
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, look.Background);
    grid->setPalette(palette);
    return grid;
}

// Sizes the grid to the table (row 0 becomes the header row) and writes
// every text; with no data row the grid keeps one empty row under the header.
void FillGrid(QTableWidget* grid, const TextTable& table, const std::vector<bool>& hidden) {
    // Source column 0 is dropped and row 0 becomes the headings. A table of 4 rows by 6 columns
    // gives a grid of 3 rows by 5 columns. An empty table, or one with only headings, still gives
    // one column and one row.
    const int columns = table.empty() ? 1 : std::max<int>(1, int(table.front().size()) - 1);
    const int rows = std::max<int>(1, int(table.size()) - 1);
    // clear removes all items, headings included, so nothing of the previous fill survives.
    grid->clear();
    grid->setColumnCount(columns);
    grid->setRowCount(rows);
    QStringList headings;
    for (int column = 0; column < columns; ++column) {
        // A heading row shorter than the grid gets empty labels instead of being read past its
        // end.
        const std::size_t source = std::size_t(column) + 1;
        headings << (!table.empty() && source < table.front().size()
                         ? QString::fromStdString(table.front()[source])
                         : QString());
    }
    grid->setHorizontalHeaderLabels(headings);
    // Empty labels keep the fixed column blank instead of showing Qt's row numbers.
    grid->setVerticalHeaderLabels(QStringList(rows, QString()));
    // Rows may be ragged; a short row leaves its trailing cells with no item.
    for (std::size_t row = 1; row < table.size(); ++row) {
        for (std::size_t source = 1; source < table[row].size(); ++source) {
            auto* item = new QTableWidgetItem(QString::fromStdString(table[row][source]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid->setItem(int(row) - 1, int(source) - 1, item);
        }
    }
    for (int column = 0; column < columns; ++column) {
        const std::size_t source = std::size_t(column) + 1;
        // `hidden` is indexed by source column, so grid column c uses hidden[c + 1]. A shorter
        // vector, or an empty one, hides nothing.
        grid->setColumnHidden(column, source < hidden.size() && hidden[source]);
    }
}

// Column look of the tables of admissible variants: the name column white,
// the criteria right-aligned, the first internal ones bold.
void StyleVariantsGrid(QTableWidget* grid, const std::vector<int>& widths, int boldUpTo) {
    // `widths` is also indexed by source column, so index 0 is never used. The loop stops at
    // whichever runs out first, the grid's columns or the widths.
    for (int column = 0; column < grid->columnCount() && column + 1 < int(widths.size());
         ++column) {
        const int gridColumn = column + 1;
        grid->setColumnWidth(column, widths[gridColumn]);
        for (int row = 0; row < grid->rowCount(); ++row) {
            QTableWidgetItem* item = grid->item(row, column);
            // Creating missing items makes every cell of a styled column take the background
            // colour.
            if (!item) {
                item = new QTableWidgetItem();
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                grid->setItem(row, column, item);
            }
            item->setBackground(gridColumn == 1 ? White : QColor(0xF8, 0xF8, 0xF8));
            // Values are right-aligned from source column 3 on; column 2 keeps the default
            // alignment.
            if (gridColumn >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Bold covers source columns 2 to boldUpTo. refresh passes 5 for the internal table,
            // bolding columns 2 to 5, and 0 for the external one, bolding none.
            if (gridColumn >= 2 && gridColumn <= boldUpTo) {
                item->setFont(PixelFont(QStringLiteral("Tahoma"), grid->font().pixelSize(), true));
            }
        }
    }
}

// Even grid rows are white and odd rows get `band`, so the first data row is white. Cells without
// an item are left alone.
void BandRows(QTableWidget* grid, const QColor& band) {
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            if (QTableWidgetItem* item = grid->item(row, column))
                item->setBackground(row % 2 == 0 ? White : band);
        }
    }
}

// A normalised matrix, or the game matrix, as the analysis window lays it
// out; an untouched matrix keeps the grid's empty 2 × 2 cells.
TextTable MatrixTable(const TNormalizedMatrix& matrix) {
    // Both lists empty means the matrix was never filled. The 2 × 2 table of empty texts gives
    // FillGrid one blank heading and one blank cell.
    if (matrix.Rows.empty() && matrix.Columns.empty())
        return {{"", ""}, {"", ""}};
    // The leading empty string sits in the fixed column, which FillGrid drops. Name and
    // composition come first, then one heading per criterion and, if present, the aggregate.
    std::vector<std::string> headings = {"", VariantNameHeading, ProcessCompositionHeading};
    for (const TNormalizedColumn& column : matrix.Columns)
        headings.push_back(column.Heading);
    if (matrix.HasAggregate())
        headings.push_back(matrix.AggregateHeading);
    TextTable table = {headings};
    for (const TNormalizedRow& source : matrix.Rows) {
        std::vector<std::string> row = {"", source.Name, source.ProcessComposition};
        for (const TRoundedValue& cell : source.Cells)
            row.push_back(cell.Text);
        // A row without an aggregate value gets an empty cell so that the aggregate column stays
        // aligned.
        if (matrix.HasAggregate())
            row.push_back(source.Aggregate ? source.Aggregate->Text : std::string());
        // Pads short rows with empty texts and cuts longer ones, so every row has exactly as many
        // cells as there are headings.
        row.resize(headings.size());
        table.push_back(row);
    }
    return table;
}

// The page is made without a parent, and addTab reparents it into the tab widget. The title is
// centred horizontally or aligned left according to `centred`.
QWidget* AddPage(QTabWidget* pages, const QString& name, const QString& caption,
                 const QString& title, const QRect& titleGeometry, bool centred) {
    auto* page = new QWidget();
    page->setObjectName(name);
    page->setAccessibleDescription(name);
    auto* label = new QLabel(title, page);
    label->setFont(PixelFont(TimesNewRoman, 15, true));
    label->setGeometry(titleGeometry);
    label->setAlignment(centred ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    pages->addTab(page, caption);
    return page;
}

// Pixel widths indexed by source column; entry 0 is for the fixed column and is skipped. This
// styles at most 12 internal columns and 7 external ones.
const std::vector<int> InternalVariantWidths = {12,  121, 98,  151, 169, 163, 232,
                                                147, 322, 164, 233, 224, 319};
const std::vector<int> ExternalVariantWidths = {12, 121, 98, 108, 164, 337, 195, 383};

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TForm2"));
    setAccessibleDescription(objectName());
    setWindowTitle(ProgramCaption);
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(1241, 746);
    move(707, 374);
    setMinimumWidth(130);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("suiPageControl1"));
    m_pages->setAccessibleDescription(m_pages->objectName());
    // Starting at x = -3 and 1276 wide in a 1241-wide window, the tab widget reaches past both
    // side edges.
    m_pages->setGeometry(-3, 30, 1276, 726);
    m_pages->setTabPosition(QTabWidget::North);
    m_pages->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { border: 1px solid black; background: #E8E8E8; top: -1px; }"
        "QTabWidget::tab-bar { left: 10px; }"
        "QTabBar::tab { height: 20px; padding: 1px 8px; }"));

    // Field order: heading height, fixed column width, heading and data font pixels, background.
    const GridLook catalogue{64, 12, 12, 12, QColor(0xF8, 0xF8, 0xF8)};
    const GridLook normalised{34, 11, 11, 11, QColor(0xF5, 0xF5, 0xF5)};
    // The external normalised grid differs from the internal one only in its background; the game
    // grid copies it and raises both font sizes to 12.
    GridLook normalisedExternal = normalised;
    normalisedExternal.Background = QColor(0xF8, 0xF8, 0xF8);
    GridLook game = normalisedExternal;
    game.HeaderPixels = 12;
    game.DataPixels = 12;

    QWidget* page =
        AddPage(m_pages, QStringLiteral("suiTabSheet1"), QStringLiteral("Внутренние параметры"),
                QStringLiteral(
                    "Оценка внутренних параметров, влияющих на выбор технологии ремонта кровель"),
                QRect(381, 6, 584, 17), true);
    m_internalVariants =
        MakeGrid(page, QStringLiteral("DBAdvStringGrid1"), QRect(0, 29, 1225, 668), catalogue);

    page = AddPage(
        m_pages, QStringLiteral("suiTabSheet2"), QStringLiteral("Внешние параметры"),
        QStringLiteral("Оценка внешних параметров, влияющих на выбор технологии ремонта кровель"),
        QRect(375, 6, 564, 17), true);
    m_externalVariants =
        MakeGrid(page, QStringLiteral("DBAdvStringGrid2"), QRect(0, 28, 1234, 653), catalogue);

    page = AddPage(m_pages, QStringLiteral("suiTabSheet3"), QStringLiteral("Матрица нечеткой игры"),
                   QStringLiteral("Принятие решений  в матрице нечеткой игры"),
                   QRect(420, 6, 328, 17), true);
    m_gameMatrix = MakeGrid(page, QStringLiteral("AdvStringGrid3"), QRect(0, 28, 1225, 669), game);

    // The fourth and fifth tabs show their object names as captions.
    page = AddPage(m_pages, QStringLiteral("suiTabSheet4"), QStringLiteral("suiTabSheet4"),
                   QStringLiteral("Нормализованная матрица внутренних параметров"),
                   QRect(440, 6, 358, 17), false);
    m_internalMatrix =
        MakeGrid(page, QStringLiteral("AdvStringGrid1"), QRect(0, 29, 1234, 660), normalised);

    page = AddPage(m_pages, QStringLiteral("suiTabSheet5"), QStringLiteral("suiTabSheet5"),
                   QStringLiteral("Нормализованная матрица внешних параметров"),
                   QRect(343, 21, 338, 17), false);
    m_externalMatrix = MakeGrid(page, QStringLiteral("AdvStringGrid2"), QRect(0, 44, 1270, 654),
                                normalisedExternal);

    // Only the first page is active; the others hold tables nobody reads here.
    for (int index = 1; index < m_pages->count(); ++index)
        m_pages->setTabEnabled(index, false);
    m_pages->setCurrentIndex(0);

    // Fills the grids from the still-empty m_state, so they have their headings before any search.
    refresh();
}

// Stores a copy of the state. While the window is hidden, repeated calls cost a single refill,
// done later by showEvent or by a query.
void TForm2::ShowSearchState(const SearchState& state) {
    m_state = state;
    m_stale = true;
    if (isVisible())
        refreshIfStale();
}

// Refills before the base handling, so the window appears with current contents.
void TForm2::showEvent(QShowEvent* event) {
    refreshIfStale();
    QWidget::showEvent(event);
}

// Both refresh methods are const yet change m_stale and the grids' contents; this works because
// m_stale is assignable here and the grids are reached through pointers.
void TForm2::refreshIfStale() const {
    if (m_stale)
        refresh();
}

void TForm2::refresh() const {
    // Cleared first; refresh never sets it again.
    m_stale = false;

    // Until a filter has run the catalogue grids show one empty row under
    // their headers, as they do when no variant is admissible.
    const TAdmissibleTable internal = InternalAdmissibleTable(m_state.Catalogue);
    const TAdmissibleTable external = ExternalAdmissibleTable(m_state.Catalogue);
    // Before the first filter every column is shown, as the window was built.
    const std::vector<bool> noneHidden;
    FillGrid(m_internalVariants, internal.Cells,
             m_state.CatalogueRan ? internal.HiddenColumns : noneHidden);
    StyleVariantsGrid(m_internalVariants, InternalVariantWidths, 5);
    FillGrid(m_externalVariants, external.Cells,
             m_state.CatalogueRan ? external.HiddenColumns : noneHidden);
    StyleVariantsGrid(m_externalVariants, ExternalVariantWidths, 0);

    // The three matrix grids are filled alike: no hidden columns, banded rows, and column widths
    // fitted to their contents rather than taken from a table.
    const std::pair<QTableWidget*, const TNormalizedMatrix*> matrices[] = {
        {m_internalMatrix, &m_state.Internal},
        {m_externalMatrix, &m_state.External},
        {m_gameMatrix, &m_state.Game},
    };
    for (const auto& [grid, matrix] : matrices) {
        FillGrid(grid, MatrixTable(*matrix), {});
        BandRows(grid, QColor(0xFB, 0xFB, 0xFF));
        grid->resizeColumnsToContents();
    }
}

// Each query refreshes a stale window first, so reading a hidden window still gives the latest
// state. The lookup searches all descendants by object name and gives null for an unknown name.
QTableWidget* TForm2::grid(const QString& name) const {
    refreshIfStale();
    return findChild<QTableWidget*>(name);
}

// Uses source-table coordinates. Row 0 reads a heading. Column 0, negative rows and cells outside
// the grid all give an empty text. For example, column 2, row 3 reads grid row 2, column 1.
QString TForm2::cellText(const QString& gridName, int column, int row) const {
    QTableWidget* table = grid(gridName);
    if (!table || column < 1 || row < 0)
        return QString();
    if (row == 0) {
        const QTableWidgetItem* header = table->horizontalHeaderItem(column - 1);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = table->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

// The count includes the heading row, so a grid with 3 data rows reports 4; an unknown name gives
// 0.
int TForm2::rowCount(const QString& gridName) const {
    QTableWidget* table = grid(gridName);
    return table ? table->rowCount() + 1 : 0;
}

int TForm2::columnCount(const QString& gridName) const {
    QTableWidget* table = grid(gridName);
    return table ? table->columnCount() + 1 : 0;
}

// Column 0, the fixed column, is never reported as hidden.
bool TForm2::isColumnHidden(const QString& gridName, int column) const {
    QTableWidget* table = grid(gridName);
    return table && column >= 1 && table->isColumnHidden(column - 1);
}

int TForm2::shownColumnCount(const QString& gridName) const {
    QTableWidget* table = grid(gridName);
    if (!table)
        return 0;
    // The fixed column always counts as shown, so a grid of 5 columns with 2 hidden gives 4.
    int shown = 1; // the fixed column
    for (int column = 0; column < table->columnCount(); ++column)
        shown += table->isColumnHidden(column) ? 0 : 1;
    return shown;
}
