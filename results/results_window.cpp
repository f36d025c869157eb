#include "results/results_window.h"

#include "catalogue/catalogue_schema.h"
#include "engine/criterion_headings.h"
#include "engine/technology_variant.h"
#include "report-data/russian_noun_form.h"
#include "results/cell_text.h"
#include "results/considered_count.h"
#include "widgets/contacts.h"
#include "widgets/window_look.h"
#include "widgets/window_placement.h"
#include "widgets/windows_fonts.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QColor TitleColour(0x00, 0x00, 0x51);

// The places as laid out at 995 x 751. When the window grows the grid keeps
// its distance to all four edges, the note and the mail link keep theirs to
// the bottom edge (so the grid grows between them and the heading), and the
// print button keeps its distance to the right edge.
const QRect GridGeometry(87, 201, 781, 399);
const QRect NoteGeometry(28, 640, 656, 21);
const QRect MailLinkGeometry(28, 675, 271, 21);
const QRect PrintButtonGeometry(937, 36, 49, 37);
// The line "Рассмотрен 21 вариант технологии, …" as laid out for 21.
const QRect ConsideredVerbGeometry(28, 130, 106, 21);
const QRect ConsideredCountGeometry(133, 130, 21, 19);
const QRect ConsideredRestGeometry(162, 130, 425, 21);
constexpr int HeaderRowHeight = 75;
constexpr int DataRowHeight = 160;
constexpr int CriterionGridColumn = 3;

// The face stands in for Times New Roman with the same design widths, but its
// rounding can leave a line a few pixels wider than the box laid out for it.
// A squeeze of at most half a pixel between letters keeps the whole line
// visible without changing the box or the size; longer texts stay clipped.
void FitTextToWidth(QLabel* label) {
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    QString visible = label->text();
    while (visible.endsWith(QLatin1Char(' ')))
        visible.chop(1);
    const qreal overflow = QFontMetricsF(font).horizontalAdvance(visible) - label->width();
    if (overflow > 0 && !visible.isEmpty()) {
        const qreal perLetter = overflow / visible.size() + 0.01;
        if (perLetter <= 0.5)
            font.setLetterSpacing(QFont::AbsoluteSpacing, -perLetter);
    }
    label->setFont(font);
}

// A filled label shows its text whole when it fits (squeezed a little if
// need be); otherwise cut after a whole letter with "…", the whole text then
// being its tool tip.
void ShowWholeOrElided(QLabel* label, const QString& text) {
    label->setText(text);
    FitTextToWidth(label);
    QString visible = text;
    while (visible.endsWith(QLatin1Char(' ')))
        visible.chop(1);
    const QFontMetricsF metrics(label->font());
    if (metrics.horizontalAdvance(visible) <= label->width()) {
        label->setToolTip({});
        return;
    }
    label->setText(metrics.elidedText(visible, Qt::ElideRight, label->width()));
    label->setToolTip(text);
}

// The selected cells as text: columns apart by tabs, rows by line ends.
QString SelectedCellsText(const QTableWidget& grid) {
    const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
    QStringList rows;
    for (const QTableWidgetSelectionRange& range : ranges) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            QStringList cells;
            for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
                const QTableWidgetItem* item = grid.item(row, column);
                cells.append(item ? item->text() : QString());
            }
            rows.append(cells.join(QLatin1Char('\t')));
        }
    }
    return rows.join(QLatin1Char('\n'));
}

QLabel* AddLabel(QWidget* parent, const QString& name, const QRect& geometry, const QFont& font,
                 const QColor& colour, const QString& text,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(text, parent);
    Describe(label, name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(alignment);
    SetTextColour(label, colour);
    FitTextToWidth(label);
    return label;
}

// The print button's picture: a small printer with a sheet coming out.
QPixmap PrinterPicture() {
    QPixmap picture(32, 28);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 1.5, 15, 10));
    QLinearGradient body(0, 9, 0, 22);
    body.setColorAt(0, QColor(0xC8, 0xCC, 0xD4));
    body.setColorAt(1, QColor(0x80, 0x86, 0x94));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(2.5, 9.5, 27, 12), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 17.5, 15, 9));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.drawLine(QPointF(11, 21), QPointF(21, 21));
    painter.drawLine(QPointF(11, 24), QPointF(19, 24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0xB0, 0x40));
    painter.drawEllipse(QRectF(24, 12, 3, 3));
    return picture;
}

QTableWidgetItem* CellItem(const QString& text, Qt::Alignment horizontal) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(horizontal | Qt::AlignTop);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

int Ceil(qreal width) {
    return static_cast<int>(std::ceil(width));
}

// The heading of the criterion column: a single variant has no criterion, a
// ranking names its own (or, where the result gives none, its kind's).
QString CriterionHeadingOf(const TSearchResult& result) {
    if (result.Kind == TResultKind::Single)
        return QString::fromUtf8(NoCriterionHeading);
    if (!result.CriterionHeading.empty())
        return FromUtf8(result.CriterionHeading);
    return QString::fromUtf8(result.Kind == TResultKind::Wald ? WaldHeading : LaplaceHeading);
}

// The texts that depend on the search, kept apart from the widgets so the
// wording rules read on their own.
QString AddressText(const QString& address) {
    return address.isEmpty() ? QStringLiteral("адрес не указан") : address;
}

QString SubjectText(int subject) {
    switch (subject) {
    case BuildingOwner:
        return QStringLiteral("владелец здания.");
    case Contractor:
        return QStringLiteral("подрядчик.");
    case Designer:
        return QStringLiteral("проектировщик.");
    default:
        return QStringLiteral("не указан.");
    }
}

} // namespace

// The noun agrees with the number as Russian has it (21 вариант,
// 22 варианта, 25 вариантов), but for 1: the window has always written
// "1 вариантов.", distinguishing only 2, 3 and 4 up to 20.
QString RejectedCountText(int rejected) {
    TNounForm form = RussianNounForm(rejected);
    if (rejected == 1)
        form = TNounForm::Many;
    switch (form) {
    case TNounForm::One:
        return QString::number(rejected) + QStringLiteral(" вариант.");
    case TNounForm::Few:
        return QString::number(rejected) + QStringLiteral(" варианта.");
    case TNounForm::Many:
        break;
    }
    return QString::number(rejected) + QStringLiteral(" вариантов.");
}

TForm4::TForm4(QWidget* parent)
    : SkinnedWindow(ProgramCaption,
                    SystemMenuButton | CloseButton | MaximiseButton | MinimiseButton, parent) {
    Describe(this, QStringLiteral("TForm4"));
    resize(ClientWidth, ClientHeight);
    // The table stretches with the window, so a screen smaller than the
    // window can still show the whole of it.
    setResizable(true);
    setMinimumSize(MinimumWidth, MinimumHeight);

    const QFont title = TimesFont(21);
    const QFont plain = TimesFont(19);
    const QFont bold = TimesFont(19, true);
    const QString firstLine = QStringLiteral("Результат поиска оптимального варианта технологии ");

    // Each shadow is created before its coloured copy so that it lies beneath.
    AddLabel(this, QStringLiteral("Label2"), {127, 36, 474, 29}, title, Qt::white, firstLine);
    AddLabel(this, QStringLiteral("Label1"), {127, 35, 474, 29}, title, TitleColour, firstLine);
    AddLabel(this, QStringLiteral("Label3"), {127, 63, 378, 26}, title, Qt::white,
             QStringLiteral("ремонта многослойной кровли здания "));
    AddLabel(this, QStringLiteral("Label4"), {127, 62, 354, 26}, title, TitleColour,
             QStringLiteral("ремонта многослойной кровли здания: "));
    m_address = AddLabel(this, QStringLiteral("Label5"), {485, 63, 300, 26}, bold, Qt::black, {});
    AddLabel(this, QStringLiteral("Label7"), {28, 102, 137, 21}, plain, Qt::black,
             QStringLiteral("Субъект поиска: "));
    m_subject = AddLabel(this, QStringLiteral("Label8"), {171, 102, 157, 22}, bold, Qt::black, {});
    m_consideredVerb = AddLabel(this, QStringLiteral("Label9"), ConsideredVerbGeometry, plain,
                                Qt::black, QStringLiteral("Рассмотрен"));
    m_consideredCount =
        AddLabel(this, QStringLiteral("Label15"), ConsideredCountGeometry, bold, Qt::black,
                 QString::number(BundledCatalogueSize), Qt::AlignHCenter | Qt::AlignTop);
    m_consideredRest =
        AddLabel(this, QStringLiteral("Label17"), ConsideredRestGeometry, plain, Qt::black,
                 QStringLiteral("вариант технологии, из них отклонено с учетом "));
    AddLabel(this, QStringLiteral("Label11"), {28, 157, 520, 21}, plain, Qt::black,
             QStringLiteral("технического состояния кровли и условий производства работ: "));
    m_rejected =
        AddLabel(this, QStringLiteral("Label13"), {556, 157, 139, 19}, bold, Qt::black, {});

    m_grid = new QTableWidget(0, 4, this);
    Describe(m_grid, QStringLiteral("AdvColumnGrid1"));
    m_grid->setGeometry(GridGeometry);
    m_grid->setFont(plain);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setWordWrap(true);
    // A read-only table is one stop of the tab order: the arrows move inside
    // it, Tab and Shift+Tab leave it for the next control.
    m_grid->setTabKeyNavigation(false);
    m_grid->setAccessibleName(firstLine + QStringLiteral("ремонта многослойной кровли здания"));
    m_grid->setTextElideMode(Qt::ElideNone);
    // Cells keep their 160-pixel rows: a text longer than its cell shows its
    // whole lines and an ellipsis, and the whole text in a tool tip or on the
    // clipboard (Ctrl+C copies the selected cells).
    m_grid->setItemDelegate(new WrappedCellDelegate(m_grid));
    auto* copy = new QShortcut(QKeySequence::Copy, m_grid);
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this,
            [this] { QGuiApplication::clipboard()->setText(SelectedCellsText(*m_grid)); });
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(DataRowHeight);
    auto* header = new FittedHeaderView(Qt::Horizontal, m_grid);
    header->setSectionsClickable(true); // as the table's own header: a click selects the column
    m_grid->setHorizontalHeader(header);
    header->setFont(plain);
    header->setFixedHeight(HeaderRowHeight);
    header->setHighlightSections(false);
    header->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 white, stop:1 palette(button)); border: none;"
        " border-right: 1px solid #A0A0A0; border-bottom: 1px solid #A0A0A0; padding: 2px; }"));
    const QStringList headings = {QStringLiteral("  Место"),
                                  QStringLiteral("Допустимые варианты технологии ремонта"),
                                  QStringLiteral("Состав технологического      процесса"),
                                  QStringLiteral("Критерий эффективности (Вальда)")};
    const int widths[] = {65, 280, 280, 137};
    for (int column = 0; column < headings.size(); ++column) {
        auto* item = new QTableWidgetItem(headings[column]);
        item->setTextAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
        m_grid->setHorizontalHeaderItem(column, item);
        m_grid->setColumnWidth(column, widths[column]);
    }

    m_note =
        AddLabel(this, QStringLiteral("Label12"), NoteGeometry, plain, Qt::black,
                 QStringLiteral(
                     "Примечание. На первом месте указан оптимальный вариант технологии ремонта."));

    m_mailLink = new LinkLabel(QStringLiteral("Написать письмо разработчикам."), this);
    Describe(m_mailLink, QStringLiteral("Label14"));
    m_mailLink->setGeometry(MailLinkGeometry);
    m_mailLink->setFont(TimesFont(19, false, true));
    connect(m_mailLink, &LinkLabel::clicked, this, [this] {
        if (openUrl)
            openUrl(QUrl(QStringLiteral("mailto:") + DevelopersMailbox));
    });

    m_printButton = new QPushButton(this);
    Describe(m_printButton, QStringLiteral("suiButton5"));
    m_printButton->setGeometry(PrintButtonGeometry);
    m_printButton->setIcon(QIcon(PrinterPicture()));
    m_printButton->setIconSize(QSize(32, 28));
    m_printButton->setToolTip(QStringLiteral("Приложение"));
    m_printButton->setAccessibleName(QStringLiteral("Приложение"));
    m_printButton->setCursor(Qt::PointingHandCursor);
    connect(m_printButton, &QPushButton::clicked, this, &TForm4::printRequested);

    // The keyboard: the table, then the print button, then the mail link;
    // Ctrl+P prints from anywhere in the window and Escape closes it.
    setTabOrder(m_grid, m_printButton);
    setTabOrder(m_printButton, m_mailLink);
    auto* print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, m_printButton, [this] {
        if (m_printButton->isEnabled())
            m_printButton->animateClick();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void TForm4::ShowSearchResult(const TSearchResult& result, const SearchInputs& request,
                              const TResultTips& tips) {
    fillTable(result, tips);
    ShowWholeOrElided(m_address, AddressText(request.Address));
    ShowWholeOrElided(m_subject, SubjectText(request.Subject));
    showConsideredCount(result.CatalogueCount);
    ShowWholeOrElided(m_rejected, RejectedCountText(result.RejectedCount));
    if (!tips.Rejected.isEmpty()) {
        // A count cut short keeps its whole text above the list.
        QStringList lines = tips.Rejected;
        if (!m_rejected->toolTip().isEmpty())
            lines.prepend(m_rejected->toolTip());
        m_rejected->setToolTip(RichToolTip(lines));
    }

    if (!isVisible())
        placeOnOwner();
    // A new result is read from the top: the keyboard starts in the table,
    // one Tab away from the print button.
    m_grid->setFocus(Qt::OtherFocusReason);
    // A minimised window comes back; a maximised one stays maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm4::fillTable(const TSearchResult& result, const TResultTips& tips) {
    const int rows = ShownPlaceCount(result);
    m_grid->setRowCount(rows);
    m_grid->scrollToTop();
    setCriterionHeading(CriterionHeadingOf(result));
    for (int row = 0; row < rows; ++row) {
        const TRankedVariant& ranked = result.Ranked[static_cast<std::size_t>(row)];
        m_grid->setItem(row, 0, CellItem(QString::number(row + 1), Qt::AlignHCenter));
        m_grid->setItem(row, 1, CellItem(FromUtf8(ranked.Name), Qt::AlignLeft));
        m_grid->setItem(row, 2, CellItem(FromUtf8(ranked.ProcessComposition), Qt::AlignLeft));
        m_grid->setItem(row, 3, CellItem(FromUtf8(ranked.CriterionText), Qt::AlignHCenter));
        if (std::size_t(row) < tips.Places.size()) {
            const QString tip = tips.Places[std::size_t(row)].join(QLatin1Char('\n'));
            for (int column = 0; column < m_grid->columnCount(); ++column)
                m_grid->item(row, column)->setToolTip(tip);
        }
    }
}

// The places as laid out fit "Рассмотрен 21": a longer verb or number pushes
// what follows to the right by its extra width instead of overlapping it.
void TForm4::showConsideredCount(int catalogueCount) {
    const ConsideredCountTexts texts = ConsideredCountWording(catalogueCount);
    m_consideredVerb->setText(texts.Verb);
    m_consideredCount->setText(texts.Count);
    m_consideredRest->setText(texts.Rest);
    const QFontMetricsF verbMetrics(m_consideredVerb->font());
    const QFontMetricsF countMetrics(m_consideredCount->font());
    const int verbExtra =
        std::max(0, Ceil(verbMetrics.horizontalAdvance(texts.Verb)) -
                        Ceil(verbMetrics.horizontalAdvance(QStringLiteral("Рассмотрен"))));
    const int countExtra =
        std::max(0, Ceil(countMetrics.horizontalAdvance(texts.Count)) -
                        Ceil(countMetrics.horizontalAdvance(QStringLiteral("21"))));
    m_consideredVerb->setGeometry(ConsideredVerbGeometry.adjusted(0, 0, verbExtra, 0));
    m_consideredCount->setGeometry(
        ConsideredCountGeometry.translated(verbExtra, 0).adjusted(0, 0, countExtra, 0));
    m_consideredRest->setGeometry(ConsideredRestGeometry.translated(verbExtra + countExtra, 0));
}

void TForm4::setCriterionHeading(const QString& heading) {
    m_grid->horizontalHeaderItem(CriterionGridColumn)->setText(heading);
}

// Opens centred on the main window (on the screen when there is none), as the
// window that called it up, and with its title bar on the screen, from which
// a window larger than the screen is maximised or resized to fit.
void TForm4::placeOnOwner() {
    if (QWidget* owner = parentWidget(); owner && owner->isVisible())
        PlaceCentred(this, owner->frameGeometry().center());
    else
        PlaceCentred(this);
}

void TForm4::resizeEvent(QResizeEvent* event) {
    SkinnedWindow::resizeEvent(event);
    if (!m_grid || !m_printButton)
        return;
    const int wider = width() - ClientWidth;
    const int taller = height() - ClientHeight;
    m_grid->setGeometry(GridGeometry.left(), GridGeometry.top(),
                        std::max(0, GridGeometry.width() + wider),
                        std::max(0, GridGeometry.height() + taller));
    m_note->setGeometry(NoteGeometry.translated(0, taller));
    m_mailLink->setGeometry(MailLinkGeometry.translated(0, taller));
    m_printButton->setGeometry(PrintButtonGeometry.translated(wider, 0));
}
