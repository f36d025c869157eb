#pragma once
// File systems of a test's own: the test process moves into a mount
// namespace of its own, so what it mounts there no other process sees and
// it all goes when the test ends. Needs root (or CAP_SYS_ADMIN); where that
// is missing each call says why, for the test to skip with that reason.

#include <QString>

#include <optional>

// Mounts an empty tmpfs of `bytes` (a multiple of the page size) on the
// existing folder `folder`: a disk that is full after that many bytes.
// Nothing when it worked, else why not.
std::optional<QString> MountSmallFileSystem(const QString& folder, qint64 bytes);

// Takes back what was mounted on `folder`, so the folder can go.
void Unmount(const QString& folder);

// Gives the test a /tmp of its own (an empty tmpfs), where it may make
// what another user could make first in the shared one.
std::optional<QString> MountPrivateTmp();
