#include "results/report_preview.h"

#include "report/report_pdf.h"
#include "report/report_renderer.h"
#include "results/print_system.h"
#include "results/report_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString GeneratingPattern = QStringLiteral("Generating page %p");
const QString PrintingPattern = QStringLiteral("Печать страницы %p");

// Every command of the preview has keys of its own, named in its tip, and
// its button takes the focus with Tab, so nothing needs the mouse.
QAction* AddAction(QToolBar* bar, const QString& name, const QString& text,
                   const QList<QKeySequence>& shortcuts) {
    QAction* action = bar->addAction(text);
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    action->setToolTip(
        QStringLiteral("%1 (%2)").arg(text, shortcuts.first().toString(QKeySequence::NativeText)));
    bar->widgetForAction(action)->setFocusPolicy(Qt::StrongFocus);
    return action;
}

// The folder the save dialog opens in: the user's documents where that
// folder exists, else the home folder. A missing documents folder would leave
// the dialog in the working directory, which for an installed program is the
// catalogue's system folder.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString TodaysFileName() {
    return DefaultReportFileName(ReportDateText(QDate::currentDate()));
}

QString SuggestedPdfPath(const QString& folder) {
    return QDir(folder).filePath(TodaysFileName());
}

// The report is laid out on A4 portrait: whatever paper, orientation or
// margins the print dialog chose, both pages are printed as laid out, so the
// preview, the printed sheets and the saved file agree.
void KeepReportSheet(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
}

// The pages the print dialog asked for, first to last.
std::vector<int> RequestedPages(const QPrinter& printer, int pageCount) {
    const bool range = printer.printRange() == QPrinter::PageRange;
    const QPageRanges ranges = printer.pageRanges();
    std::vector<int> pages;
    for (int page = 1; page <= pageCount; ++page) {
        if (!range || ranges.isEmpty() || ranges.contains(page))
            pages.push_back(page);
    }
    return pages;
}

QString NotPrinted(const QString& reason) {
    return QStringLiteral("Отчет не напечатан.\n") + reason;
}

} // namespace

ReportStatusWindow::ReportStatusWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint), m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("ReportStatus"));
    setWindowTitle(QStringLiteral("Report Status"));
    // It only tells; the keyboard stays with the preview.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setObjectName(QStringLiteral("statusLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(220);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void ReportStatusWindow::showPage(const QString& pattern, int page) {
    QString text = pattern;
    text.replace(QStringLiteral("%p"), QString::number(page));
    m_label->setText(text);
    CurrentReportDialogs().statusChanged(text);
    if (!isVisible())
        show();
    // Let the window paint before the page is drawn; user input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

ReportPreview::ReportPreview(const TReportTemplate& report, const TReportParameters& parameters,
                             QWidget* parent)
    : QDialog(parent), m_report(report), m_parameters(parameters),
      m_printer(QPrinter::HighResolution), m_status(new ReportStatusWindow(this)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Report Preview"));
    setModal(true);
    resize(995, 751);

    // The sheet is A4 and the items are placed from its corner.
    PrepareReportDevice(m_printer);
    KeepReportSheet(m_printer);
    m_printer.setDocName(QStringLiteral("Отчет ЗИРС"));

    m_view = new QPrintPreviewWidget(&m_printer, this);
    m_view->setObjectName(QStringLiteral("previewView"));
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(1.0);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::layOutPages);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    connect(AddAction(bar, QStringLiteral("printAction"), QStringLiteral("Печать..."),
                      {QKeySequence::Print}),
            &QAction::triggered, this, &ReportPreview::print);
    connect(AddAction(bar, QStringLiteral("saveAction"), QStringLiteral("Сохранить в PDF..."),
                      {QKeySequence::Save}),
            &QAction::triggered, this, &ReportPreview::saveAsPdf);
    bar->addSeparator();
    connect(AddAction(bar, QStringLiteral("firstPageAction"), QStringLiteral("|<"),
                      {QKeySequence::MoveToStartOfDocument}),
            &QAction::triggered, m_view, [this] { m_view->setCurrentPage(1); });
    connect(AddAction(bar, QStringLiteral("previousPageAction"), QStringLiteral("<"),
                      {QKeySequence::MoveToPreviousPage}),
            &QAction::triggered, m_view,
            [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    connect(AddAction(bar, QStringLiteral("nextPageAction"), QStringLiteral(">"),
                      {QKeySequence::MoveToNextPage}),
            &QAction::triggered, m_view,
            [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    connect(AddAction(bar, QStringLiteral("lastPageAction"), QStringLiteral(">|"),
                      {QKeySequence::MoveToEndOfDocument}),
            &QAction::triggered, m_view, [this] { m_view->setCurrentPage(m_view->pageCount()); });
    bar->addSeparator();
    connect(AddAction(bar, QStringLiteral("zoomInAction"), QStringLiteral("+"),
                      {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
            &QAction::triggered, m_view, [this] { m_view->zoomIn(); });
    connect(AddAction(bar, QStringLiteral("zoomOutAction"), QStringLiteral("−"),
                      {QKeySequence::ZoomOut}),
            &QAction::triggered, m_view, [this] { m_view->zoomOut(); });
    connect(AddAction(bar, QStringLiteral("actualSizeAction"), QStringLiteral("100 %"),
                      {QKeySequence(Qt::CTRL | Qt::Key_0)}),
            &QAction::triggered, m_view, [this] {
                m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
                m_view->setZoomFactor(1.0);
            });
    connect(AddAction(bar, QStringLiteral("fitWidthAction"), QStringLiteral("По ширине"),
                      {QKeySequence(Qt::CTRL | Qt::Key_1)}),
            &QAction::triggered, m_view, [this] { m_view->fitToWidth(); });
    connect(AddAction(bar, QStringLiteral("wholePageAction"), QStringLiteral("Вся страница"),
                      {QKeySequence(Qt::CTRL | Qt::Key_2)}),
            &QAction::triggered, m_view, [this] { m_view->fitInView(); });
    bar->addSeparator();
    connect(AddAction(bar, QStringLiteral("closeAction"), QStringLiteral("Закрыть"),
                      {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}),
            &QAction::triggered, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    // The page has the focus first, so the arrow keys scroll it; Tab then
    // walks the commands.
    if (auto* page = m_view->findChild<QGraphicsView*>())
        m_view->setFocusProxy(page);
    setTabOrder(m_view, bar->widgetForAction(bar->actions().first()));
    m_view->setFocus();
}

void ReportPreview::layOutPages(QPrinter* printer) {
    QPainter painter(printer);
    RenderReport(painter, *printer, m_report, m_parameters,
                 [this](int page) { m_status->showPage(GeneratingPattern, page); });
    painter.end();
    m_status->hide();
}

void ReportPreview::print() {
    ReportDialogs& dialogs = CurrentReportDialogs();
    // Without a printer the toolkit's dialog offers only a file of its own
    // name in the home folder: say so, and offer the save command's file.
    if (dialogs.printerNames().isEmpty()) {
        const QString reason = MissingPrinterReason();
        dialogs.showError(this,
                          NotPrinted(QStringLiteral("Не найден ни один принтер.") +
                                     (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason) +
                                     QStringLiteral("\nОтчет можно сохранить в файл PDF.")));
        saveAsPdf();
        return;
    }
    // The name the dialog offers for printing to a file, and the job's title.
    m_printer.setDocName(TodaysFileName());
    const QPageLayout shown = m_printer.pageLayout();
    const bool chosen = dialogs.choosePrinter(m_printer, this);
    KeepReportSheet(m_printer);
    if (!m_printer.pageLayout().isEquivalentTo(shown))
        m_view->updatePreview();
    if (!chosen)
        return;

    std::vector<int> pages = RequestedPages(m_printer, int(m_report.Pages.size()));
    const bool reversed = m_printer.pageOrder() == QPrinter::LastPageFirst;
    if (m_printer.outputFormat() == QPrinter::PdfFormat) {
        if (reversed)
            std::reverse(pages.begin(), pages.end());
        printToPdf(m_printer.outputFileName(), pages);
        return;
    }

    const QString printerName = m_printer.printerName();
    if (const QString refusal = PrinterRefusalReason(printerName); !refusal.isEmpty()) {
        dialogs.showError(this, NotPrinted(refusal));
        return;
    }
    // The print system stacks the sheets after its own page selections.
    SetReverseOrder(m_printer, reversed);
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        dialogs.showError(
            this,
            NotPrinted(
                QStringLiteral("Не удалось начать печать на принтере «%1».").arg(printerName)));
        return;
    }
    RenderReport(
        painter, m_printer, m_report, m_parameters,
        [this](int page) { m_status->showPage(PrintingPattern, page); }, pages);
    painter.end();
    m_status->hide();
    if (const QString refusal = LastJobRefusalReason(printerName); !refusal.isEmpty())
        dialogs.showError(this, NotPrinted(refusal));
}

void ReportPreview::printToPdf(const QString& outputPath, const std::vector<int>& pages) {
    QString path = outputPath;
    const QFileInfo target(outputPath);
    if (outputPath.isEmpty() || target.isDir()) {
        const QString folder = outputPath.isEmpty() ? DocumentsFolder() : target.absoluteFilePath();
        path = CurrentReportDialogs().choosePdfFile(this, SuggestedPdfPath(folder));
        if (path.isEmpty())
            return;
    }
    writePdf(path, PrintingPattern, pages);
}

void ReportPreview::saveAsPdf() {
    const QString path =
        CurrentReportDialogs().choosePdfFile(this, SuggestedPdfPath(DocumentsFolder()));
    if (!path.isEmpty())
        writePdf(path, GeneratingPattern);
}

bool ReportPreview::writePdf(const QString& chosenPath, const QString& statusPattern,
                             const std::vector<int>& pages) {
    // A name typed without an extension still makes a file readers know.
    QString path = chosenPath;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    const bool written = WriteReportPdf(
        m_parameters, path, &error, [&](int page) { m_status->showPage(statusPattern, page); },
        pages);
    m_status->hide();
    if (!written)
        CurrentReportDialogs().showError(this, error);
    return written;
}

void RunReport(const QString& reportName, const TReportParameters& parameters, QWidget* parent) {
    const TReportTemplate& report = BuiltInReportTemplate();
    if (report.ReportName != reportName) {
        CurrentReportDialogs().showError(parent,
                                         QStringLiteral("Отчет \"%1\" не найден.").arg(reportName));
        return;
    }
    ReportPreview preview(report, parameters, parent);
    preview.exec();
}
