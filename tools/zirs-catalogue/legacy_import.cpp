/*
 * Reads an old Access catalogue by running the reader as a separate program and then checking what
 * it wrote. The file's first bytes are checked for the Jet signature first. The child gets the
 * source path and an output path in a temporary folder. `LegacyChildProblem` turns how the child
 * ended into error text, and only a clean exit leads to `ReadLegacyOutput`. That function trusts
 * the written file only when the printed row count parses, SQLite's page check passes, the
 * catalogue reader accepts the file and the row counts agree.
 */
#include "tools/zirs-catalogue/legacy_import.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_schema.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace {

TLegacyError Broken(const QString& detail) {
    return {QStringLiteral("читатель файла Access вернул испорченные данные (%1); "
                           "каталог не записан")
                .arg(detail)};
}

// The last line the library printed, which usually names the trouble.
QString LastMessage(const QByteArray& errors) {
    // The trim drops the trailing line end, so the scan from the last line starts at text; blank
    // lines are skipped and the message is capped at 300 characters.
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromUtf8(it->trimmed());
        if (!line.isEmpty())
            return line.left(300);
    }
    return {};
}

// The row count the child printed: decimal digits and a line end, nothing
// else.
std::optional<qint64> DeclaredRowCount(const QByteArray& output) {
    // At least one digit plus the line end, and at most eleven digits, so the count always fits in
    // qint64; "350\n" gives 350.
    if (!output.endsWith('\n') || output.size() < 2 || output.size() > 12)
        return std::nullopt;
    bool ok = false;
    const QByteArray digits = output.chopped(1);
    const qint64 rows = digits.toLongLong(&ok);
    // `toLongLong` alone would also take a sign or surrounding spaces, so "+5\n" or " 5\n" would
    // pass; only bare digits are accepted.
    const bool onlyDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!ok || !onlyDigits)
        return std::nullopt;
    return rows;
}

// SQLite's own check of every page of the file the child wrote.
std::optional<QString> IntegrityProblem(const QString& path) {
    ReadOnlyCatalogueFile file(path);
    if (!file.isOpen())
        return file.error();
    file.startRead();
    QSqlQuery check(file.database());
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        return EngineErrorText(check.lastError());
    // `quick_check` always yields at least one row, so no row means the query itself failed.
    if (!check.next())
        return EngineErrorText(check.lastError());
    const QString verdict = check.value(0).toString();
    // A sound file gives exactly one row, "ok"; anything else, or a second row, is a list of
    // problems, and the first one is returned.
    if (verdict != QLatin1String("ok") || check.next())
        return verdict;
    return std::nullopt;
}

} // namespace

// Start, timeout and crash are judged before the exit code, because a killed or crashed child's
// code says nothing. The child's last stderr line is appended as " (…)" where one exists.
std::optional<QString> LegacyChildProblem(const TLegacyChildRun& run, int timeoutSeconds) {
    const QString said = LastMessage(run.Errors);
    const QString because = said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said);
    if (!run.Started)
        return QStringLiteral("не удалось запустить чтение файла Access");
    if (run.TimedOut)
        return QStringLiteral("чтение файла Access не закончилось за %1 с: файл, видимо, "
                              "повреждён; каталог не записан")
            .arg(timeoutSeconds);
    if (run.Crashed)
        return QStringLiteral("файл Access повреждён: его чтение прервалось аварийно%1; "
                              "каталог не записан")
            .arg(because);
    switch (run.ExitCode) {
    case 0:
        return std::nullopt;
    case LegacyCannotOpen:
        return QStringLiteral("файл не открывается как база данных Access%1").arg(because);
    case LegacyTableMissing:
        return QStringLiteral("в файле нет таблицы «%1» (или её не удалось прочитать)%2")
            .arg(QString::fromUtf8(CatalogueTableName), because);
    case LegacyTextTooLong:
        return QStringLiteral(
            "в файле есть текст длиннее, чем может прочитать программа; каталог не записан");
    case LegacyMemoCutShort:
        return QStringLiteral("текст столбца-заметки прочитан не весь%1: страницы с ним в файле "
                              "нет или она повреждена; каталог не записан")
            .arg(because);
    case LegacyUnreadableColumns:
        return QStringLiteral("не удалось прочитать описание столбцов таблицы%1").arg(because);
    case LegacyTooLarge:
        return QStringLiteral("таблица в файле больше, чем может быть каталог%1; каталог не "
                              "записан")
            .arg(because);
    default:
        return QStringLiteral("чтение файла Access завершилось с ошибкой %1%2")
            .arg(run.ExitCode)
            .arg(because);
    }
}

// `declaredRows` is the child's whole stdout. The child prints it only after writing the file, so
// its absence means the run is not to be trusted.
TLegacyOutcome ReadLegacyOutput(const QString& path, const QByteArray& declaredRows) {
    const std::optional<qint64> declared = DeclaredRowCount(declaredRows);
    if (!declared)
        return Broken(QStringLiteral("нет числа строк"));
    if (const auto problem = IntegrityProblem(path))
        return Broken(*problem);
    auto read = ReadCatalogueTable(path);
    // Read with the bounds of every catalogue: what no catalogue may hold is
    // refused in the reader's own words.
    if (const auto* error = std::get_if<TCatalogueReadError>(&read))
        return TLegacyError{error->Text};
    auto& table = std::get<TCatalogueTable>(read);
    // The child stops at the first row the library cannot fetch; for example, 120 declared against
    // 118 read shows rows were lost.
    if (qint64(table.Rows.size()) != *declared)
        return TLegacyError{
            QStringLiteral("в определении таблицы %1 строк, а прочитано %2: файл повреждён; "
                           "каталог не записан")
                .arg(*declared)
                .arg(table.Rows.size())};
    return std::move(table);
}

TLegacyOutcome ReadLegacyCatalogue(const QString& program, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return TLegacyError{QStringLiteral("файл не найден")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TLegacyError{QStringLiteral("файл не читается: %1").arg(file.errorString())};
    // Four bytes, then the 15-character format name. A file shorter than 19 bytes matches neither
    // signature and is refused as not Access.
    const QByteArray header = file.read(19);
    file.close();
    if (header == QByteArray("\0\1\0\0Standard ACE DB", 19))
        return TLegacyError{QStringLiteral(
            "это файл Access 2007 или новее (ACCDB); такие файлы не переносятся. Сохраните его в "
            "Access в формате .mdb (Access 2002–2003) и повторите")};
    if (header != QByteArray("\0\1\0\0Standard Jet DB", 19))
        return TLegacyError{
            QStringLiteral("это не файл Access (Jet): нет его подписи в начале файла")};

    // The child's catalogue file lives in a folder of its own, gone with it.
    QTemporaryDir folder;
    if (!folder.isValid())
        return TLegacyError{
            QStringLiteral("не удалось создать временную папку: %1").arg(folder.errorString())};
    const QString out = folder.filePath(QStringLiteral("legacy.mdb"));

    QProcess child;
    // The reader decodes text to UTF-8 by itself; a charset chosen for it
    // from outside would change the names it looks for.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("MDBICONV"));
    child.setProcessEnvironment(environment);
    child.start(program, {QString::fromLatin1(LegacyChildCommand), info.absoluteFilePath(), out});

    TLegacyChildRun run;
    run.Started = child.waitForStarted();
    if (run.Started) {
        // After a kill the wait collects the process, so its streams can still be read. A killed
        // child reports CrashExit, which is why `Crashed` excludes timeouts.
        if (!child.waitForFinished(LegacyTimeoutSeconds * 1000)) {
            run.TimedOut = true;
            child.kill();
            child.waitForFinished();
        }
        run.Crashed = !run.TimedOut && child.exitStatus() == QProcess::CrashExit;
        run.ExitCode = child.exitCode();
        run.Output = child.readAllStandardOutput();
        run.Errors = child.readAllStandardError();
    }
    if (const auto problem = LegacyChildProblem(run, LegacyTimeoutSeconds))
        return TLegacyError{*problem};
    return ReadLegacyOutput(out, run.Output);
}
