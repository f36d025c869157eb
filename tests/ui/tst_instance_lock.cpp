// The one-copy lock's folder: a runtime folder someone else could plant the
// lock file in, or hold it in, is refused, and a folder of the user's own
// under the home cache is taken instead; a folder another user made first
// in the shared /tmp never turns the rule off.

#include "tests/support/private_mount.h"
#include "ui/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Any user but this one; the kernel's overflow user exists on every Linux.
constexpr uid_t OtherUser = 65534;

int ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode) : 0;
}

// Makes `path` as the kind of folder another user, or a mistake, left.
bool MakeFolder(const QString& path, const QString& kind, const QString& elsewhere) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("symlink"))
        return QFile::link(elsewhere, path);
    if (::mkdir(name.constData(), 0700) != 0)
        return false;
    if (kind == QLatin1String("other owner"))
        return ::chown(name.constData(), OtherUser, OtherUser) == 0;
    if (kind == QLatin1String("world-writable"))
        return ::chmod(name.constData(), 0777) == 0;
    if (kind == QLatin1String("group-writable"))
        return ::chmod(name.constData(), 0770) == 0;
    return true;
}

} // namespace

class InstanceLockTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lockFolder_data();
    void lockFolder();
    void secondCopyFindsTheLockHeld();

private:
    std::optional<QTemporaryDir> m_home;
    QString m_sharedTmp; // why /tmp is not the test's own, if it is not
};

void InstanceLockTest::initTestCase() {
    // Another user's folder in /tmp may only be made in a /tmp of our own.
    if (const auto why = MountPrivateTmp())
        m_sharedTmp = *why;
}

void InstanceLockTest::init() {
    m_home.emplace();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
}

void InstanceLockTest::cleanup() {
    qunsetenv("XDG_RUNTIME_DIR");
    // Only ever in the /tmp of the test's own.
    if (m_sharedTmp.isEmpty()) {
        const QByteArray planted = QFile::encodeName(QStringLiteral("/tmp/zirs-%1").arg(getuid()));
        if (::unlink(planted.constData()) != 0)
            ::rmdir(planted.constData());
    }
}

void InstanceLockTest::lockFolder_data() {
    QTest::addColumn<QString>("runtime"); // the runtime folder: "unset" or its kind
    QTest::addColumn<QString>("shared");  // what stands at /tmp/zirs-<uid>: "" or its kind
    QTest::addColumn<bool>("runtimeTaken");
    QTest::newRow("own runtime folder") << "private"
                                        << "" << true;
    QTest::newRow("runtime folder owned by another user") << "other owner"
                                                          << "" << false;
    QTest::newRow("runtime folder others can write") << "world-writable"
                                                     << "" << false;
    QTest::newRow("runtime folder the group can write") << "group-writable"
                                                        << "" << false;
    QTest::newRow("runtime folder a symlink") << "symlink"
                                              << "" << false;
    QTest::newRow("no runtime folder") << "unset"
                                       << "" << false;
    QTest::newRow("no runtime folder, /tmp one made first, mode 777") << "unset"
                                                                      << "world-writable" << false;
    QTest::newRow("no runtime folder, /tmp one another user's own") << "unset"
                                                                    << "other owner" << false;
    QTest::newRow("no runtime folder, /tmp one a symlink") << "unset"
                                                           << "symlink" << false;
}

void InstanceLockTest::lockFolder() {
    QFETCH(QString, runtime);
    QFETCH(QString, shared);
    QFETCH(bool, runtimeTaken);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString elsewhere = base.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
    if (!shared.isEmpty()) {
        if (!m_sharedTmp.isEmpty())
            QSKIP(qPrintable(m_sharedTmp));
        const QString planted = QStringLiteral("/tmp/zirs-%1").arg(getuid());
        if (!MakeFolder(planted, shared, elsewhere))
            QSKIP("making another user's folder needs root");
    }
    const QString runtimeFolder = base.filePath(QStringLiteral("runtime"));
    if (runtime != QLatin1String("unset")) {
        if (!MakeFolder(runtimeFolder, runtime, elsewhere))
            QSKIP("giving a folder to another user needs root");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    }

    const QString cacheFolder = m_home->filePath(QStringLiteral(".cache/zirs-tavelin"));
    const QString folder = QString::fromStdString(InstanceLockFolder());
    QCOMPARE(folder, runtimeTaken ? runtimeFolder : cacheFolder);

    // The lock itself is taken in the folder chosen, never in a refused one.
    const std::string name = "zirs-lock-test-" + std::to_string(getpid());
    QCOMPARE(AcquireInstanceLock(name), InstanceLockResult::Acquired);
    QVERIFY(QFile::exists(folder + QLatin1Char('/') + QString::fromStdString(name)));
    QVERIFY(!QFile::exists(elsewhere + QLatin1Char('/') + QString::fromStdString(name)));
    if (runtimeTaken)
        return;
    // The cache folder is the user's alone.
    QVERIFY(S_ISDIR(ModeOf(cacheFolder)));
    QCOMPARE(ModeOf(cacheFolder) & 077, 0);
}

void InstanceLockTest::secondCopyFindsTheLockHeld() {
    // With no runtime folder a second copy still finds the first one's lock
    // (a second descriptor on the file is as good as a second process).
    const std::string name = "zirs-lock-test-second-" + std::to_string(getpid());
    QCOMPARE(AcquireInstanceLock(name), InstanceLockResult::Acquired);
    QCOMPARE(AcquireInstanceLock(name), InstanceLockResult::HeldByOther);

    // A cache folder others may write into is never used.
    const QString cacheFolder = m_home->filePath(QStringLiteral(".cache/zirs-tavelin"));
    QVERIFY(::chmod(QFile::encodeName(cacheFolder).constData(), 0777) == 0);
    QCOMPARE(QString::fromStdString(InstanceLockFolder()), QString());
}

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "tst_instance_lock.moc"
