#pragma once
// The one-copy rule. A running copy holds an exclusive lock on a file named
// after the lock in a folder of the user's own; the kernel drops the lock
// when the process ends in any way, a crash included, so a stale lock never
// keeps the program from starting.

#include <string>

enum class InstanceLockResult {
    Acquired,    // this is the only running copy; the lock is held until exit
    HeldByOther, // another copy runs
    Unavailable, // no folder of the user's own can be had at all; run unguarded
};

// The folder for the lock file: $XDG_RUNTIME_DIR, else (when it is unset or
// not the user's alone) a folder under the user's home cache
// ($XDG_CACHE_HOME or ~/.cache, then zirs-tavelin), made private to the user
// when missing. Only a folder of the user's own that no one else may write
// into, and no symbolic link, is used, so no other user can plant or hold
// the lock file, or send it elsewhere; a shared folder such as /tmp, where
// anyone may make the folder first, is never used. Empty when there is no
// such folder.
std::string InstanceLockFolder();

// Takes the lock `name` for the rest of the process's life.
InstanceLockResult AcquireInstanceLock(const std::string& name);
