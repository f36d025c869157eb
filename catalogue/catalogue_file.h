#pragma once
// The catalogue file opened read-only, the same way for the search and for
// the catalogue tool, and closed and removed when it goes.
//
// A catalogue file comes from outside and is not trusted: whatever it holds,
// reading it ends soon and holds little memory. The table must be a table
// (a view can compute rows without end); the rows of the table, the bytes of
// any cell or row, the text one read keeps and the time one read takes are
// bounded, each well above any real catalogue and each with its own message.

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

class QElapsedTimer;
class QSqlError;
class QTemporaryDir;

// The catalogue's file name, looked for in the working folder when no other
// file is named.
inline constexpr const char* DefaultCatalogueFileName = "database.mdb";

// What stands at a catalogue's path: only a regular file (or a link to one)
// is read; a pipe or a device would keep the reader waiting or reading
// without end.
enum class TCatalogueFileKind { Missing, Folder, File, Fifo, Socket, Device };
TCatalogueFileKind CatalogueFileKindAt(const QString& path);

// At most this many rows in the table (a real catalogue holds a few dozen).
inline constexpr int CatalogueRowLimit = 10000;
// At most this many bytes in one cell, and in one row of the file.
inline constexpr int CatalogueCellByteLimit = 1 << 20;
// At most this many bytes of text kept by one read of the table (a real
// catalogue holds some tens of kilobytes).
inline constexpr qint64 CatalogueTextByteLimit = qint64(16) << 20;
// At most this long for one read: the search, the check or the export.
inline constexpr int CatalogueReadSecondsLimit = 3;

class ReadOnlyCatalogueFile {
public:
    // Opens `cataloguePath` read-only. The file is never created or written:
    // a missing file, a folder, a pipe or a device, or a file of another
    // database program is refused before SQLite sees it, and so is a
    // catalogue whose `Критерии` is not a plain table.
    explicit ReadOnlyCatalogueFile(const QString& cataloguePath);
    ~ReadOnlyCatalogueFile();
    ReadOnlyCatalogueFile(const ReadOnlyCatalogueFile&) = delete;
    ReadOnlyCatalogueFile& operator=(const ReadOnlyCatalogueFile&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    // Why the file is not open: our own text or the engine's.
    const QString& error() const { return m_error; }
    QSqlDatabase& database() { return m_db; }

    // Starts the time of one read anew: a read that goes on for more than
    // CatalogueReadSecondsLimit from here is interrupted.
    void startRead();

private:
    bool openFile(const QString& path, bool immutable);
    std::optional<QString> checkTableKind();

    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
    std::unique_ptr<QElapsedTimer> m_clock;    // the start of the current read
    std::unique_ptr<QTemporaryDir> m_snapshot; // a private copy read in place of the file
};

// The database engine's own text of an error, or Qt's where the engine gave
// none; a read stopped by one of the bounds above is named by its own text.
QString EngineErrorText(const QSqlError& error);

// The bound on the text one read keeps, as its message: "Текст строк каталога
// больше 16 МБ…".
QString CatalogueTextLimitText();
// The bound on the rows of the table, as its message, for `rows` rows.
QString CatalogueRowLimitText(qint64 rows);
