#pragma once
// zirs-search's own messages on standard error: one line each.

#include <QString>

// Writes "zirs-search: TEXT" and a line end; line breaks inside the text
// become blanks, so that each message stays one line.
void PrintError(const QString& text);
