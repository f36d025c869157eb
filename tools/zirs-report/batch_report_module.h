#pragma once
// The report module's entry points for a batch: the GUI application object
// is made once for the whole batch, and reports are then drawn one per roof,
// from any thread. The program writes each report's bytes to its file.

#include "search/search.h"

#include <QByteArray>
#include <QString>

class QCoreApplication;

// Makes the GUI application object (offscreen, no window) the reports need;
// the caller must hold no application object at that moment and deletes
// the one returned when the batch is done.
using StartReportApplicationFunction = QCoreApplication* (*)(int& argc, char** argv);
inline constexpr const char* StartReportApplicationSymbol = "ZirsStartReportApplication";

// Draws the two-page report of the state's result as PDF bytes into `pdf`;
// needs the application object above. `dateText` empty means today.
using DrawBatchReportFunction = bool (*)(const SearchInputs& inputs, const SearchState& state,
                                         const QString& dateText, QByteArray* pdf, QString* error);
inline constexpr const char* DrawBatchReportSymbol = "ZirsDrawBatchReport";
