/*
 * Puts the process once into a mount namespace of its own, with every mount made private. It then
 * mounts tmpfs on folders there, either a size-bounded one or a fresh /tmp. Failures come back as
 * text that carries errno's reason.
 */
#include "tests/support/private_mount.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>

namespace {

// Once per process: a namespace of its own whose mounts propagate nowhere.
std::optional<QString> EnterPrivateMounts() {
    // The lambda runs once, and its outcome, a failure included, is returned to every later call
    // without a new attempt.
    static const std::optional<QString> entered = []() -> std::optional<QString> {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of the test's own (%1; needs root)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        // Making / and every mount under it private keeps later mounts from propagating to shared
        // mounts outside the namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts cannot be made private (%1)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }();
    return entered;
}

std::optional<QString> MountTmpfs(const QString& folder, const QByteArray& options) {
    if (const auto error = EnterPrivateMounts())
        return error;
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0)
        return QStringLiteral("no tmpfs on %1 (%2)")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return std::nullopt;
}

} // namespace

std::optional<QString> MountSmallFileSystem(const QString& folder, qint64 bytes) {
    // For bytes = 65536 the options are "size=65536,mode=0755".
    return MountTmpfs(folder, "size=" + QByteArray::number(bytes) + ",mode=0755");
}

// MNT_DETACH detaches at once, even while files on the mount are open; the result is not checked.
void Unmount(const QString& folder) {
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

std::optional<QString> MountPrivateTmp() {
    return MountTmpfs(QStringLiteral("/tmp"), "mode=1777");
}
