#pragma once
// Carrying over an old Access (Jet) catalogue. libmdb reports most faults
// only on its standard error and can crash on a damaged file, so the file is
// read by a child process: this program run again with a hidden command.
// The child writes what it read as a catalogue file of our own, with our
// own writer, into a folder the parent made for it, and prints the number of
// rows the Access table's definition counts. The parent trusts nothing of
// it: it reads that file like any catalogue, with every bound, and takes the
// table only when the child ended well, the file is whole and it holds as
// many rows as the definition counts.

#include "catalogue/catalogue_table.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// The hidden command that runs this program as the reader:
// `--read-jet-catalogue ACCESS.mdb OUT`.
inline constexpr const char* LegacyChildCommand = "--read-jet-catalogue";
// How long the reader may take before it counts as hung.
inline constexpr int LegacyTimeoutSeconds = 10;

struct TLegacyError {
    QString Text;
};

using TLegacyOutcome = std::variant<TCatalogueTable, TLegacyError>;

// Reads the table `Критерии` of the Access file `path` through the child
// `program`.
TLegacyOutcome ReadLegacyCatalogue(const QString& program, const QString& path);

// The reader's exit codes other than 0.
enum LegacyChildExit {
    LegacyCannotOpen = 3,
    LegacyTableMissing = 4,
    LegacyTextTooLong = 5,
    LegacyUnreadableColumns = 6,
    LegacyMemoCutShort = 7, // a memo read shorter than its stored length
    LegacyTooLarge = 8,     // more rows or text than a catalogue may hold
    LegacyNotWritten = 9,   // the catalogue file could not be written
};

// How the child ended.
struct TLegacyChildRun {
    bool Started = true;
    bool TimedOut = false;
    bool Crashed = false; // killed by a signal
    int ExitCode = 0;
    QByteArray Output; // stdout: the row count of the table's definition
    QByteArray Errors; // stderr: what the library printed
};

// Why the child's run gave no catalogue, in Russian; nothing when it ended
// well.
std::optional<QString> LegacyChildProblem(const TLegacyChildRun& run, int timeoutSeconds);

// The catalogue the child wrote at `path`, read like any catalogue, checked
// whole and against the row count it printed (`declaredRows`).
TLegacyOutcome ReadLegacyOutput(const QString& path, const QByteArray& declaredRows);

// The child: reads the Access file `path`, writes its table as a catalogue
// file at `out`, prints the definition's row count; returns the exit code.
int RunLegacyChild(const char* path, const char* out);
