#include "catalogue/catalogue_file.h"

#include "catalogue/catalogue_schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <atomic>

#include <sys/stat.h>

namespace {

// Every connection gets a name of its own, so two searches (or two tests)
// never share or disturb a connection.
QString NewConnectionName() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("zirs-catalogue-%1").arg(++counter);
}

// A WAL catalogue whose -wal file is left over with no -shm beside it (its
// writer is gone) would make even a read-only connection create the -shm
// and leave it there; up to this size it is read from a private copy.
constexpr qint64 SnapshotByteLimit = qint64(64) << 20;

// How often the engine asks whether to go on: every so many steps of its
// program, a few microseconds of work.
constexpr int StepsBetweenChecks = 1000;

bool IsWalHeader(const QByteArray& header) {
    constexpr char walVersion = 2;
    return header.size() >= 20 && header.startsWith("SQLite format 3") &&
           (header[18] == walVersion || header[19] == walVersion);
}

QByteArray FileHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(32);
}

// What stands at the path when it is not a regular file, in words.
std::optional<QString> NotAFileText(const QString& path) {
    QString what;
    switch (CatalogueFileKindAt(path)) {
    case TCatalogueFileKind::File:
        return std::nullopt;
    case TCatalogueFileKind::Missing:
        return QStringLiteral("Не найден файл каталога \"%1\".").arg(path);
    case TCatalogueFileKind::Folder:
        what = QStringLiteral("папка");
        break;
    case TCatalogueFileKind::Fifo:
        what = QStringLiteral("именованный канал (FIFO)");
        break;
    case TCatalogueFileKind::Socket:
        what = QStringLiteral("сокет");
        break;
    case TCatalogueFileKind::Device:
        what = QStringLiteral("устройство");
        break;
    }
    return QStringLiteral("\"%1\" — не файл каталога, а %2: каталог читается только из обычного "
                          "файла.")
        .arg(path, what);
}

int StopWhenLate(void* clock) {
    return static_cast<QElapsedTimer*>(clock)->hasExpired(CatalogueReadSecondsLimit * 1000) ? 1 : 0;
}

sqlite3* NativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Set when the file is not an SQLite catalogue we can open but a file of
// another database program recognised by its first bytes: an explanation in
// Russian of what the file is and what to do with it. Nothing is written.
std::optional<QString> ForeignCatalogueExplanation(const QString& cataloguePath) {
    static const QByteArray jet("\0\1\0\0Standard Jet DB", 19);
    static const QByteArray ace("\0\1\0\0Standard ACE DB", 19);
    const QByteArray header = FileHeader(cataloguePath);
    const QString name = QFileInfo(cataloguePath).fileName();
    if (header.startsWith(jet)) {
        return QStringLiteral(
                   "Файл «%1» — каталог в старом формате Microsoft Access (Jet), а программа "
                   "читает каталог только в своём формате. Преобразуйте его командой "
                   "zirs-catalogue import-legacy %1 --into новый.mdb и положите новый файл на "
                   "место старого. Сам файл «%1» не изменён.")
            .arg(name);
    }
    if (header.startsWith(ace)) {
        return QStringLiteral(
                   "Файл «%1» — база данных Microsoft Access 2007 или новее (ACCDB); такой "
                   "каталог программа не читает. Сохраните его в Access в формате .mdb "
                   "(Access 2002–2003) и преобразуйте командой zirs-catalogue import-legacy. "
                   "Сам файл «%1» не изменён.")
            .arg(name);
    }
    return std::nullopt;
}

} // namespace

TCatalogueFileKind CatalogueFileKindAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return TCatalogueFileKind::Missing;
    if (S_ISREG(info.st_mode))
        return TCatalogueFileKind::File;
    if (S_ISDIR(info.st_mode))
        return TCatalogueFileKind::Folder;
    if (S_ISFIFO(info.st_mode))
        return TCatalogueFileKind::Fifo;
    if (S_ISSOCK(info.st_mode))
        return TCatalogueFileKind::Socket;
    return TCatalogueFileKind::Device;
}

QString CatalogueTextLimitText() {
    return QStringLiteral("Текст строк каталога больше %1 МБ: такой каталог не читается.")
        .arg(CatalogueTextByteLimit >> 20);
}

QString CatalogueRowLimitText(qint64 rows) {
    return QStringLiteral("В таблице \"%1\" каталога слишком много строк: %2 при пределе %3.")
        .arg(QString::fromUtf8(CatalogueTableName))
        .arg(rows)
        .arg(CatalogueRowLimit);
}

QString EngineErrorText(const QSqlError& error) {
    if (error.nativeErrorCode() == QString::number(SQLITE_INTERRUPT))
        return QStringLiteral("Чтение каталога не уложилось в %1 с и прервано: файл каталога, "
                              "видимо, повреждён или составлен так, что чтение не кончается.")
            .arg(CatalogueReadSecondsLimit);
    if (error.nativeErrorCode() == QString::number(SQLITE_TOOBIG))
        return QStringLiteral("В каталоге есть ячейка или строка больше %1 МБ: такой каталог не "
                              "читается.")
            .arg(CatalogueCellByteLimit >> 20);
    const QString engineText = error.databaseText().trimmed();
    return engineText.isEmpty() ? error.text().trimmed() : engineText;
}

ReadOnlyCatalogueFile::ReadOnlyCatalogueFile(const QString& cataloguePath)
    : m_name(NewConnectionName()) {
    // Opening a missing file must not create it, and a pipe or a device
    // would keep the reader waiting or reading without end: say what stands
    // there instead.
    if (const auto notAFile = NotAFileText(cataloguePath)) {
        m_error = *notAFile;
        return;
    }
    if (const auto foreign = ForeignCatalogueExplanation(cataloguePath)) {
        m_error = *foreign;
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_error = QStringLiteral("Нет драйвера базы данных SQLite (QSQLITE).");
        return;
    }

    const QFileInfo file(cataloguePath);
    const QString walPath = file.absoluteFilePath() + QStringLiteral("-wal");
    const QString shmPath = file.absoluteFilePath() + QStringLiteral("-shm");
    QString path = cataloguePath;
    bool immutable = false;
    if (IsWalHeader(FileHeader(cataloguePath))) {
        if (!QFileInfo::exists(walPath)) {
            // Every page is in the file itself: opened as immutable, it
            // makes no -wal or -shm file beside it.
            immutable = true;
        } else if (!QFileInfo::exists(shmPath) &&
                   file.size() + QFileInfo(walPath).size() <= SnapshotByteLimit) {
            m_snapshot = std::make_unique<QTemporaryDir>();
            const QString copy = m_snapshot->filePath(QStringLiteral("catalogue"));
            if (m_snapshot->isValid() && QFile::copy(cataloguePath, copy) &&
                QFile::copy(walPath, copy + QStringLiteral("-wal")) && !QFileInfo::exists(shmPath))
                path = copy;
            else
                m_snapshot.reset(); // a writer came meanwhile: its -shm is its own
        }
    }
    if (!openFile(path, immutable))
        return;
    if (const auto error = checkTableKind())
        m_error = *error;
}

bool ReadOnlyCatalogueFile::openFile(const QString& path, bool immutable) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // Read-only: the file is never written and no journal is made. A short
    // busy wait rides out a brief writer's lock without freezing the window
    // behind a long one.
    QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=500");
    if (immutable) {
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(QStringLiteral("immutable=1"));
        m_db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        m_db.setDatabaseName(path);
    }
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        m_error = EngineErrorText(m_db.lastError());
        return false;
    }
    sqlite3* handle = NativeHandle(m_db);
    if (!handle) {
        m_error = QStringLiteral("Драйвер базы данных не даёт доступа к SQLite.");
        return false;
    }
    // The bounds of every read on this connection: no value or row longer
    // than the cell bound, and no statement running past the time bound.
    m_clock = std::make_unique<QElapsedTimer>();
    m_clock->start();
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, CatalogueCellByteLimit);
    sqlite3_progress_handler(handle, StepsBetweenChecks, StopWhenLate, m_clock.get());
    return true;
}

std::optional<QString> ReadOnlyCatalogueFile::checkTableKind() {
    // A view named like the table computes its rows on every read, without
    // end if it likes; a virtual table runs a module's code. Only rows
    // stored in a table are a catalogue.
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ?")))
        return EngineErrorText(query.lastError());
    query.addBindValue(QString::fromUtf8(CatalogueTableName));
    if (!query.exec())
        return EngineErrorText(query.lastError());
    std::optional<QString> refusal;
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString sql = query.value(1).toString().trimmed();
        if (type == QLatin1String("table") &&
            !sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            continue;
        const QString what = type == QLatin1String("view") ? QStringLiteral("представление (VIEW)")
                             : type == QLatin1String("table")
                                 ? QStringLiteral("виртуальная таблица")
                                 : type;
        refusal = QStringLiteral("\"%1\" в файле каталога — %2, а не таблица: каталог хранит "
                                 "свои строки только в обычной таблице.")
                      .arg(QString::fromUtf8(CatalogueTableName), what);
    }
    if (query.lastError().isValid())
        return EngineErrorText(query.lastError());
    return refusal;
}

void ReadOnlyCatalogueFile::startRead() {
    if (m_clock)
        m_clock->start();
}

ReadOnlyCatalogueFile::~ReadOnlyCatalogueFile() {
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}
