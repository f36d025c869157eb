#include "tools/zirs-catalogue/catalogue_writer.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Quoted(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString WriterConnectionName() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("zirs-catalogue-writer-%1").arg(++counter);
}

std::optional<QString> WriteRows(QSqlDatabase& db, const TCatalogueTable& table) {
    const QString tableName = Quoted(QString::fromUtf8(CatalogueTableName));
    QStringList definitions;
    QStringList placeholders;
    for (int c = 0; c < table.Columns.size(); ++c) {
        QString definition = Quoted(table.Columns[c]);
        const QString type = c < table.DeclaredTypes.size() ? table.DeclaredTypes[c] : QString();
        if (!type.isEmpty())
            definition += QLatin1Char(' ') + type;
        definitions << definition;
        placeholders << QStringLiteral("?");
    }
    QSqlQuery create(db);
    if (!create.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(tableName, definitions.join(", "))))
        return EngineErrorText(create.lastError());
    if (!db.transaction())
        return EngineErrorText(db.lastError());
    QSqlQuery insert(db);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(tableName, placeholders.join(", "))))
        return EngineErrorText(insert.lastError());
    for (const auto& row : table.Rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            insert.bindValue(static_cast<int>(c), row[c]);
        if (!insert.exec())
            return EngineErrorText(insert.lastError());
    }
    if (!db.commit())
        return EngineErrorText(db.lastError());
    return std::nullopt;
}

// The new catalogue's file while it is written and checked: hidden beside
// the target, with a mark of its own so that what a killed import left is
// known for what it is.
QString TemporaryTemplate(const QFileInfo& target) {
    return target.absoluteDir().filePath(
        QStringLiteral(".%1.zirs-new-XXXXXX").arg(target.fileName()));
}

// Removes what earlier imports into `target` left when they were killed: the
// new file they had not put in place and SQLite's files beside it. Only
// called under the import lock, so no running import owns any of them.
void RemoveLeftovers(const QFileInfo& target) {
    const QString prefix = QStringLiteral(".%1.zirs-new-").arg(target.fileName());
    const QDir folder = target.absoluteDir();
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QString rest = name.mid(prefix.size());
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            if (rest.endsWith(QLatin1String(suffix)))
                rest.chop(int(std::strlen(suffix)));
        }
        if (rest.size() == 6)
            QFile::remove(folder.filePath(name));
    }
}

// An exclusive lock on a file beside the target, held by one import at a
// time and removed when it ends. Another import finds it held and refuses.
class ImportLock {
public:
    explicit ImportLock(const QString& target) {
        const QFileInfo info(target);
        m_path = QFile::encodeName(
            info.absoluteDir().filePath(QStringLiteral(".%1.lock").arg(info.fileName())));
        // The file may be removed by the import that held it between our
        // open and our lock; then it is opened again.
        for (int attempt = 0; attempt < 10; ++attempt) {
            m_descriptor =
                ::open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_descriptor < 0) {
                m_problem = QStringLiteral("не удалось создать файл блокировки рядом с «%1»: %2")
                                .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            if (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
                m_problem = errno == EWOULDBLOCK
                                ? QStringLiteral("в «%1» сейчас пишет другой запуск "
                                                 "zirs-catalogue; повторите, когда он закончит")
                                      .arg(target)
                                : QStringLiteral("не удалось заблокировать «%1»: %2")
                                      .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
                release(false);
                return;
            }
            struct stat held {};
            struct stat named {};
            if (::fstat(m_descriptor, &held) == 0 && ::lstat(m_path.constData(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return;
            release(false);
        }
        m_problem = QStringLiteral("не удалось заблокировать «%1»").arg(target);
    }
    ~ImportLock() { release(true); }
    ImportLock(const ImportLock&) = delete;
    ImportLock& operator=(const ImportLock&) = delete;

    bool held() const { return m_descriptor >= 0; }
    const QString& error() const { return m_problem; }

private:
    void release(bool remove) {
        if (m_descriptor < 0)
            return;
        // Removed while still held, so no other import can lock this file
        // and then see it vanish.
        if (remove)
            ::unlink(m_path.constData());
        ::close(m_descriptor);
        m_descriptor = -1;
    }

    QByteArray m_path;
    int m_descriptor = -1;
    QString m_problem;
};

} // namespace

QString BackupPath(const QString& target) {
    return target + QStringLiteral(".bak");
}

std::optional<QString> WriteCatalogueFile(const TCatalogueTable& table, const QString& path) {
    if (table.Columns.isEmpty())
        return QStringLiteral("в таблице нет ни одного столбца");
    for (const auto& row : table.Rows) {
        if (row.size() != static_cast<std::size_t>(table.Columns.size()))
            return QStringLiteral("в строке таблицы не столько ячеек, сколько столбцов");
    }
    const QString connectionName = WriterConnectionName();
    std::optional<QString> error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        if (!db.open())
            error = EngineErrorText(db.lastError());
        else
            error = WriteRows(db, table);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return error;
}

TInstallOutcome InstallCatalogue(const TCatalogueTable& table, const QString& target,
                                 bool replace) {
    TInstallOutcome outcome;
    const QFileInfo given(target);
    if (given.isSymLink() && !given.exists()) {
        outcome.Error =
            QStringLiteral("«%1» — символическая ссылка на несуществующий файл").arg(target);
        return outcome;
    }
    if (given.exists() && !replace) {
        outcome.Error = QStringLiteral("файл «%1» уже есть; чтобы заменить его, добавьте --replace")
                            .arg(target);
        return outcome;
    }
    if (given.isDir()) {
        outcome.Error = QStringLiteral("«%1» — папка, а не файл").arg(target);
        return outcome;
    }
    if (given.exists() && !given.isFile()) {
        outcome.Error = QStringLiteral("«%1» — не обычный файл (устройство, канал или сокет); "
                                       "каталог на его место не ставится")
                            .arg(target);
        return outcome;
    }
    // A link is followed: the file it names is replaced, the link stays.
    const QFileInfo targetInfo(given.isSymLink() ? given.canonicalFilePath() : target);
    const QString finalPath = targetInfo.filePath();

    // One import into a target at a time, from check to rename: two at once
    // would each keep the other's catalogue as the backup and lose the old
    // one.
    ImportLock lock(finalPath);
    if (!lock.held()) {
        outcome.Error = lock.error();
        return outcome;
    }
    RemoveLeftovers(targetInfo);

    // The new file is made beside the target so the final rename stays on
    // one file system and replaces the old file in one step.
    QTemporaryFile temporary(TemporaryTemplate(targetInfo));
    if (!temporary.open()) {
        outcome.Error = QStringLiteral("не удалось создать файл в папке «%1»: %2")
                            .arg(targetInfo.absolutePath(), temporary.errorString());
        return outcome;
    }
    const QString temporaryPath = temporary.fileName();
    temporary.close();
    // SQLite's own journal beside the new file goes with it.
    const auto removeJournal = [&temporaryPath] {
        QFile::remove(temporaryPath + QStringLiteral("-journal"));
    };
    if (auto error = WriteCatalogueFile(table, temporaryPath)) {
        removeJournal();
        outcome.Error = QStringLiteral("не удалось записать новый каталог: %1").arg(*error);
        return outcome;
    }

    outcome.Findings = CheckCatalogueFile(temporaryPath);
    if (HasFaults(outcome.Findings)) {
        outcome.Error =
            QStringLiteral("новый каталог не прошёл проверку; файл «%1» не записан").arg(target);
        return outcome;
    }

    // A new catalogue is readable by all and written by its owner; one that
    // replaces another keeps its mode (a read-only catalogue stays read-only)
    // and, where this process may give it, its owner.
    mode_t mode = 0644;
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(finalPath).constData(), &old) == 0;
    if (replacing) {
        mode = old.st_mode & 07777;
        // The old file stays as NAME.bak: a hard link where the file system
        // allows one, a copy otherwise; the target itself is only ever
        // replaced by the rename below.
        const QString backup = BackupPath(finalPath);
        QFile::remove(backup);
        if (::link(QFile::encodeName(finalPath).constData(),
                   QFile::encodeName(backup).constData()) != 0 &&
            !QFile::copy(finalPath, backup)) {
            outcome.Error =
                QStringLiteral("не удалось сохранить старый каталог как «%1»").arg(backup);
            return outcome;
        }
    }
    const QByteArray temporaryName = QFile::encodeName(temporaryPath);
    if (::chmod(temporaryName.constData(), mode) != 0 ||
        (replacing && ::geteuid() == 0 &&
         ::chown(temporaryName.constData(), old.st_uid, old.st_gid) != 0)) {
        outcome.Error = QStringLiteral("не удалось задать права новому каталогу «%1»").arg(target);
        return outcome;
    }
    if (std::rename(temporaryName.constData(), QFile::encodeName(finalPath).constData()) != 0) {
        outcome.Error =
            QStringLiteral("не удалось поставить новый каталог на место «%1»").arg(target);
        return outcome;
    }
    temporary.setAutoRemove(false);
    outcome.Installed = true;
    return outcome;
}
