/*
 * Supplies the default answers behind the ReportDialogs seam: printer names from the toolkit, the
 * toolkit's print dialog, a PDF save dialog and the program's message box, with status changes
 * ignored. CurrentReportDialogs hands out the object a test installed with SetReportDialogs when
 * there is one, else a single instance made on first use.
 */
#include "results/report_dialogs.h"

#include "widgets/window_look.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

QStringList ReportDialogs::printerNames() {
    return QPrinterInfo::availablePrinterNames();
}

bool ReportDialogs::choosePrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The dialog's page range fields are held between 1 and 2, the report's two pages.
    dialog.setMinMax(1, 2);
    return dialog.exec() == QDialog::Accepted;
}

QString ReportDialogs::choosePdfFile(QWidget* parent, const QString& suggestedPath) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить отчет"), suggestedPath,
                                        QStringLiteral("Документ PDF (*.pdf)"));
}

// Something the user can mend: the information icon, the program's title and
// one button "ОК", as every message of the program.
void ReportDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, ProgramTitle, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("reportMessageBox"));
    QPushButton* ok = box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

// Status texts go nowhere by default; an installed override can watch them here.
void ReportDialogs::statusChanged(const QString&) {}

namespace {
// Not owned: SetReportDialogs only stores the pointer, so whoever installs an object keeps it
// alive until it passes nullptr.
ReportDialogs* g_override = nullptr;
}

ReportDialogs& CurrentReportDialogs() {
    static ReportDialogs toolkitDialogs;
    return g_override ? *g_override : toolkitDialogs;
}

void SetReportDialogs(ReportDialogs* dialogs) {
    g_override = dialogs;
}
