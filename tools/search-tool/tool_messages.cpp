/*
 * Keeps every message of zirs-search as an entry that pairs an id with its English and its Russian
 * text, and serves the Russian text of an id with its %1 and %2 still unfilled. ToolMessageText
 * finds an entry by comparing ids, so it does not depend on where the entry stands in the table.
 * Two helpers supply Russian wording that goes into those placeholders: JsonParseErrorText for
 * what Qt's JSON parser reported, and FileKindText for what a non-regular catalogue path turned
 * out to be. Neither helper reads the table, and nothing here fills a placeholder.
 */
#include "tools/search-tool/tool_messages.h"

namespace {

using M = TToolMessage;

// Keys, options and values a user types stay as typed, in «»; the rest reads
// as a Russian sentence without a closing full stop, as the tool prints its
// messages after "zirs-search: " or in a row's answer.
const std::vector<TToolMessageText> Table = {
    {M::NotJson, "not JSON: %1 at offset %2", "строка не читается как JSON: %1 (позиция %2)"},
    {M::NotJsonObject, "not a JSON object", "строка — не объект JSON"},
    {M::IdType, "\"id\" must be a string or a number", "поле «id» должно быть строкой или числом"},
    {M::MustBeString, "\"%1\" must be a string", "поле «%1» должно быть строкой"},
    {M::MustBeTrueOrFalse, "\"%1\" must be true or false", "поле «%1» должно быть true или false"},
    {M::UnknownKey, "unknown key \"%1\"", "неизвестное поле «%1»"},
    {M::HeaderQuoteOpen, "the header row leaves a quote open",
     "в строке заголовка не закрыта кавычка"},
    {M::UnknownColumn, "unknown column \"%1\" in the header row",
     "неизвестный столбец «%1» в строке заголовка"},
    {M::ColumnTwice, "column \"%1\" twice in the header row",
     "столбец «%1» дважды в строке заголовка"},
    {M::QuotedFieldOpen, "a quoted field is not closed", "поле в кавычках не закрыто"},
    {M::FieldCount, "the row has %1 fields, the header %2",
     "полей в строке: %1, а в заголовке: %2"},
    {M::BadFlag, "\"%1\" must be 1/0, да/нет or true/false, not \"%2\"",
     "поле «%1» должно быть 1/0, да/нет или true/false, а не «%2»"},
    {M::Utf16Input, "the file is in UTF-16; save it in UTF-8 (or, for CSV, in Windows-1251)",
     "файл в кодировке UTF-16; сохраните его в UTF-8 (CSV можно и в Windows-1251)"},
    {M::NoHeaderRow, "no header row", "нет строки заголовка"},
    {M::HeaderTooLong, "the header row is too long", "строка заголовка слишком длинная"},
    {M::RowTooLong, "the row is longer than %1 bytes", "строка длиннее %1 байт"},
    {M::HeaderTextAfterQuote, "the header row has text after a closing quote",
     "в строке заголовка после закрывающей кавычки есть текст"},
    {M::TextAfterQuote, "text after the closing quote of a field",
     "в поле после закрывающей кавычки есть текст"},
    {M::UnknownGroup, "unknown group \"%1\"",
     "неизвестная группа критериев «%1» (full, special или selective)"},
    {M::SubjectNeedsSpecial, "--subject needs --group special",
     "--subject задается только вместе с --group special"},
    {M::ListsNeedSelective, "--internal and --external need --group selective",
     "--internal и --external задаются только вместе с --group selective"},
    {M::UnknownSubject, "unknown subject \"%1\"",
     "неизвестный субъект поиска «%1» (owner, contractor или designer)"},
    {M::BadInternalList, "bad --internal list \"%1\" (indices 0-9 or names)",
     "неверный список --internal «%1» (номера 0–9 или имена)"},
    {M::BadExternalList, "bad --external list \"%1\" (indices 0-4 or names)",
     "неверный список --external «%1» (номера 0–4 или имена)"},
    {M::CatalogueNotFound, "catalogue file \"%1\" not found", "не найден файл каталога «%1»"},
    {M::CatalogueNotAFile, "catalogue \"%1\" is not a file but %2", "каталог «%1» — не файл, а %2"},
    {M::UnexpectedArgument, "unexpected argument \"%1\"", "лишний аргумент «%1»"},
    {M::OptionTwice, "option --%1 given twice", "параметр --%1 задан дважды"},
    {M::RowKeyAsOption, "--%1 is a row key in a batch, not an option",
     "--%1 — поле строки пакета, а не параметр"},
    {M::ReportWithBatch, "--report does not go with --batch; use --report-dir",
     "--report не сочетается с --batch; используйте --report-dir"},
    {M::BatchNeedsName, "--batch needs a file name or -", "для --batch нужно имя файла или -"},
    {M::UnknownFormat, "unknown format \"%1\" (jsonl or csv)",
     "неизвестный формат «%1» (jsonl или csv)"},
    {M::BatchNeedsFormat, "--batch %1 needs --format jsonl or --format csv",
     "для --batch %1 нужен --format jsonl или --format csv"},
    {M::TablesNeedJsonLines, "--tables needs --format jsonl",
     "--tables задается только вместе с --format jsonl"},
    {M::OutNeedsName, "--out needs a file name", "для --out нужно имя файла"},
    {M::ReportDirNeedsName, "--report-dir needs a directory name",
     "для --report-dir нужно имя папки"},
    {M::DateNeedsReportDir, "--date needs --report-dir",
     "--date задается только вместе с --report-dir"},
    {M::BadJobs, "bad --jobs \"%1\" (1 to 256)", "неверное значение --jobs «%1» (от 1 до 256)"},
    {M::NeedsBatch, "--%1 needs --batch", "--%1 задается только вместе с --batch"},
    {M::DateNeedsReport, "--date needs --report", "--date задается только вместе с --report"},
    {M::ReportNeedsName, "--report needs a file name", "для --report нужно имя файла"},
    {M::ExplainWithBatch, "--explain does not go with --batch; use --explain-dir",
     "--explain не сочетается с --batch; используйте --explain-dir"},
    {M::ExplainNeedsName, "--explain needs a file name", "для --explain нужно имя файла"},
    {M::ExplainDirNeedsName, "--explain-dir needs a directory name",
     "для --explain-dir нужно имя папки"},
    {M::ExplainDirIsReportDir, "--explain-dir needs a directory other than --report-dir",
     "для --explain-dir нужна другая папка, чем для --report-dir"},
    {M::SummaryNeedsName, "--summary needs a file name", "для --summary нужно имя файла"},
    {M::SummaryIsOut, "--summary needs a file other than --out",
     "для --summary нужен другой файл, чем для --out"},
    {M::CannotRead, "cannot read \"%1\": %2", "не удалось прочитать «%1»: %2"},
    {M::CannotMakeReportDir, "cannot make the report folder \"%1\"",
     "не удалось создать папку отчетов «%1»"},
    {M::CannotLoadReportModule, "cannot load the report module: %1",
     "не удалось загрузить модуль отчета: %1"},
    {M::SomeRowsWithoutCatalogue,
     "the catalogue could not be read for some rows; see their answers",
     "для некоторых строк каталог не прочитан; причина — в их ответах"},
    {M::SomeReportsNotWritten, "some reports could not be written; see their answers",
     "некоторые отчеты не записаны; причина — в ответах их строк"},
    {M::ReportNotDrawn, "the report could not be drawn", "отчет не удалось построить"},
    {M::NoResultToReport, "no result to report", "нет результата, по которому строится отчет"},
    {M::CannotMakeExplainDir, "cannot make the explanation folder \"%1\"",
     "не удалось создать папку пояснений «%1»"},
    {M::SomeExplanationsNotWritten, "some explanations could not be written; see their answers",
     "некоторые пояснения не записаны; причина — в ответах их строк"},
    {M::ExplanationNotDrawn, "the explanation could not be drawn",
     "пояснение не удалось построить"},
    {M::SeasonPlanNotDrawn, "the season plan could not be drawn",
     "план на сезон не удалось построить"},
    {M::NothingToExplain,
     "nothing to explain: the search ended before its filter or the catalogue could not be read "
     "again",
     "пояснять нечего: поиск закончился до отбора вариантов или каталог не удалось прочитать "
     "еще раз"},
    {M::CatalogueNotReadWhole, "the catalogue could not be read whole for the explanation",
     "для пояснения каталог не удалось прочитать целиком"},
};

} // namespace

// Hands out the table itself, by reference to the one static vector, so callers can walk all
// entries, for instance to set each English text beside its Russian one. No copy is made, and the
// reference stays valid for the life of the program.
const std::vector<TToolMessageText>& ToolMessageTable() {
    return Table;
}

// Linear search by id over the whole table: the first entry with a matching Id wins, so a
// duplicated id would shadow any later entry. The table is short, so the cost of a scan per
// message is small.
QString ToolMessageText(TToolMessage id) {
    for (const TToolMessageText& message : Table) {
        // The Russian literals are UTF-8 bytes in the source, so they are decoded as UTF-8; the
        // English text of the entry is never read here. For NotJson the result is "строка не
        // читается как JSON: %1 (позиция %2)", and a caller fills it, for example with
        // QString::arg, using JsonParseErrorText's text for %1 and the offset for %2.
        if (message.Id == id)
            return QString::fromUtf8(message.Russian);
    }
    // An id that has no entry gives an empty string rather than a failure, so a message left out
    // of the table prints as nothing.
    return {};
}

// Turns Qt's parse error code into Russian words, meant for %1 of NotJson; Qt's own errorString()
// would be English.
QString JsonParseErrorText(QJsonParseError::ParseError error) {
    switch (error) {
    // NoError gives an empty string: there is nothing wrong to describe, so a caller asking after
    // a successful parse gets no text.
    case QJsonParseError::NoError:
        return {};
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("объект не закрыт");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("нет двоеточия после имени поля");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("массив не закрыт");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("нет запятой между значениями");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("недопустимое значение");
    // The parser reached the end of the input in the middle of a number, for example a row cut off
    // after "{\"id\": 12".
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("текст оборвался на числе");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("недопустимое число");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("недопустимая escape-последовательность");
    // Meant for bytes in a JSON string that are not valid UTF-8, for example a row saved in
    // Windows-1251.
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("недопустимый текст UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("строка в кавычках не закрыта");
    case QJsonParseError::MissingObject:
        return QStringLiteral("ожидался объект");
    // Qt stops parsing past a fixed depth of nested objects and arrays; this is the text for that
    // case.
    case QJsonParseError::DeepNesting:
        return QStringLiteral("слишком глубокая вложенность");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("документ слишком велик");
    // A complete JSON value followed by more characters, for example two objects on one line of a
    // batch.
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("лишние символы после конца");
    }
    // Reached only for a code that none of the cases names, for instance a value cast from a plain
    // integer. It gives a general wording so that the message is never empty after a real error.
    return QStringLiteral("ошибка разбора JSON");
}

// The Russian name of what a catalogue path points to when it is not a regular file. It fills %2
// of CatalogueNotAFile: for a FIFO the message reads "каталог «…» — не файл, а именованный канал
// (FIFO)".
QString FileKindText(TFileKind kind) {
    switch (kind) {
    case TFileKind::Fifo:
        return QStringLiteral("именованный канал (FIFO)");
    case TFileKind::Socket:
        return QStringLiteral("сокет");
    case TFileKind::Device:
        return QStringLiteral("устройство");
    }
    // A value outside the three kinds gives an empty string, which would leave the message ending
    // after "а ".
    return {};
}
