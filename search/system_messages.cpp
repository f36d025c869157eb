/*
 * Turns SQLite result codes and errno values into Russian messages for the user.
 * RussianEngineErrorText reduces the code to its primary value and picks a sentence for that
 * class. Through WithEngineText it then closes the sentence with the engine's own text in
 * parentheses. A "no such table" or "no such column" text is instead rewritten to name the missing
 * table or column, without the engine text. RussianSystemErrorText returns a short lowercase
 * phrase with no final period, or the bare number when the value is not listed.
 */
#include "search/system_messages.h"

#include <QRegularExpression>

#include <cerrno>

#include <sqlite3.h>

namespace {

// The result always ends in one period. The engine text is trimmed and left out when blank:
// "Таблица каталога заблокирована" with " database table is locked " gives "Таблица каталога
// заблокирована (SQLite: database table is locked)."
QString WithEngineText(const QString& text, const QString& engineText) {
    if (engineText.trimmed().isEmpty())
        return text + QLatin1Char('.');
    return QStringLiteral("%1 (SQLite: %2).").arg(text, engineText.trimmed());
}

} // namespace

QString RussianEngineErrorText(int sqliteCode, const QString& engineText) {
    // The low byte of an extended code is its primary code, so SQLITE_IOERR_READ (266) & 0xff
    // gives 10, SQLITE_IOERR, and takes that branch.
    switch (sqliteCode & 0xff) {
    case SQLITE_ERROR: {
        // Compiled once, anchored and lazy. In "no such column: Минизнос Unable to execute query"
        // the captured name is Минизнос and the trailing text from Unable on is dropped.
        static const QRegularExpression missing(
            QStringLiteral("^no such (table|column): (.+?)(?: Unable to .*)?$"));
        const auto found = missing.match(engineText.trimmed());
        if (found.hasMatch()) {
            const QString name = found.captured(2).trimmed();
            return found.captured(1) == QLatin1String("table")
                       ? QStringLiteral("В каталоге нет таблицы «%1».").arg(name)
                       : QStringLiteral("В таблице каталога нет столбца «%1».").arg(name);
        }
        // Any other SQLITE_ERROR text falls back to the general sentence with the engine text
        // attached.
        return WithEngineText(QStringLiteral("Каталог не удалось прочитать"), engineText);
    }
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return WithEngineText(QStringLiteral("Нет доступа к файлу каталога"), engineText);
    case SQLITE_BUSY:
        return WithEngineText(
            QStringLiteral("Файл каталога занят другой программой; повторите позже"), engineText);
    case SQLITE_LOCKED:
        return WithEngineText(QStringLiteral("Таблица каталога заблокирована"), engineText);
    case SQLITE_NOMEM:
        return WithEngineText(QStringLiteral("Не хватило памяти для чтения каталога"), engineText);
    case SQLITE_IOERR:
        return WithEngineText(QStringLiteral("Ошибка чтения файла каталога с диска"), engineText);
    case SQLITE_CORRUPT:
        return WithEngineText(
            QStringLiteral("Файл каталога поврежден; возьмите копию или соберите каталог заново"),
            engineText);
    case SQLITE_CANTOPEN:
        return WithEngineText(QStringLiteral("Файл каталога не удалось открыть"), engineText);
    case SQLITE_NOTADB:
        return WithEngineText(QStringLiteral("Файл — не каталог: это не база данных SQLite"),
                              engineText);
    case SQLITE_SCHEMA:
        return WithEngineText(QStringLiteral("Каталог изменился во время чтения; повторите"),
                              engineText);
    // Every code not listed, a primary value of 0 included, gets the same general sentence as an
    // unmatched SQLITE_ERROR.
    default:
        return WithEngineText(QStringLiteral("Каталог не удалось прочитать"), engineText);
    }
}

// EACCES and EPERM, EMFILE and ENFILE, and ETXTBSY and EBUSY each share a phrase. An unlisted
// value such as 9999 yields "системная ошибка 9999".
QString RussianSystemErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("нет такого файла или папки");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case ENOSPC:
        return QStringLiteral("нет места на диске");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EROFS:
        return QStringLiteral("файловая система доступна только для чтения");
    case EISDIR:
        return QStringLiteral("это папка");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка");
    case EEXIST:
        return QStringLiteral("файл уже существует");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case EFBIG:
        return QStringLiteral("файл слишком велик");
    case EPIPE:
        return QStringLiteral("получатель вывода закрыл канал");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("файл занят");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок в пути");
    case EXDEV:
        return QStringLiteral("файл нельзя перенести на другой диск");
    default:
        return QStringLiteral("системная ошибка %1").arg(errorNumber);
    }
}
