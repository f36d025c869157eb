#pragma once
// The messages of the database engine and the operating system in Russian.
// Both speak English (SQLite always, the C library in the C locale the tools
// run in), and their texts reach the user where a catalogue or a file cannot
// be read or written. What happened is said in words the user can act on;
// the engine's own text follows in parentheses for whoever supports the
// program.

#include <QString>

// An SQLite result code (primary or extended) with the engine's text:
// "Файл каталога поврежден (SQLite: database disk image is malformed)".
// A missing table or column is named: "В каталоге нет таблицы «Критерии»".
QString RussianEngineErrorText(int sqliteCode, const QString& engineText);

// An errno value: "нет места на диске"; an unknown one by its number.
QString RussianSystemErrorText(int errorNumber);
