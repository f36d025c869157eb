#pragma once
// The dialogs the report preview asks, behind one seam: normally the
// toolkit's printer and file dialogs and the program's message box; a test
// installs its own answers so no dialog waits for a click.

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;
    // The printers the print system offers; none when it is not running.
    virtual QStringList printerNames();
    // Printer, copies, collation, duplex, page range and order; false when
    // cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent);
    // The PDF file to write, offered with `suggestedPath`; empty when cancelled.
    virtual QString choosePdfFile(QWidget* parent, const QString& suggestedPath);
    // A failure to print or save, in the program's message box.
    virtual void showError(QWidget* parent, const QString& text);
    // Each text of the status window as it changes.
    virtual void statusChanged(const QString& text);
};

// The dialogs in use; SetReportDialogs(nullptr) restores the toolkit's.
ReportDialogs& CurrentReportDialogs();
void SetReportDialogs(ReportDialogs* dialogs);
