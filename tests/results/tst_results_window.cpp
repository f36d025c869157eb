// The results window: its layout, the texts a search result turns into, the
// refill by a later search, the mail link and the print button.

#include "results/results_window.h"
#include "tests/results/result_cells.h"
#include "tests/support/result_builders.h"

#include "results/cell_text.h"
#include "search/quantity_text.h"
#include "search/repair_cost.h"
#include "search/search.h"
#include "search/search_explanation.h"
#include "tests/support/search_fields.h"

#include "engine/criterion_headings.h"
#include "widgets/contacts.h"

#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

namespace {

// The longest composition of the bundled catalogue's Wald search: eight lines
// of a 280-pixel cell, one more than its 160-pixel row holds.
const QString LongComposition = QStringLiteral(
    "Очистка кровли и срезка вздутий; укладка разделительного слоя из геотекстиля; раскатка "
    "мембраны и механическое крепление к основанию телескопическим крепежом; сварка швов "
    "горячим воздухом; устройство примыканий.");

// Builds the 19-pixel Times New Roman font that wrapToBox passes to WrapToBox and measures lines
// with. gridLook requires the same pixel size of the grid, so widths measured here match what a
// cell lays out.
QFont CellFont() {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(19);
    return font;
}

// Sets only the address and the subject; every other field keeps its SearchInputs default. Tests
// that pass {} give an empty address, which subjectAndAddress expects to be shown as "адрес не
// указан".
SearchInputs Request(const QString& address, int subject) {
    SearchInputs inputs;
    inputs.Address = address;
    inputs.Subject = subject;
    return inputs;
}

} // namespace

// Qt Test runs each private slot as one test, feeding it once per row of its same-named _data
// slot. Each test builds its own TForm4, so no window state carries from one test to the next.
class ResultsWindowTest : public QObject {
    Q_OBJECT

private:
    // When no label has that name, a marker text is returned, so the QCOMPARE fails with a
    // readable value rather than dereferencing a null pointer.
    QString labelText(const TForm4& window, const char* name) {
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
    // Finds the result table by its object name. The result is null when no such table exists;
    // only gridLook checks for that, and the other callers dereference it directly.
    QTableWidget* grid(const TForm4& window) {
        return window.findChild<QTableWidget*>(QStringLiteral("AdvColumnGrid1"));
    }
    // Reads the heading of the fourth column, index 3, which ShowSearchResult sets from the result
    // kind. It is the Wald or Laplace heading for a ranked result and the no-criterion text for a
    // single result.
    QString criterionHeader(const TForm4& window) {
        return grid(window)->horizontalHeaderItem(3)->text();
    }

private slots:
    // Gives one row per fixed label: its box, pixel size, boldness, text colour and starting text.
    // Each row is named after the label's object name, and that name is also the first column, so
    // layout can look the label up.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        // The dark title colour of Label1 and Label4; their white twins Label2 and Label3 share
        // the x but sit one pixel lower.
        const QColor title(0x00, 0x00, 0x51);
        const QString firstLine =
            QStringLiteral("Результат поиска оптимального варианта технологии ");
        // Packs one label's expectations into a named data row, keeping the long list below
        // readable.
        auto row = [](const char* name, QRect geometry, int size, bool bold, QColor colour,
                      QString text) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry << size << bold << colour
                                << text;
        };
        row("Label2", {127, 36, 474, 29}, 21, false, Qt::white, firstLine);
        row("Label1", {127, 35, 474, 29}, 21, false, title, firstLine);
        row("Label3", {127, 63, 378, 26}, 21, false, Qt::white,
            QStringLiteral("ремонта многослойной кровли здания "));
        row("Label4", {127, 62, 354, 26}, 21, false, title,
            QStringLiteral("ремонта многослойной кровли здания: "));
        // Label5, Label8 and Label13 start empty; ShowSearchResult fills them with the address,
        // the subject and the rejected count, as subjectAndAddress and outcome check.
        row("Label5", {485, 63, 300, 26}, 19, true, Qt::black, QString());
        row("Label7", {28, 102, 137, 21}, 19, false, Qt::black, QStringLiteral("Субъект поиска: "));
        row("Label8", {171, 102, 157, 22}, 19, true, Qt::black, QString());
        row("Label9", {28, 130, 106, 21}, 19, false, Qt::black, QStringLiteral("Рассмотрен"));
        // The fixed total of variants considered. outcome_data expects the rejected count to be
        // this 21 minus the admissible ones, for example 21 − 3 = 18.
        row("Label15", {133, 130, 21, 19}, 19, true, Qt::black, QStringLiteral("21"));
        row("Label17", {162, 130, 425, 21}, 19, false, Qt::black,
            QStringLiteral("вариант технологии, из них отклонено с учетом "));
        row("Label11", {28, 157, 520, 21}, 19, false, Qt::black,
            QStringLiteral("технического состояния кровли и условий производства работ: "));
        row("Label13", {556, 157, 139, 19}, 19, true, Qt::black, QString());
        row("Label12", {28, 640, 656, 21}, 19, false, Qt::black,
            QStringLiteral(
                "Примечание. На первом месте указан оптимальный вариант технологии ремонта."));
        row("Label14", {28, 675, 271, 21}, 19, false, QColor(0x18, 0x55, 0x6E),
            QStringLiteral("Написать письмо разработчикам."));
    }
    // Each label must be a direct child of the window at an exact box, not placed by a layout. Its
    // accessible description must equal its object name.
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        TForm4 window;
        // findChild searches recursively, so the parentWidget check below is what proves the label
        // hangs directly on the window.
        auto* label = window.findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->parentWidget(), &window);
        QCOMPARE(label->geometry(), geometry);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QCOMPARE(label->accessibleDescription(), name);
        // The whole line shows inside its box.
        QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(text.trimmed()) <= geometry.width());
    }

    // The filled labels keep their whole text visible too.
    void filledTextsFit() {
        // Fills the three empty labels with a real-length address and the owner subject, then
        // measures each filled text against its label width.
        TForm4 window;
        window.ShowSearchResult(
            SingleResult(), Request(QStringLiteral("пр. Ленина, д. 112, корп. 3"), BuildingOwner));
        for (const char* name : {"Label5", "Label8", "Label13"}) {
            auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY2(QFontMetricsF(label->font()).horizontalAdvance(label->text()) <=
                         label->width(),
                     name);
        }
    }

    // The window draws its own system, close, maximise and minimise buttons and has no QMenuBar.
    // 995 × 751 is the laid-out size that layoutFollowsWindowSize starts from.
    void frameAndControls() {
        TForm4 window;
        QCOMPARE(window.size(), QSize(995, 751));
        QCOMPARE(window.windowTitle(),
                 QStringLiteral("Экспертная автоматизированная система (ЗИРС) \"Тавелин\""));
        QCOMPARE(window.accessibleDescription(), QStringLiteral("TForm4"));
        for (const char* button :
             {"systemMenuButton", "closeButton", "maximiseButton", "minimiseButton"})
            QVERIFY2(window.findChild<QWidget*>(QString::fromLatin1(button)), button);
        QVERIFY(!window.findChild<QMenuBar*>());
        // The shadows lie under their coloured copies.
        const QObjectList& children = window.children();
        QVERIFY(children.indexOf(window.findChild<QLabel*>("Label2")) <
                children.indexOf(window.findChild<QLabel*>("Label1")));
        QVERIFY(children.indexOf(window.findChild<QLabel*>("Label3")) <
                children.indexOf(window.findChild<QLabel*>("Label4")));

        // The print button is found by object name. Its box matches the "laid out" row of
        // layoutFollowsWindowSize and moves with the right edge when the window grows.
        auto* print = window.findChild<QPushButton*>(QStringLiteral("suiButton5"));
        QVERIFY(print);
        QCOMPARE(print->geometry(), QRect(937, 36, 49, 37));
        QCOMPARE(print->toolTip(), QStringLiteral("Приложение"));
        QVERIFY(!print->icon().isNull());
    }

    // Checks the table's fixed look before any result: header texts, column widths, a read-only
    // table, word wrap, no horizontal scroll bar and contiguous selection. It then checks the row
    // look after three Wald rows are filled in.
    void gridLook() {
        TForm4 window;
        QTableWidget* table = grid(window);
        QVERIFY(table);
        QCOMPARE(table->geometry(), QRect(87, 201, 781, 399));
        QCOMPARE(table->columnCount(), 4);
        const QStringList headers = {QStringLiteral("  Место"),
                                     QStringLiteral("Допустимые варианты технологии ремонта"),
                                     QStringLiteral("Состав технологического      процесса"),
                                     QStringLiteral("Критерий эффективности (Вальда)")};
        // The widths add up to 762 of the table's 781 pixels. With the horizontal scroll bar
        // always off, the four columns have to fit inside that width.
        const int widths[] = {65, 280, 280, 137};
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(table->horizontalHeaderItem(column)->text(), headers[column]);
            QCOMPARE(table->columnWidth(column), widths[column]);
        }
        QVERIFY(table->horizontalHeader()->isVisibleTo(table));
        QCOMPARE(table->horizontalHeader()->height(), 75);
        QCOMPARE(table->font().pixelSize(), 19);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(table->wordWrap());
        QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(table->selectionMode(), QAbstractItemView::ContiguousSelection);

        // Row height and cell alignment exist only once rows are filled, so they are checked after
        // a result is shown. The 160-pixel row is the height wrapToBox derives its text box from.
        window.ShowSearchResult(RankedResult(3, TResultKind::Wald), Request({}, NoSubject));
        QCOMPARE(table->rowHeight(0), 160);
        QVERIFY(!(table->item(0, 1)->flags() & Qt::ItemIsEditable));
        QCOMPARE(table->item(0, 0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(table->item(0, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(table->item(0, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }

    // Every header's letters keep the same clear gap to both borders of their
    // section, the narrow "  Место" (wider than its box with its blanks)
    // included; what is drawn is read from the pixels.
    void headerTextsKeepTheirMargins() {
        TForm4 window;
        window.ShowSearchResult(RankedResult(3, TResultKind::Wald), Request({}, NoSubject));
        // The header must be exposed before grab(), or the captured pixels would not show the
        // drawn sections.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QHeaderView* header = grid(window)->horizontalHeader();
        const QImage picture = header->grab().toImage();
        // The section border is drawn 1 px wide, then comes the header's
        // 2-px padding; letters start no nearer.
        const int margin = 3;
        // For each section, every pixel column from the section's left edge up to its border
        // column is scanned top to bottom. The first dark pixel marks that column as ink and ends
        // the scan of that column. firstInk and lastInk end up at the leftmost and rightmost inked
        // columns.
        for (int column = 0; column < 4; ++column) {
            const int left = header->sectionViewportPosition(column);
            const int right = left + header->sectionSize(column) - 1; // the border column
            int firstInk = -1;
            int lastInk = -1;
            for (int x = left; x < right; ++x) {
                // Only rows 1 through height − 3 are searched, so the header's top row and bottom
                // two rows never count as letters.
                for (int y = 1; y < picture.height() - 2; ++y) {
                    // A gray value below 110 counts as ink; lighter pixels such as anti-aliased
                    // edges and background do not.
                    if (qGray(picture.pixel(x, y)) < 110) {
                        if (firstInk < 0)
                            firstInk = x;
                        lastInk = x;
                        break;
                    }
                }
            }
            QVERIFY2(firstInk >= 0, qPrintable(QString::number(column)));
            QVERIFY2(
                firstInk - left >= margin,
                qPrintable(
                    QStringLiteral("column %1: left gap %2 px").arg(column).arg(firstInk - left)));
            // right is the border column itself, so the clear gap is right − lastInk − 1. For
            // example, lastInk = right − 4 reports a gap of 3 and passes, while right − 3 reports
            // 2 and fails.
            QVERIFY2(right - lastInk > margin,
                     qPrintable(QStringLiteral("column %1: right gap %2 px")
                                    .arg(column)
                                    .arg(right - lastInk - 1)));
        }
        // The header text must still begin with its two blanks, so the left gap is not earned by
        // trimming the text.
        QCOMPARE(grid(window)->horizontalHeaderItem(0)->text(), QStringLiteral("  Место"));
    }

    // When the window grows the grid grows between the heading and the note;
    // the note and the mail link keep their distance to the bottom edge, the
    // print button its distance to the right edge; at the laid-out size
    // everything is where it was laid out.
    void layoutFollowsWindowSize_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QRect>("note");
        QTest::addColumn<QRect>("mail");
        QTest::addColumn<QRect>("print");
        QTest::newRow("laid out") << QSize(995, 751) << QRect(87, 201, 781, 399)
                                  << QRect(28, 640, 656, 21) << QRect(28, 675, 271, 21)
                                  << QRect(937, 36, 49, 37);
        // Growing the window from 995 × 751 to 1280 × 1024 adds 285 px of width and 273 px of
        // height. The grid takes both (781 → 1066 wide, 399 → 672 high), the note and the mail
        // link move down 273 px (640 → 913, 675 → 948), and the print button moves right 285 px
        // (937 → 1222).
        QTest::newRow("maximised on 1280 x 1024")
            << QSize(1280, 1024) << QRect(87, 201, 1066, 672) << QRect(28, 913, 656, 21)
            << QRect(28, 948, 271, 21) << QRect(1222, 36, 49, 37);
    }

    void layoutFollowsWindowSize() {
        QFETCH(QSize, size);
        QFETCH(QRect, grid);
        QFETCH(QRect, note);
        QFETCH(QRect, mail);
        QFETCH(QRect, print);
        TForm4 window;
        // The window is shown before resizing, so the laid-out positions are those of a real shown
        // window.
        window.show();
        window.resize(1400, 1100); // away and back: the layout depends on the size only
        window.resize(size);
        // this-> is needed because the fetched QRect named grid hides the member function grid().
        QCOMPARE(this->grid(window)->geometry(), grid);
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Label12"))->geometry(), note);
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("Label14"))->geometry(), mail);
        QCOMPARE(window.findChild<QWidget*>(QStringLiteral("suiButton5"))->geometry(), print);
    }

    // A cell shows whole lines only: what does not fit ends its last whole
    // line with "…"; what fits is shown whole.
    void wrapToBox_data() {
        // Each row gives a text, a box width and whether the text must come out cut.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("Очистка кровли; наплавление слоя.") << 275
                              << false;
        QTest::newRow("one line too many") << LongComposition << 275 << true;
        // Sixty capital Ж letters with no blank in a 60-pixel box cannot be broken at a word gap,
        // so the cut falls inside the word.
        QTest::newRow("a word wider than the cell")
            << QString(60, QChar(0x0416)) << 60 << true; // Ж × 60, no blank to break at
    }

    void wrapToBox() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, cut);
        // The text box inside a 160-pixel row: the row height minus the delegate's margin on both
        // sides and one more pixel.
        const int height = 160 - 2 * WrappedCellDelegate::Margin - 1;
        const WrappedText wrapped = WrapToBox(text, CellFont(), width, height);
        const QFontMetrics metrics(CellFont());
        QCOMPARE(wrapped.Cut, cut);
        QVERIFY(!wrapped.Lines.isEmpty());
        // Whole lines only: the line count times the font's line spacing may not exceed the box
        // height.
        QVERIFY(wrapped.Lines.size() * metrics.lineSpacing() <= height);
        for (const QString& line : wrapped.Lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        // U+2026 is the single ellipsis character. The last line ends with it exactly when the
        // result reports a cut.
        QCOMPARE(wrapped.Lines.last().endsWith(QChar(0x2026)), cut);
        // A text that fits must come back word for word when its lines are joined with single
        // blanks, so wrapping may break only at the blanks the text already has.
        if (!cut)
            QCOMPARE(wrapped.Lines.join(QLatin1Char(' ')), text);
        else // the shown text is the start of the whole one
            QVERIFY(
                text.simplified()
                    .remove(QLatin1Char(' '))
                    .startsWith(wrapped.Lines.join(QString()).chopped(1).remove(QLatin1Char(' '))));
    }

    // The whole text of a cut cell is one hover away and one copy away.
    void cutCellShowsItsTextInATooltipAndCopies() {
        // Row 0 gets the composition that is one line too long for its cell, so its column-2 cell
        // is shown cut. Row 1 keeps the short text the builder gives it.
        TSearchResult result = RankedResult(2, TResultKind::Wald);
        result.Ranked[0].ProcessComposition = LongComposition.toStdString();
        TForm4 window;
        window.ShowSearchResult(result, Request({}, NoSubject));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableWidget* table = grid(window);

        // Hides any earlier tip and waits until it is gone; if it stays, a marker string is
        // returned so the comparison fails. It then sends the viewport the same ToolTip help event
        // a hover would, at the cell's centre, and returns the tip shown or an empty text.
        auto tooltipAt = [&](int row, int column) -> QString {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("<a tool tip stays>");
            const QRect cell = table->visualRect(table->model()->index(row, column));
            QHelpEvent help(QEvent::ToolTip, cell.center(),
                            table->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(table->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tooltipAt(0, 2), LongComposition);
        QCOMPARE(tooltipAt(1, 2), QString()); // "Состав 2" fits

        // Selects rows 0–1 of columns 1–2. Ctrl+C must copy the cells tab-separated within a row
        // and newline-separated between rows, giving the cut cell's whole text rather than its
        // shown lines.
        table->setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 2), true);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Вариант 1\t") +
                                                           LongComposition +
                                                           QStringLiteral("\nВариант 2\tСостав 2"));
    }

    // A real search on the bundled catalogue: the rejected count's tool tip
    // names every variant the conditions set aside with its reasons, and each
    // row's tip (shown through the grid, after a cut cell's own text) gives
    // the estimate from the row's catalogue cost and service life.
    void tipsOfARealSearch() {
        SearchInputs inputs = WindowInputs(FullGroup, "2|300|10|3000|5|35", "111");
        SearchState state;
        // TCatalogueRowsKept::Yes keeps every catalogue row in state.CatalogueRows, including the
        // ones the conditions set aside. The rejected-list check walks those rows, while
        // state.Catalogue.Variants holds only the admitted ones.
        const SearchOutcome outcome =
            RunSearch(inputs, ZIRS_BUILT_CATALOGUE, state, TCatalogueRowsKept::Yes);
        QCOMPARE(outcome.Kind, SearchOutcomeKind::Result);
        const auto x = ExplainSearch(outcome, inputs, state, state.CatalogueRows);
        QVERIFY(x);
        // Only the shown places get row tips, so ResultTips is given the same count that the table
        // shows.
        const int shown = ShownPlaceCount(*state.Result);
        TForm4 window;
        window.ShowSearchResult(*state.Result, inputs, ResultTips(*x, shown));
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The count keeps its text; its tip lists exactly the rows set aside.
        const QLabel* count = window.findChild<QLabel*>(QStringLiteral("Label13"));
        QCOMPARE(count->text(), RejectedCountText(state.Result->RejectedCount));
        const QString rejectedTip = count->toolTip();
        int listed = 0;
        // A catalogue row counts as admitted when a variant of the same name survives in the
        // catalogue. Its «name»: line must appear in the HTML-escaped tip exactly when it was set
        // aside, and counting those lines must give RejectedCount.
        for (const TCatalogueRow& row : state.CatalogueRows) {
            const bool admitted = std::any_of(
                state.Catalogue.Variants.begin(), state.Catalogue.Variants.end(),
                [&row](const TTechnologyVariant& v) { return v.Name == row.Variant.Name; });
            const QString name =
                QStringLiteral("«%1»:").arg(QString::fromStdString(row.Variant.Name));
            QCOMPARE(rejectedTip.contains(name.toHtmlEscaped()), !admitted);
            listed += admitted ? 0 : 1;
        }
        QCOMPARE(listed, state.Result->RejectedCount);
        QVERIFY(rejectedTip.contains(QStringLiteral("наименьший объем 1000 м², задано 300")));

        QTableWidget* table = grid(window);
        // For each shown place, the catalogue row with the same name supplies the cost, parsed
        // from its first internal value. The expected estimate is 300 × cost and the yearly figure
        // is cost ÷ service life; every column's item tip must start with that estimate.
        for (int place = 0; place < shown; ++place) {
            const std::string name = state.Result->Ranked[std::size_t(place)].Name;
            const auto row =
                std::find_if(state.CatalogueRows.begin(), state.CatalogueRows.end(),
                             [&name](const TCatalogueRow& r) { return r.Variant.Name == name; });
            QVERIFY(row != state.CatalogueRows.end());
            const long double cost = std::stold(row->Variant.InternalValues[0]);
            const QString estimate = RoublesText(300 * cost);
            const QString perYear = CostPerYearText(cost / *row->ServiceLife);
            for (int column = 0; column < table->columnCount(); ++column) {
                const QString tip = table->item(place, column)->toolTip();
                QVERIFY2(tip.startsWith(QStringLiteral("Оценка стоимости: ") + estimate),
                         qPrintable(tip));
                QVERIFY2(tip.contains(perYear), qPrintable(tip));
                QVERIFY(tip.contains(QStringLiteral("Уровень цен каталога: 2025 г.")));
            }
            // Hovering the composition column must also show the row's estimate, which shows the
            // row tip is added to whatever tip the cell shows.
            QToolTip::hideText();
            QVERIFY(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
            const QRect cell = table->visualRect(table->model()->index(place, 2));
            QHelpEvent help(QEvent::ToolTip, cell.center(),
                            table->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(table->viewport(), &help);
            QVERIFY(QToolTip::isVisible());
            QVERIFY2(QToolTip::text().contains(estimate.toHtmlEscaped()),
                     qPrintable(QToolTip::text()));
        }
        QToolTip::hideText();

        // A result shown without tips, as before: no tip on the count or rows.
        window.ShowSearchResult(*state.Result, inputs);
        QCOMPARE(count->toolTip(), QString());
        QCOMPARE(table->item(0, 1)->toolTip(), QString());
    }

    // The list is bounded: twenty variants, then how many more.
    void rejectedTipIsBounded() {
        // Builds five more rejected variants than the line limit, each with one reason. Only the
        // first RejectedTipLineLimit are listed, followed by one summary line with the remaining
        // count, so the list grows by exactly one line.
        std::vector<TRejectedVariant> rejected;
        for (int i = 1; i <= RejectedTipLineLimit + 5; ++i) {
            TFailedCondition reason;
            reason.Text = QStringLiteral("требует открытого огня");
            rejected.push_back({i, "Вариант " + std::to_string(i), {reason}});
        }
        const QStringList lines = RejectedVariantLines(rejected);
        QCOMPARE(lines.size(), RejectedTipLineLimit + 1);
        QCOMPARE(lines.front(), QStringLiteral("«Вариант 1»: требует открытого огня."));
        QCOMPARE(lines.back(), QStringLiteral("… и еще 5"));
        // With exactly RejectedTipLineLimit variants nothing is left over, so no summary line is
        // added.
        rejected.resize(std::size_t(RejectedTipLineLimit));
        QCOMPARE(RejectedVariantLines(rejected).size(), RejectedTipLineLimit);
    }

    // A filled label shows a text that fits whole; a longer one is cut after a
    // whole letter with "…" and shown whole in its tool tip.
    void addressFitsOrIsCut_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << QStringLiteral("ул. Садовая, 5") << false;
        QTest::newRow("long") << QStringLiteral("Санкт-Петербург, Петроградская набережная, д. 7")
                              << true;
    }

    // An address that fits is shown as given with no tool tip. A longer one is cut to fit the
    // label width, ends with the ellipsis, keeps a prefix of the address before it, and puts the
    // whole address in the tool tip.
    void addressFitsOrIsCut() {
        QFETCH(QString, address);
        QFETCH(bool, cut);
        TForm4 window;
        window.ShowSearchResult(RankedResult(3, TResultKind::Wald), Request(address, NoSubject));
        auto* label = window.findChild<QLabel*>(QStringLiteral("Label5"));
        const QString shown = label->text();
        QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(shown) <= label->width());
        if (!cut) {
            QCOMPARE(shown, address);
            QCOMPARE(label->toolTip(), QString());
            return;
        }
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(address.startsWith(shown.chopped(1)));
        QCOMPARE(label->toolTip(), address);
    }

    // The rejected count is 21 minus the admissible ones: 1 → 20, 3 → 18, 19 → 2. The table shows
    // at most five rows, so 7 to 21 admissible Wald variants all give 5 rows. A single result gets
    // the no-criterion heading.
    void outcome_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("admissible");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("rejected");
        const QString wald = QString::fromUtf8(WaldHeading);
        const QString laplace = QString::fromUtf8(LaplaceHeading);
        const int w = int(TResultKind::Wald);
        QTest::newRow("single") << int(TResultKind::Single) << 1 << 1
                                << QStringLiteral("Критерий эффективности отсутствует")
                                << QStringLiteral("20 вариантов.");
        QTest::newRow("wald 3") << w << 3 << 3 << wald << QStringLiteral("18 вариантов.");
        QTest::newRow("wald 7") << w << 7 << 5 << wald << QStringLiteral("14 вариантов.");
        QTest::newRow("wald 17") << w << 17 << 5 << wald << QStringLiteral("4 варианта.");
        QTest::newRow("wald 18") << w << 18 << 5 << wald << QStringLiteral("3 варианта.");
        QTest::newRow("wald 19") << w << 19 << 5 << wald << QStringLiteral("2 варианта.");
        QTest::newRow("wald 20") << w << 20 << 5 << wald << QStringLiteral("1 вариантов.");
        QTest::newRow("wald 21") << w << 21 << 5 << wald << QStringLiteral("0 вариантов.");
        QTest::newRow("laplace 2")
            << int(TResultKind::Laplace) << 2 << 2 << laplace << QStringLiteral("19 вариантов.");
    }
    void outcome() {
        QFETCH(int, kind);
        QFETCH(int, admissible);
        QFETCH(int, rows);
        QFETCH(QString, header);
        QFETCH(QString, rejected);
        TForm4 window;
        const TResultKind resultKind = TResultKind(kind);
        // A single result comes from its own builder; every ranked kind uses RankedResult with the
        // row's admissible count.
        const TSearchResult result = resultKind == TResultKind::Single
                                         ? SingleResult()
                                         : RankedResult(admissible, resultKind);
        window.ShowSearchResult(result, Request(QStringLiteral("ул. Садовая, 5"), Designer));

        QTableWidget* table = grid(window);
        QCOMPARE(table->rowCount(), rows);
        QCOMPARE(criterionHeader(window), header);
        QCOMPARE(labelText(window, "Label13"), rejected);
        // ResultCell takes 1-based rows, so table row r − 1 holds place r. Column 0 shows the
        // place number, and the other three show the variant's name, composition and criterion
        // text.
        for (int row = 1; row <= rows; ++row) {
            const auto& ranked = result.Ranked[static_cast<std::size_t>(row - 1)];
            QCOMPARE(table->item(row - 1, 0)->text(), QString::number(row));
            QCOMPARE(ResultCell(window, row, 1), QString::fromStdString(ranked.Name));
            QCOMPARE(ResultCell(window, row, 2), QString::fromStdString(ranked.ProcessComposition));
            QCOMPARE(ResultCell(window, row, 3), QString::fromStdString(ranked.CriterionText));
        }
        // The row after the last shown one reads empty, so nothing beyond the shown places is
        // reported.
        QCOMPARE(ResultCell(window, rows + 1, 1), QString());
        if (resultKind == TResultKind::Single)
            QCOMPARE(ResultCell(window, 1, 3), QString());
        QCOMPARE(labelText(window, "Label5"), QStringLiteral("ул. Садовая, 5"));
        // ShowSearchResult itself shows the window non-modal and scrolled back to the top.
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());
        QCOMPARE(table->verticalScrollBar()->value(), 0);
    }

    void subjectAndAddress_data() {
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subjectText");
        QTest::addColumn<QString>("addressText");
        // No subject gives "не указан." and an empty address gives "адрес не указан". An address
        // made of one blank counts as given and is shown as it stands.
        QTest::newRow("no subject, no address")
            << int(NoSubject) << QString() << QStringLiteral("не указан.")
            << QStringLiteral("адрес не указан");
        QTest::newRow("owner") << int(BuildingOwner) << QStringLiteral("Дом 1")
                               << QStringLiteral("владелец здания.") << QStringLiteral("Дом 1");
        QTest::newRow("contractor") << int(Contractor) << QStringLiteral(" ")
                                    << QStringLiteral("подрядчик.") << QStringLiteral(" ");
        QTest::newRow("designer") << int(Designer) << QStringLiteral("Школа №3")
                                  << QStringLiteral("проектировщик.") << QStringLiteral("Школа №3");
    }
    void subjectAndAddress() {
        QFETCH(int, subject);
        QFETCH(QString, address);
        QFETCH(QString, subjectText);
        QFETCH(QString, addressText);
        TForm4 window;
        window.ShowSearchResult(SingleResult(), Request(address, subject));
        QCOMPARE(labelText(window, "Label8"), subjectText);
        QCOMPARE(labelText(window, "Label5"), addressText);
    }

    // A second search refills the open window: rows the first one left behind
    // are neither shown nor read by the report.
    void refillHidesEarlierRows() {
        // A first fill of five Wald rows, so rows 3–5 hold text before the smaller second fill.
        TForm4 window;
        window.ShowSearchResult(RankedResult(5, TResultKind::Wald),
                                Request(QStringLiteral("A"), Designer));
        QCOMPARE(ResultCell(window, 4, 1), QStringLiteral("Вариант 4"));
        TSearchResult second = RankedResult(2, TResultKind::Laplace);
        second.Ranked[0].Name = "Другой";
        window.ShowSearchResult(second, Request({}, NoSubject));
        QVERIFY(window.isVisible());
        QCOMPARE(grid(window)->rowCount(), 2);
        QCOMPARE(ResultCell(window, 1, 1), QStringLiteral("Другой"));
        // Rows 3–5 that the first fill used must read empty through ResultCell, not keep their old
        // text.
        for (int row = 3; row <= 5; ++row)
            for (int column = 1; column <= 3; ++column)
                QCOMPARE(ResultCell(window, row, column), QString());
        QCOMPARE(criterionHeader(window), QString::fromUtf8(LaplaceHeading));
        QCOMPARE(labelText(window, "Label5"), QStringLiteral("адрес не указан"));
        // The count is also recomputed: 21 − 2 admissible = 19.
        QCOMPARE(labelText(window, "Label13"), QStringLiteral("19 вариантов."));
    }

    // Closing only hides; the next result shows the window again.
    void reshownAfterClose() {
        TForm4 window;
        window.ShowSearchResult(SingleResult(), Request({}, NoSubject));
        // close() only hides the window, so the same object can be shown again by the next call.
        window.close();
        QVERIFY(!window.isVisible());
        window.ShowSearchResult(RankedResult(3, TResultKind::Wald), Request({}, NoSubject));
        QVERIFY(window.isVisible());
        QCOMPARE(grid(window)->rowCount(), 3);
    }

    // Centred on its owner where the screen has room (the desktop tier checks
    // that on real screens); the test screen is narrower than the window,
    // which then opens with its left edge and its title bar on the screen.
    void placedOnOwnerWithItsTitleBarOnScreen() {
        QWidget owner;
        owner.setGeometry(100, 80, 1200, 900);
        owner.show();
        // The window gets the shown owner as its parent and places itself from it when a result is
        // shown.
        TForm4 window(&owner);
        window.ShowSearchResult(SingleResult(), Request({}, NoSubject));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY(screen.width() < TForm4::ClientWidth);
        // frameGeometry includes the window frame, so the frame's edge is what is held to the
        // screen. The client area keeps its full ClientWidth × ClientHeight even though it does
        // not fit on this screen.
        const QRect frame = window.frameGeometry();
        QCOMPARE(frame.left(), screen.left());
        QVERIFY(frame.top() >= screen.top());
        QVERIFY(frame.top() + TForm4::TitleBarHeight <= screen.bottom());
        QCOMPARE(window.size(), QSize(TForm4::ClientWidth, TForm4::ClientHeight));
    }

    void mailLink() {
        TForm4 window;
        QList<QUrl> opened;
        // openUrl is replaced by a lambda that records each URL, so a click is observed without
        // starting a mail client.
        window.openUrl = [&](const QUrl& url) { opened.append(url); };
        window.show();
        auto* link = window.findChild<LinkLabel*>(QStringLiteral("Label14"));
        QVERIFY(link);
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

        // An enter event turns the link pure blue; the leave event restores the resting colour
        // that layout_data lists for Label14.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(link, &enter);
        QCOMPARE(link->textColour(), QColor(0x00, 0x00, 0xFF));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QCOMPARE(link->textColour(), QColor(0x18, 0x55, 0x6E));

        // A click opens the mailto: address of DevelopersMailbox once and leaves the window open.
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:") + DevelopersMailbox)});
        QVERIFY(window.isVisible());
    }

    void printButtonRunsReport() {
        TForm4 window;
        auto* print = window.findChild<QPushButton*>(QStringLiteral("suiButton5"));
        // The button only emits printRequested, once per click; this test does not produce a
        // report.
        QSignalSpy printed(&window, &TForm4::printRequested);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(printed.count(), 1);
    }

    // The whole window by keyboard: Tab and Shift+Tab leave the read-only
    // table (the arrows move inside it), the print button prints with Enter
    // or the space bar, Ctrl+P prints from anywhere, the mail link follows
    // with Enter, Escape closes the window.
    void keyboard_data() {
        QTest::addColumn<QString>("start"); // the control that has the keyboard
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("focusAfter"); // empty: not checked
        QTest::addColumn<int>("printed");
        QTest::addColumn<int>("mailed");
        QTest::addColumn<bool>("open");
        const QString table = QStringLiteral("AdvColumnGrid1");
        const QString print = QStringLiteral("suiButton5");
        const QString mail = QStringLiteral("Label14");
        // Tab moves from the table to the print button and then to the mail link; Shift+Tab from
        // the table goes straight to the mail link.
        QTest::newRow("Tab leaves the table for the print button")
            << table << QKeySequence(Qt::Key_Tab) << print << 0 << 0 << true;
        QTest::newRow("Tab, Tab: the mail link")
            << table << QKeySequence(Qt::Key_Tab, Qt::Key_Tab) << mail << 0 << 0 << true;
        QTest::newRow("Shift+Tab leaves the table backwards")
            << table << QKeySequence(Qt::SHIFT | Qt::Key_Backtab) << mail << 0 << 0 << true;
        QTest::newRow("arrows stay in the table")
            << table << QKeySequence(Qt::Key_Down, Qt::Key_Right, Qt::Key_Up) << table << 0 << 0
            << true;
        QTest::newRow("Enter on the print button")
            << print << QKeySequence(Qt::Key_Return) << print << 1 << 0 << true;
        QTest::newRow("space on the print button")
            << print << QKeySequence(Qt::Key_Space) << print << 1 << 0 << true;
        QTest::newRow("Ctrl+P in the table")
            << table << QKeySequence(Qt::CTRL | Qt::Key_P) << table << 1 << 0 << true;
        QTest::newRow("Enter on the mail link")
            << mail << QKeySequence(Qt::Key_Return) << mail << 0 << 1 << true;
        QTest::newRow("Escape closes")
            << table << QKeySequence(Qt::Key_Escape) << QString() << 0 << 0 << false;
    }

    void keyboard() {
        QFETCH(QString, start);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, focusAfter);
        QFETCH(int, printed);
        QFETCH(int, mailed);
        QFETCH(bool, open);
        TForm4 window;
        int prints = 0;
        int mails = 0;
        // Prints are counted through the signal and mails through openUrl, so each row can check
        // how many of each its keys caused.
        connect(&window, &TForm4::printRequested, this, [&] { ++prints; });
        window.openUrl = [&](const QUrl&) { ++mails; };
        window.ShowSearchResult(RankedResult(3, TResultKind::Wald), Request({}, NoSubject));
        // Keys reach only an active window, so the test waits for activation before setting focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // TabFocusReason gives the start control focus the way the keyboard would; QTRY_COMPARE
        // then waits until that focus has arrived.
        window.findChild<QWidget*>(start)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), start);
        // Each key goes to whichever widget has focus at that moment, so a Tab followed by another
        // key acts on the newly focused control.
        for (int i = 0; i < keys.count(); ++i) {
            const QKeyCombination key = keys[i];
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        }
        // The QTRY_ forms retry while events are processed, so a print or a close that arrives
        // through the event loop is still counted.
        QTRY_COMPARE(prints, printed);
        QCOMPARE(mails, mailed);
        QTRY_COMPARE(window.isVisible(), open);
        if (!focusAfter.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    }
};

// QTEST_MAIN creates the application and runs every slot in order. The moc include is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ResultsWindowTest)
#include "tst_results_window.moc"
