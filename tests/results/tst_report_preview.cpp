// The report preview and the print command: the modal preview as it opens,
// saving, printing to a file named or not by the print dialog, the status
// texts, and the report that the results window's print command builds.

#include "results/print_command.h"
#include "results/report_dialogs.h"
#include "results/report_preview.h"
#include "results/results_window.h"
#include "search/search.h"
#include "tests/results/open_preview.h"
#include "tests/results/result_cells.h"
#include "tests/support/program_run.h"
#include "tests/support/result_builders.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers every dialog of the preview as told and remembers what it was asked.
class AnsweringDialogs : public ReportDialogs {
public:
    // The path every save dialog hands back; tests clear it so that each save dialog is cancelled,
    // and set it without a suffix to see what the preview adds.
    QString pdfAnswer;
    // Set as the PDF output file before printerChoices runs, so a test's own choices can still
    // override it.
    QString printerOutput; // the output path the print dialog hands back
    // Returned only after the printer has been set up, so a refused dialog still leaves the
    // printer configured; the keyboard tests refuse it so that Ctrl+P writes nothing.
    bool acceptPrinter = true;
    // Each path the preview proposed to a save dialog, in call order; its size tells how many save
    // dialogs opened.
    QStringList suggestions;
    // Each text the preview showed as an error; most tests expect it to stay empty.
    QStringList errors;
    // Every status text received, in order; the tests only check whether a given text appears.
    QStringList statuses;

    // One printer by default, so print goes on to the print dialog; clearing the list makes the
    // preview find no printer.
    QStringList printers{QStringLiteral("Принтер")};
    // What the user sets in the print dialog besides the file.
    std::function<void(QPrinter&)> printerChoices;
    // Counts choosePrinter calls, so a test can tell whether the print dialog opened at all.
    int printDialogs = 0;

    QStringList printerNames() override { return printers; }
    // Forces PDF output into printerOutput so that printing lands in a file the test can read,
    // then applies the test's choices, and only then answers.
    bool choosePrinter(QPrinter& printer, QWidget*) override {
        ++printDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerOutput);
        if (printerChoices)
            printerChoices(printer);
        return acceptPrinter;
    }
    // Records the proposed path and returns the preset answer, whatever was proposed.
    QString choosePdfFile(QWidget*, const QString& suggestedPath) override {
        suggestions << suggestedPath;
        return pdfAnswer;
    }
    // Records the text instead of showing a message box, so no test blocks on a modal dialog.
    void showError(QWidget*, const QString& text) override { errors << text; }
    void statusChanged(const QString& text) override { statuses << text; }
};

// The page numbers of a PDF's pages as their footers read, and their sizes.
QStringList PageFooters(const QString& pdfPath) {
    // With "-" as its output, pdftotext writes the text to standard output, and it separates pages
    // with form feeds, which the split below relies on.
    const QString text = QString::fromUtf8(
        RunProgram(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")}).Out);
    QStringList footers;
    // Matches a single-digit page number out of a total of 2, so it fits only this two-page
    // report; static so that it is built once.
    static const QRegularExpression footer(QStringLiteral("Страница (\\d) из 2"));
    // Pages whose text has no matching footer add nothing, so the list is the footers in output
    // order; for example, printing pages 1 to 2 reversed gives "2", "1".
    for (const QString& page : text.split('\f')) {
        const auto match = footer.match(page);
        if (match.hasMatch())
            footers << match.captured(1);
    }
    return footers;
}

QStringList PageSizes(const QString& pdfPath) {
    // With -f 1 -l 9, pdfinfo prints one size line for each of pages 1 to 9 that exists, which is
    // more than this report has.
    const ProgramRun info =
        RunProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("9"), pdfPath});
    QStringList sizes;
    // Captures width and height in points, decimals allowed, as pdfinfo prints them; an A4
    // portrait page compares as "595 x 842", and a landscape one would not.
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+ x [\\d.]+)"));
    for (auto match = size.globalMatch(QString::fromUtf8(info.Out)); match.hasNext();)
        sizes << match.next().captured(1);
    return sizes;
}

// Both programs must be found on the search path; the page-reading test skips rather than fails
// without them.
bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// A small parameter set: the first variant cell and the date line. The report built from it still
// has two pages, which several tests expect.
TReportParameters Parameters() {
    TReportParameters parameters;
    parameters.set("1variant", QStringLiteral("Вариант А"));
    parameters.set("data", QStringLiteral("Дата составления отчета: 01.02.2024"));
    return parameters;
}

} // namespace

// Each test function installs m_dialogs as the report's dialogs, so the preview asks it instead of
// showing real dialogs.
class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so every preview opened in a test talks to
    // m_dialogs.
    void init() { SetReportDialogs(&m_dialogs); }
    // Uninstalls first, so the report code no longer points at the object while it is reset.
    void cleanup() {
        SetReportDialogs(nullptr);
        // The reset gives the next row default answers: one printer, an accepted print dialog and
        // empty records.
        m_dialogs = AnsweringDialogs();
    }
    void opensModalAtActualSize();
    void savesPdf();
    void proposesAFolderThatExists_data();
    void proposesAFolderThatExists();
    void printToFileWithoutName_data();
    void printToFileWithoutName();
    void unwritableFileIsReported();
    void cancelledDialogsWriteNothing_data();
    void cancelledDialogsWriteNothing();
    void printCommandReportsShownResult();
    void printsChosenPagesInOrderAsLaidOut_data();
    void printsChosenPagesInOrderAsLaidOut();
    void withoutPrinterSaysSoAndOffersTheSavedFile();
    void keysReachEveryCommand_data();
    void keysReachEveryCommand();
    void tabReachesEveryCommand();

private:
    AnsweringDialogs m_dialogs;
};

void TestReportPreview::opensModalAtActualSize() {
    // WithOpenPreview runs the first function, which opens the preview, and runs the second on the
    // open preview; the checks after it run once the preview has closed.
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [](ReportPreview& preview) {
                        QCOMPARE(preview.windowTitle(), QStringLiteral("Report Preview"));
                        QCOMPARE(preview.size(), QSize(995, 751));
                        QVERIFY(preview.isModal());
                        QCOMPARE(preview.view()->zoomFactor(), 1.0);
                        // Pages are generated after the preview opens, so the count is polled
                        // until both are there.
                        QTRY_COMPARE(preview.view()->pageCount(), 2);
                    });
    // The recorder keeps every status, so the generation messages can be checked after the preview
    // has closed.
    QVERIFY(m_dialogs.statuses.contains("Generating page 1"));
    QVERIFY(m_dialogs.statuses.contains("Generating page 2"));
}

void TestReportPreview::savesPdf() {
    QTemporaryDir directory;
    m_dialogs.pdfAnswer = directory.filePath(QStringLiteral("отчет")); // typed without extension
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [](ReportPreview& preview) { preview.saveAsPdf(); });
    // The name was typed without ".pdf", so the file must exist under the suffixed name.
    QVERIFY(QFileInfo::exists(directory.filePath(QStringLiteral("отчет.pdf"))));
    QCOMPARE(m_dialogs.suggestions.size(), 1);
    // Exactly one save dialog opened, and it proposed a name with the report's fixed prefix and
    // the .pdf suffix.
    QVERIFY(QFileInfo(m_dialogs.suggestions.first()).fileName().startsWith("Отчет ЗИРС "));
    QVERIFY(m_dialogs.suggestions.first().endsWith(".pdf"));
    QVERIFY(m_dialogs.errors.isEmpty());
}

// The save dialog opens where the user keeps documents, or at home when that
// folder is missing: never in the working directory, which for an installed
// program is the catalogue's system folder.
void TestReportPreview::proposesAFolderThatExists_data() {
    QTest::addColumn<bool>("documentsExist");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder") << false;
}

void TestReportPreview::proposesAFolderThatExists() {
    QFETCH(bool, documentsExist);
    QTemporaryDir home;
    // Documents inside the temporary home; only the first row creates it.
    const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
    if (documentsExist)
        QVERIFY(QDir().mkpath(documents));
    // HOME and XDG_CONFIG_HOME are both redirected, so the standard documents folder resolves
    // inside the temporary home and not to the user's folders.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    m_dialogs.pdfAnswer.clear(); // the dialog is cancelled
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [](ReportPreview& preview) { preview.saveAsPdf(); });
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave the
    // process with the temporary home.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(m_dialogs.suggestions.size(), 1);
    // Expected folder: Documents when it exists, otherwise the home itself.
    QCOMPARE(QFileInfo(m_dialogs.suggestions.first()).absolutePath(),
             documentsExist ? documents : home.path());
}

// The print dialog's "print to file" may hand back a folder, or nothing,
// instead of a file name: the preview then asks for the file.
void TestReportPreview::printToFileWithoutName_data() {
    QTest::addColumn<bool>("givesFolder");
    QTest::newRow("folder") << true;
    QTest::newRow("no name") << false;
}

void TestReportPreview::printToFileWithoutName() {
    QFETCH(bool, givesFolder);
    QTemporaryDir directory;
    // The "folder" row hands back the test folder itself, the "no name" row an empty path.
    m_dialogs.printerOutput = givesFolder ? directory.path() : QString();
    m_dialogs.pdfAnswer = directory.filePath(QStringLiteral("печать.pdf"));
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [](ReportPreview& preview) { preview.print(); });
    // Either way exactly one save dialog follows the print dialog; with a folder, its proposal
    // lies in that folder.
    QCOMPARE(m_dialogs.suggestions.size(), 1);
    if (givesFolder)
        QCOMPARE(QFileInfo(m_dialogs.suggestions.first()).absolutePath(), directory.path());
    // The file chosen in the save dialog received the printed pages.
    QVERIFY(QFileInfo(m_dialogs.pdfAnswer).size() > 0);
    // This status shows printing reached the second page.
    QVERIFY(m_dialogs.statuses.contains(QStringLiteral("Печать страницы 2")));
    QVERIFY(m_dialogs.errors.isEmpty());
}

void TestReportPreview::unwritableFileIsReported() {
    QTemporaryDir directory;
    // The folder "нет" is never created, so the write must fail, and the error must name the path.
    m_dialogs.pdfAnswer = directory.filePath(QStringLiteral("нет/отчет.pdf"));
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [](ReportPreview& preview) { preview.saveAsPdf(); });
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY(m_dialogs.errors.first().contains(m_dialogs.pdfAnswer));
}

// Cancelling the print dialog, the save dialog, or the save dialog the print
// dialog's "print to file" leads to, leaves every folder as it was.
void TestReportPreview::cancelledDialogsWriteNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("printerAccepted");
    QTest::addColumn<QString>("printerOutput"); // relative to the test folder
    QTest::addColumn<int>("saveDialogs");
    // Rows: a refused print dialog opens no save dialog; a cancelled save; printing to the folder
    // itself ("."), which leads to a save dialog that is then cancelled.
    QTest::newRow("print dialog cancelled") << "print" << false << "печать.pdf" << 0;
    QTest::newRow("save dialog cancelled") << "save" << true << "" << 1;
    QTest::newRow("print to a folder, save dialog cancelled") << "print" << true << "." << 1;
}

void TestReportPreview::cancelledDialogsWriteNothing() {
    QFETCH(QString, command);
    QFETCH(bool, printerAccepted);
    QFETCH(QString, printerOutput);
    QFETCH(int, saveDialogs);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    m_dialogs.acceptPrinter = printerAccepted;
    // An empty column gives an empty output path; anything else is joined to the test folder.
    m_dialogs.printerOutput =
        printerOutput.isEmpty() ? QString() : directory.filePath(printerOutput);
    m_dialogs.pdfAnswer.clear(); // every save dialog is cancelled
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [&](ReportPreview& preview) {
                        if (command == QLatin1String("print"))
                            preview.print();
                        else
                            preview.saveAsPdf();
                    });
    QCOMPARE(m_dialogs.suggestions.size(), saveDialogs);
    for (const QString& suggestion : m_dialogs.suggestions)
        QVERIFY(!QFileInfo::exists(suggestion));
    // The folder must stay empty: no file, not even a partial one.
    QCOMPARE(QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(m_dialogs.errors.isEmpty());
    // With no status for page 1, printing never began.
    QVERIFY(!m_dialogs.statuses.contains(QStringLiteral("Печать страницы 1")));
}

// The command reports the shown result (its rows as the results table shows
// them, n and the applied criteria) with the fields as they stand now.
void TestReportPreview::printCommandReportsShownResult() {
    // The state the print command reads and the table shown below hold the same result.
    const TSearchResult result = RankedResult(2, TResultKind::Laplace);
    SearchState state;
    state.Result = result;
    state.AppliedInternalHeadings = {"Стоимость ремонта кровли"};

    SearchInputs fields;
    fields.CriteriaGroup = FullGroup;
    fields.SlopeText = QStringLiteral("10");
    TForm4 results;
    // The table is filled with the fields as they stood at search time, slope "10".
    results.ShowSearchResult(result, fields);
    fields.SlopeText = QStringLiteral("15"); // edited after the search

    TReportParameters shown;
    // PrintReport opens the preview itself; the parameters it was given are copied out before it
    // closes.
    WithOpenPreview([&] { PrintReport(fields, state, nullptr); },
                    [&](ReportPreview& preview) { shown = preview.parameters(); });
    // Exactly 23 parameters; a field added to or dropped from the report changes this count.
    QCOMPARE(shown.size(), 23);
    QCOMPARE(shown.value("1variant"), QStringLiteral("Вариант 1"));
    QCOMPARE(shown.value("2tehn"), QStringLiteral("Состав 2"));
    QCOMPARE(shown.value("2kriterii"), QStringLiteral("0,52"));
    QVERIFY(shown.value("3variant").isEmpty());
    // The slope comes from the fields as they are now, "15", not from the search.
    QCOMPARE(shown.value("uklon"), QStringLiteral("15"));
    QVERIFY(shown.value("variants").contains(QStringLiteral(" 2 из 21 ")));
    // The applied heading arrives lower-cased and ended with a period and CRLF.
    QVERIFY(shown.value("vnukriterii").startsWith(QStringLiteral("стоимость ремонта кровли.\r\n")));
    QVERIFY(shown.value("data").startsWith(QStringLiteral("Дата составления отчета: ")));
    // Rows 1 to 4 and columns 1 to 3 of the table match the report's variant, tehn and kriterii
    // entries cell by cell.
    for (int row = 1; row <= 4; ++row) {
        QCOMPARE(shown.value(QStringLiteral("%1variant").arg(row)), ResultCell(results, row, 1));
        QCOMPARE(shown.value(QStringLiteral("%1tehn").arg(row)), ResultCell(results, row, 2));
        QCOMPARE(shown.value(QStringLiteral("%1kriterii").arg(row)), ResultCell(results, row, 3));
    }
}

// Printing to a file: the pages of the dialog's range, in its order, each A4
// portrait whatever orientation the dialog chose, and the preview stays so.
void TestReportPreview::printsChosenPagesInOrderAsLaidOut_data() {
    QTest::addColumn<int>("from"); // 0: every page
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("every page") << 0 << 0 << false << false << QStringList{"1", "2"};
    QTest::newRow("pages 2 to 2") << 2 << 2 << false << false << QStringList{"2"};
    QTest::newRow("pages 1 to 1") << 1 << 1 << false << false << QStringList{"1"};
    QTest::newRow("reversed") << 0 << 0 << true << false << QStringList{"2", "1"};
    QTest::newRow("pages 1 to 2 reversed") << 1 << 2 << true << false << QStringList{"2", "1"};
    // The landscape row still expects portrait A4 pages and the same order.
    QTest::newRow("landscape chosen") << 0 << 0 << false << true << QStringList{"1", "2"};
}

void TestReportPreview::printsChosenPagesInOrderAsLaidOut() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, reversed);
    QFETCH(bool, landscape);
    QFETCH(QStringList, pages);
    if (!HavePoppler())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are not installed");
    QTemporaryDir directory;
    m_dialogs.printerOutput = directory.filePath(QStringLiteral("печать.pdf"));
    // Runs inside choosePrinter after the output file is set; the range is set only when from is
    // above 0, otherwise the whole report prints.
    m_dialogs.printerChoices = [&](QPrinter& printer) {
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printer.setPageOrder(reversed ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        if (landscape)
            printer.setPageOrientation(QPageLayout::Landscape);
    };
    // Starts at Landscape, so the Portrait check below proves the view reported portrait after
    // printing rather than an untouched value.
    QPageLayout::Orientation shown = QPageLayout::Landscape;
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [&](ReportPreview& preview) {
                        preview.print();
                        shown = preview.view()->orientation();
                    });
    QVERIFY(m_dialogs.errors.isEmpty());
    QCOMPARE(PageFooters(m_dialogs.printerOutput), pages);
    // One A4 portrait size for each printed page, the landscape row included.
    QCOMPARE(PageSizes(m_dialogs.printerOutput), QStringList(pages.size(), "595 x 842"));
    QCOMPARE(shown, QPageLayout::Portrait);
}

// With no printer the command says so, and offers the file the save command
// offers; nothing is written unasked (here: the save dialog is cancelled).
void TestReportPreview::withoutPrinterSaysSoAndOffersTheSavedFile() {
    // A temporary home, so nothing lands in the real home, and this one can be checked empty.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // With no printer names, print must not open the print dialog.
    m_dialogs.printers.clear();
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [](ReportPreview& preview) {
                        // Print offers a file after its error, then save opens its own dialog;
                        // both are cancelled because pdfAnswer is empty.
                        preview.print();
                        preview.saveAsPdf();
                    });
    qputenv("HOME", oldHome);
    QCOMPARE(m_dialogs.printDialogs, 0);
    QCOMPARE(m_dialogs.errors.size(), 1);
    QVERIFY2(m_dialogs.errors.first().contains(QStringLiteral("Не найден ни один принтер")),
             qPrintable(m_dialogs.errors.first()));
    // Two proposals, one from print and one from save, and they are the same path.
    QCOMPARE(m_dialogs.suggestions.size(), 2);
    QCOMPARE(m_dialogs.suggestions.first(), m_dialogs.suggestions.last());
    // Both save dialogs were cancelled, so the home holds no files.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList());
}

// Every command of the preview by its keys, from the page that has the
// focus when the preview opens.
void TestReportPreview::keysReachEveryCommand_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("next page") << QKeySequence(Qt::Key_PageDown) << "page 2";
    // Two-key sequences go there and back, so each checks the reverse command against the state
    // the first key set.
    QTest::newRow("previous page")
        << QKeySequence(Qt::Key_PageDown, Qt::Key_PageUp) << "page 1 at 100 %";
    QTest::newRow("last page") << QKeySequence(Qt::CTRL | Qt::Key_End) << "page 2";
    QTest::newRow("first page") << QKeySequence(Qt::CTRL | Qt::Key_End, Qt::CTRL | Qt::Key_Home)
                                << "page 1 at 100 %";
    QTest::newRow("zoom in") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << "zoom in";
    QTest::newRow("zoom in, second key") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << "zoom in";
    QTest::newRow("zoom out") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << "zoom out";
    QTest::newRow("actual size") << QKeySequence(Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_0)
                                 << "page 1 at 100 %";
    QTest::newRow("fit width") << QKeySequence(Qt::CTRL | Qt::Key_1) << "fit width";
    QTest::newRow("whole page") << QKeySequence(Qt::CTRL | Qt::Key_2) << "whole page";
    QTest::newRow("print") << QKeySequence(Qt::CTRL | Qt::Key_P) << "print";
    QTest::newRow("save") << QKeySequence(Qt::CTRL | Qt::Key_S) << "save";
    QTest::newRow("close") << QKeySequence(Qt::Key_Escape) << "closed";
    QTest::newRow("close, second key") << QKeySequence(Qt::CTRL | Qt::Key_W) << "closed";
}

void TestReportPreview::keysReachEveryCommand() {
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    // Ctrl+P still opens the print dialog, which the tests count, but nothing is printed.
    m_dialogs.acceptPrinter = false;
    QString seen;
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [&](ReportPreview& preview) {
                        preview.activateWindow();
                        QTRY_VERIFY(preview.isActiveWindow());
                        // Waits for both pages, since PageDown and Ctrl+End need a second page to
                        // move to.
                        QTRY_COMPARE(preview.view()->pageCount(), 2);
                        QWidget* focused = QApplication::focusWidget();
                        QVERIFY(focused);
                        // The keys go to the widget that has the focus on opening, which must lie
                        // inside the page view.
                        QVERIFY(preview.view()->isAncestorOf(focused));
                        QTest::keySequence(QApplication::focusWidget(), keys);
                        QPrintPreviewWidget* view = preview.view();
                        // Checked from the most decisive state down: a closed window, then the
                        // dialogs, then the zoom mode and factor, then the page. For example,
                        // Ctrl+- then Ctrl+0 ends at factor 1 on page 1 and falls through to "page
                        // 1 at 100 %".
                        if (!preview.isVisible())
                            seen = "closed";
                        else if (m_dialogs.printDialogs == 1)
                            seen = "print";
                        else if (m_dialogs.suggestions.size() == 1)
                            seen = "save";
                        else if (view->zoomMode() == QPrintPreviewWidget::FitToWidth)
                            seen = "fit width";
                        else if (view->zoomMode() == QPrintPreviewWidget::FitInView)
                            seen = "whole page";
                        else if (view->zoomFactor() > 1.0)
                            seen = "zoom in";
                        else if (view->zoomFactor() < 1.0)
                            seen = "zoom out";
                        else if (view->currentPage() != 1)
                            seen = QStringLiteral("page %1").arg(view->currentPage());
                        else
                            seen = "page 1 at 100 %";
                    });
    QCOMPARE(seen, expected);
}

// Tab walks from the page through every command's button; Space on the
// print button prints.
void TestReportPreview::tabReachesEveryCommand() {
    // The print dialog is refused, so Space on the print button opens it without printing.
    m_dialogs.acceptPrinter = false;
    QSet<QString> reached;
    QStringList commands;
    WithOpenPreview([] { RunReport("Report1", Parameters(), nullptr); },
                    [&](ReportPreview& preview) {
                        preview.activateWindow();
                        QTRY_VERIFY(preview.isActiveWindow());
                        // Every named action counts as a command; unnamed actions are skipped.
                        for (QAction* action : preview.findChildren<QAction*>()) {
                            if (!action->objectName().isEmpty())
                                commands << action->objectName();
                        }
                        QToolButton* printButton = nullptr;
                        // Twice as many Tab presses as commands, so the walk can pass other focus
                        // stops and still reach every button, and still ends.
                        for (int i = 0; i < 2 * commands.size(); ++i) {
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                            auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
                            // Focus stops that are not tool buttons carrying an action are passed
                            // over.
                            if (!button || !button->defaultAction())
                                continue;
                            reached.insert(button->defaultAction()->objectName());
                            if (button->defaultAction()->objectName() == "printAction")
                                printButton = button;
                        }
                        QVERIFY(printButton);
                        printButton->setFocus();
                        QTest::keyClick(printButton, Qt::Key_Space);
                    });
    // At least 12 named commands, each of which Tab must have reached.
    QVERIFY(commands.size() >= 12);
    for (const QString& command : commands)
        QVERIFY2(reached.contains(command), qPrintable(command));
    // The single Space press opened the print dialog once.
    QCOMPARE(m_dialogs.printDialogs, 1);
}

// Creates the application object the preview needs and runs every slot, with init and cleanup
// around each.
QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
