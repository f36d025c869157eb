#pragma once
// Writes the report to a PDF file. Needs only QtGui, so the headless tool can
// make the same report as the window without loading any widget.

#include "report-data/report_parameters.h"

#include <QString>

#include <functional>
#include <vector>

class QIODevice;

// Lays out the pages of the built-in template into `path`: those numbered
// (from 1) in `pages`, in that order, or both when it is empty. The file is
// written whole or not at all: on failure an existing file is left as it was,
// false is returned and `error` says why. `onPage` hears each page's number
// before the page is drawn.
bool WriteReportPdf(const TReportParameters& parameters, const QString& path, QString* error,
                    const std::function<void(int page)>& onPage = {},
                    const std::vector<int>& pages = {});

// The same pages into an open device (a buffer the headless tool then
// writes out as it writes every file). False, with `error` set, when the
// pages cannot be laid out.
bool WriteReportPdf(const TReportParameters& parameters, QIODevice& device, QString* error,
                    const std::function<void(int page)>& onPage = {},
                    const std::vector<int>& pages = {});

// The file name offered when the report is saved: "Отчет ЗИРС <date>.pdf".
QString DefaultReportFileName(const QString& dateText);
