// Printing the report through a real print system: a cupsd of the test's own
// with a cups-pdf queue. The pages that come out follow the dialog's range
// and order and stay portrait; a refused job, a print system that stopped and
// a print system without printers are each said in a message box.

#include "report-data/report_parameters.h"
#include "results/report_dialogs.h"
#include "results/report_preview.h"
#include "tests/results/open_preview.h"
#include "tests/results/private_print_system.h"
#include "tests/support/program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPrintEngine>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Where the toolkit's print engine keeps the CUPS options of the print
// dialog (private to the toolkit); the dialog's page list is one of them.
const auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Answers the print dialog with the test's queue and choices, and asks the
// real print system which printers there are.
class QueueDialogs : public ReportDialogs {
public:
    std::function<void(QPrinter&)> choices;
    QStringList errors;
    QStringList suggestions;

    bool choosePrinter(QPrinter& printer, QWidget*) override {
        if (choices)
            choices(printer);
        return true;
    }
    QString choosePdfFile(QWidget*, const QString& suggestedPath) override {
        suggestions << suggestedPath;
        return {};
    }
    void showError(QWidget*, const QString& text) override { errors << text; }
};

TReportParameters Parameters() {
    TReportParameters parameters;
    parameters.set("1variant", QStringLiteral("Вариант А"));
    parameters.set("1tehn", QStringLiteral("Очистка; огрунтовка; наплавление."));
    parameters.set("data", QStringLiteral("Дата составления отчета: 01.02.2024"));
    return parameters;
}

void PrintFromPreview() {
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [](ReportPreview& preview) { preview.print(); });
}

// The printed file the queue wrote, once its job is done.
QString PrintedFile(PrivatePrintSystem& system) {
    if (!system.waitUntilIdle(120))
        return {};
    const QFileInfoList files =
        QDir(system.outputFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    return files.size() == 1 ? files.first().absoluteFilePath() : QString();
}

// The report's page each printed page is, told apart by the table's left
// rule that only page 1 has (the queue's PDF keeps no text to read), and its
// size in points.
QStringList PrintedPages(const QString& pdf, QStringList* sizes) {
    QTemporaryDir directory;
    const ProgramRun rendered = RunProgram(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"),
                                     QStringLiteral("-png"), pdf, directory.filePath("page")});
    const ProgramRun info =
        RunProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("9"), pdf});
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +(\\d+) x (\\d+)"));
    for (auto match = size.globalMatch(QString::fromUtf8(info.Out)); match.hasNext();) {
        const auto found = match.next();
        sizes->append(found.captured(1) + QStringLiteral(" x ") + found.captured(2));
    }
    QStringList pages;
    const QStringList images =
        QDir(directory.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : images) {
        const QImage image(directory.filePath(name));
        const double dotsPerCm = 30 / 2.54;
        int dark = 0;
        for (int y = int(12 * dotsPerCm); y < int(26 * dotsPerCm) && y < image.height(); ++y) {
            for (int x = int(0.8 * dotsPerCm); x <= int(1.2 * dotsPerCm); ++x)
                dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        }
        pages << (dark > int(10 * dotsPerCm) ? QStringLiteral("1") : QStringLiteral("2"));
    }
    return pages;
}

} // namespace

class TestReportPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_system.stop(); }
    void init();
    void cleanup() { SetReportDialogs(nullptr); }
    void printsChosenPagesInOrder_data();
    void printsChosenPagesInOrder();
    void refusedJobIsSaid();
    void stoppedPrintSystemIsSaid();
    void noPrinterIsSaid();

private:
    PrivatePrintSystem m_system;
    QueueDialogs m_dialogs;
};

void TestReportPrinting::initTestCase() {
    const QString reason = m_system.start();
    if (!reason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no print system of the test's own: ") + reason));
    // Every client in this process talks to the test's daemon only.
    qputenv("CUPS_SERVER", QFile::encodeName(m_system.socket()));
}

void TestReportPrinting::init() {
    m_dialogs = QueueDialogs();
    SetReportDialogs(&m_dialogs);
    for (const QString& name : QDir(m_system.outputFolder()).entryList(QDir::Files))
        QFile::remove(QDir(m_system.outputFolder()).filePath(name));
}

void TestReportPrinting::printsChosenPagesInOrder_data() {
    QTest::addColumn<int>("from"); // 0: every page
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pageList"); // the print system's own page selection
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("whole report") << 0 << 0 << "" << false << false << QStringList{"1", "2"};
    QTest::newRow("pages 2 to 2") << 2 << 2 << "" << false << false << QStringList{"2"};
    QTest::newRow("reversed") << 0 << 0 << "" << true << false << QStringList{"2", "1"};
    QTest::newRow("page list 2, reversed") << 0 << 0 << "2" << true << false << QStringList{"2"};
    QTest::newRow("landscape chosen") << 0 << 0 << "" << false << true << QStringList{"1", "2"};
}

void TestReportPrinting::printsChosenPagesInOrder() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pageList);
    QFETCH(bool, reversed);
    QFETCH(bool, landscape);
    QFETCH(QStringList, pages);
    const QString queue = m_system.queue();
    m_dialogs.choices = [&](QPrinter& printer) {
        printer.setPrinterName(queue);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        } else {
            printer.setPrintRange(QPrinter::AllPages);
        }
        printer.setPageOrder(reversed ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QStringList options;
        if (!pageList.isEmpty())
            options << QStringLiteral("page-ranges") << pageList;
        printer.printEngine()->setProperty(CupsOptionsKey, options);
    };
    QVERIFY(m_dialogs.printerNames().contains(queue));
    PrintFromPreview();
    QVERIFY2(m_dialogs.errors.isEmpty(), qPrintable(m_dialogs.errors.join('\n')));
    const QString printed = PrintedFile(m_system);
    QVERIFY2(!printed.isEmpty(), "the queue wrote no file");
    QStringList sizes;
    QCOMPARE(PrintedPages(printed, &sizes), pages);
    QCOMPARE(sizes, QStringList(pages.size(), QStringLiteral("595 x 842")));
}

void TestReportPrinting::refusedJobIsSaid() {
    QVERIFY(m_system.setAccepting(false));
    const QString queue = m_system.queue();
    m_dialogs.choices = [&](QPrinter& printer) { printer.setPrinterName(queue); };
    PrintFromPreview();
    QVERIFY(m_system.setAccepting(true));
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY2(m_dialogs.errors.first().startsWith(QStringLiteral("Отчет не напечатан.")),
             qPrintable(m_dialogs.errors.first()));
    QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("не принимает задания")),
             qPrintable(m_dialogs.errors.first()));
    QVERIFY(m_system.waitUntilIdle(10));
    QCOMPARE(QDir(m_system.outputFolder()).entryList(QDir::Files), QStringList());
}

// The print system stops while the print dialog is open.
void TestReportPrinting::stoppedPrintSystemIsSaid() {
    const QString queue = m_system.queue();
    m_dialogs.choices = [&](QPrinter& printer) {
        printer.setPrinterName(queue);
        m_system.stopDaemon();
    };
    PrintFromPreview();
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("не отвечает")),
             qPrintable(m_dialogs.errors.first()));
}

// With no print system running the command says so and offers the save
// command's file; nothing lands in the home folder unasked.
void TestReportPrinting::noPrinterIsSaid() {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    PrintFromPreview();
    qputenv("HOME", oldHome);
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("Не найден ни один принтер")),
             qPrintable(m_dialogs.errors.first()));
    QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("не отвечает")),
             qPrintable(m_dialogs.errors.first()));
    QCOMPARE(m_dialogs.suggestions.size(), 1);
    QVERIFY(QFileInfo(m_dialogs.suggestions.first()).fileName().startsWith("Отчет ЗИРС "));
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_MAIN(TestReportPrinting)
#include "tst_report_printing.moc"
