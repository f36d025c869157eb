#include "ui/instance_lock.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process keeps the descriptor open for its whole life; closing it would
// release the lock.
int HeldLockDescriptor = -1;

// Accept only a real folder owned by us that nobody else can write into, so
// no one can plant the lock file or hold it for us.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// The user's cache folder, where only the user can make anything.
std::string CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return cache;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.cache";
}

} // namespace

std::string InstanceLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsPrivateFolder(runtime))
        return runtime;
    const std::string cache = CacheFolder();
    if (cache.empty())
        return {};
    const std::string folder = cache + "/zirs-tavelin";
    if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

InstanceLockResult AcquireInstanceLock(const std::string& name) {
    const std::string folder = InstanceLockFolder();
    if (folder.empty())
        return InstanceLockResult::Unavailable;

    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceLockResult::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? InstanceLockResult::HeldByOther : InstanceLockResult::Unavailable;
    }
    if (HeldLockDescriptor >= 0)
        close(HeldLockDescriptor);
    HeldLockDescriptor = fd;
    return InstanceLockResult::Acquired;
}
