/*
 * Prefixes a message with the tool's name, turns its line breaks into blanks and writes it to
 * standard error as UTF-8.
 */
#include "tools/zirs-search/error_line.h"

#include <cstdio>

void PrintError(const QString& text) {
    QString line = QStringLiteral("zirs-search: ") + text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}
