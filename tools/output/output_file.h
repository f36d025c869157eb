#pragma once
// Writing what a tool produces to the place the user named, without ever
// destroying what is there by mistake:
//   - no name: standard output, written into as it is;
//   - a path that exists and is not a regular file (a device, a FIFO, a
//     socket, /dev/stdout): written into directly, never replaced;
//   - a regular file, also one reached through a symbolic link (the link
//     stays): a new file is written beside it and renamed over it only once
//     every byte is on disk, so until then, and after any failure, the old
//     file stays whole; the new file keeps the old one's mode, and a file
//     this user may not write is not replaced;
//   - a path that names the same file as one of the inputs: refused.
// Every write is checked for all of its bytes.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include <sys/types.h>

// A file as the system knows it, by whatever name it is reached.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity& other) const {
        return Device == other.Device && Inode == other.Inode;
    }
};

// A file the tool reads, by the name the user gave it. Only a regular file
// has an identity here: a pipe or a device can be read and written at once.
struct InputFile {
    QString Name;
    std::optional<FileIdentity> Identity;
};

// The input at `path`; "-" is standard input.
InputFile InputFileAt(const QString& path);

enum class OutputLanguage { English, Russian };

// Why an output cannot be used.
struct OutputProblem {
    enum Kind {
        None,
        SameAsInput,  // it is one of the inputs (`Input` names it)
        Folder,       // a folder is in its place
        DanglingLink, // a symbolic link to nothing
        LinkInPlace,  // a symbolic link where the tool names its own file
        NotRegular,   // a device, pipe or socket where the tool names its own file
        System,       // the system refused (`Errno`)
    } What = None;
    QString Input;
    int Errno = 0;
};

class OutputFile {
public:
    enum class Place {
        // A path the user named: a device or a pipe is written into, a
        // symbolic link is followed to the file it names.
        Named,
        // A file the tool names itself inside a folder, such as a report:
        // only a regular file is replaced; a link, a device or a pipe in its
        // place is refused, never followed or written into.
        InFolder,
    };

    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens `path` (empty: standard output). False, with problem() set, when
    // it cannot be used; nothing has been changed then.
    bool open(const QString& path, const std::vector<InputFile>& inputs = {},
              Place place = Place::Named);
    // Buffers `bytes`; false once anything failed.
    bool write(const QByteArray& bytes);
    // Hands what is buffered to the system (a reader of a pipe sees it now).
    bool flush();
    // Writes the rest and puts a regular file in place. False, with
    // Problem() set, when any byte did not go out; a replaced file then
    // keeps its old content.
    bool commit();

    // The path as given, or "standard output" in the chosen language.
    QString name(OutputLanguage language = OutputLanguage::English) const;
    const OutputProblem& problem() const { return m_problem; }
    // "cannot write "NAME": why" (or its Russian).
    QString problemText(OutputLanguage language = OutputLanguage::English) const;

private:
    enum class Mode { Closed, Direct, Replace };

    bool fail(OutputProblem::Kind kind, int error = 0);
    bool writeBuffered();
    void discard();

    QString m_path;
    Mode m_mode = Mode::Closed;
    int m_descriptor = -1;
    bool m_ownDescriptor = false;
    QString m_temporaryPath; // Replace: the new file beside the target
    QString m_finalPath;     // Replace: the path renamed over
    QByteArray m_buffer;
    OutputProblem m_problem;
};

// Writes `bytes` to standard output, all of them, and flushes; false (and
// the problem in `problem`) when they did not all go out.
bool WriteStandardOutput(const QByteArray& bytes, const std::vector<InputFile>& inputs = {},
                         QString* problem = nullptr,
                         OutputLanguage language = OutputLanguage::English);
