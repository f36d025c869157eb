#pragma once
// Text as office suites save it and read it, for every CSV file the system
// reads or writes: which encoding a file is in, and the guard that keeps a
// text cell from being taken for a formula when a spreadsheet opens it.

#include <QByteArray>
#include <QString>

#include <optional>

enum class TextEncoding { Utf8, Windows1251, Utf16 };

// The encoding of bytes a spreadsheet saved: UTF-16 by its byte order mark
// (or by the zero bytes of its Latin letters), UTF-8 when the bytes are
// valid UTF-8 (with a byte order mark or without), and otherwise
// Windows-1251, the Cyrillic default of Excel and Calc.
TextEncoding DetectTextEncoding(const QByteArray& bytes);

bool IsValidUtf8(const QByteArray& bytes);

// Whether any byte lies outside ASCII, where the encodings differ.
bool HasNonAscii(const QByteArray& bytes);

// The text of `bytes` in `encoding`, a leading UTF-8 byte order mark
// dropped; nothing for UTF-16, which is refused.
std::optional<QString> DecodeText(const QByteArray& bytes, TextEncoding encoding);

// A cell as a spreadsheet must show it and never evaluate it: a text that
// begins like a formula (=, +, -, @, a tab or a carriage return), or with the
// guard's own apostrophe, gets an apostrophe in front. A plain number
// ("-5", "+2,5") is no formula and stays as it is.
QString GuardSpreadsheetCell(const QString& text);

// Undoes exactly that guard: GuardSpreadsheetCell's output reads back as
// its input, and a text the guard would not have made stays as it is.
QString UnguardSpreadsheetCell(const QString& text);
