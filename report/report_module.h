#pragma once
// zirs-search draws a report through a module loaded only when a report is
// asked for: a plain search then starts without the GUI libraries (fonts,
// painting, PDF), which would otherwise double its start-up time.

#include "engine/search_result.h"
#include "search/search.h"

#include <QByteArray>
#include <QString>

// Draws the two-page report of the state's result as PDF bytes into `pdf`;
// the program writes them out itself, as it writes every file. Creates the
// GUI application object it needs (offscreen, no window) from argc/argv; the
// caller must hold no application object at that moment. `dateText` empty
// means today's date.
using DrawSearchReportFunction = bool (*)(int& argc, char** argv, const SearchInputs& inputs,
                                          const SearchState& state, const QString& dateText,
                                          QByteArray* pdf, QString* error);

inline constexpr const char* DrawSearchReportSymbol = "ZirsDrawSearchReport";
inline constexpr const char* ReportModuleFileName = "zirs-report.so";
