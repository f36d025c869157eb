#pragma once
// What the print system (CUPS) says about printing the report: whether it
// runs and knows a printer, whether the chosen printer takes jobs, and why a
// job handed to it was refused. Each answer is empty when all is well, else a
// sentence in the user's language ready for a message box, followed on a
// line of its own by the print system's own words where it gave any.

#include <QString>

class QPrinter;

// Why the print dialog would offer no printer.
QString MissingPrinterReason();

// Why `printerName` would not take a job now.
QString PrinterRefusalReason(const QString& printerName);

// Why the job the toolkit last handed to the print system in this thread (on
// ending the painter of `printerName`) was refused.
QString LastJobRefusalReason(const QString& printerName);

// Asks the print system to stack the printed sheets last page first, or in
// the normal order. The toolkit leaves page order to the program; the print
// system applies it after its own page selections (a page list, odd or even
// pages) and knows which way the printer stacks its sheets.
void SetReverseOrder(QPrinter& printer, bool reverse);
