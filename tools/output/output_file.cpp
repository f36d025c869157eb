#include "tools/output/output_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers are small and many: they go out in blocks of this size.
constexpr qsizetype BufferBytes = 1 << 16;

// A name of a file may hold 255 bytes; the new file beside the target adds
// a dot, a dot and eight letters to a beginning of the target's name.
constexpr qsizetype TemporaryStemBytes = 200;

std::optional<FileIdentity> IdentityOf(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> IdentityOfDescriptor(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

const InputFile* SameInput(const std::optional<FileIdentity>& identity,
                           const std::vector<InputFile>& inputs) {
    if (!identity)
        return nullptr;
    for (const InputFile& input : inputs) {
        if (input.Identity && *input.Identity == *identity)
            return &input;
    }
    return nullptr;
}

bool WriteAll(int descriptor, const char* data, qsizetype size, int& error) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<std::size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The first bytes of `name`, cut at a character boundary.
QByteArray Stem(const QByteArray& name) {
    if (name.size() <= TemporaryStemBytes)
        return name;
    qsizetype end = TemporaryStemBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

// A new, empty file beside `target`, made by this process alone: never an
// existing file, never through a link.
int CreateBeside(const QString& target, QString& created, int& error) {
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray stem = Stem(QFile::encodeName(info.fileName()));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = folder + "/." + stem + '.';
        for (int i = 0; i < 8; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        // The mode before the umask, as for any new file; an existing
        // target's mode is put on afterwards.
        const int descriptor =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            created = QFile::decodeName(name);
            return descriptor;
        }
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

// The system's text for an error; strerror_r, as reports fail in several
// threads at once.
QString SystemErrorText(int error) {
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(error, buffer, sizeof buffer));
}

} // namespace

InputFile InputFileAt(const QString& path) {
    InputFile input{path, std::nullopt};
    if (path == QLatin1String("-")) {
        input.Identity = IdentityOfDescriptor(STDIN_FILENO);
    } else {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            input.Identity = IdentityOf(info);
    }
    return input;
}

OutputFile::~OutputFile() {
    Discard();
}

bool OutputFile::Fail(OutputProblem::Kind kind, int error) {
    if (CurrentProblem.What == OutputProblem::None) {
        CurrentProblem.What = kind;
        CurrentProblem.Errno = error;
    }
    Discard();
    return false;
}

void OutputFile::Discard() {
    if (OwnDescriptor && Descriptor >= 0)
        ::close(Descriptor);
    if (Current == Mode::Replace && !TemporaryPath.isEmpty())
        ::unlink(QFile::encodeName(TemporaryPath).constData());
    Descriptor = -1;
    OwnDescriptor = false;
    TemporaryPath.clear();
    Buffer.clear();
    Current = Mode::Closed;
}

bool OutputFile::Open(const QString& path, const std::vector<InputFile>& inputs, Place place) {
    Discard();
    Path = path;
    CurrentProblem = {};
    if (path.isEmpty()) {
        if (const InputFile* input = SameInput(IdentityOfDescriptor(STDOUT_FILENO), inputs)) {
            CurrentProblem.Input = input->Name;
            return Fail(OutputProblem::SameAsInput);
        }
        Descriptor = STDOUT_FILENO;
        Current = Mode::Direct;
        return true;
    }

    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno != ENOENT)
            return Fail(OutputProblem::System, errno);
        FinalPath = path; // a new file
    } else {
        struct stat info = entry;
        if (S_ISLNK(entry.st_mode)) {
            if (place == Place::InFolder)
                return Fail(OutputProblem::LinkInPlace);
            if (::stat(name.constData(), &info) != 0)
                return Fail(errno == ENOENT ? OutputProblem::DanglingLink : OutputProblem::System,
                            errno);
        }
        if (S_ISDIR(info.st_mode))
            return Fail(OutputProblem::Folder);
        if (const InputFile* input = SameInput(IdentityOf(info), inputs)) {
            CurrentProblem.Input = input->Name;
            return Fail(OutputProblem::SameAsInput);
        }
        if (place == Place::InFolder && !S_ISREG(info.st_mode))
            return Fail(OutputProblem::NotRegular);
        // The file this process already writes as its standard output or
        // error (/dev/stdout, or the file a shell appends them to) is
        // written through that descriptor: opened again it would be
        // written from its start, and replaced it would lose what is in it.
        for (const int standard : {STDOUT_FILENO, STDERR_FILENO}) {
            struct stat written {};
            if (place == Place::Named && fstat(standard, &written) == 0 &&
                written.st_dev == info.st_dev && written.st_ino == info.st_ino) {
                Descriptor = standard;
                Current = Mode::Direct;
                return true;
            }
        }
        if (!S_ISREG(info.st_mode)) {
            Descriptor = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (Descriptor < 0)
                return Fail(OutputProblem::System, errno);
            OwnDescriptor = true;
            Current = Mode::Direct;
            return true;
        }
        FinalPath = S_ISLNK(entry.st_mode) ? QFileInfo(path).canonicalFilePath() : path;
        if (FinalPath.isEmpty())
            return Fail(OutputProblem::DanglingLink);
        // A file its owner keeps from being written is not replaced either.
        if (::access(QFile::encodeName(FinalPath).constData(), W_OK) != 0)
            return Fail(OutputProblem::System, errno);
    }

    int error = 0;
    Descriptor = CreateBeside(FinalPath, TemporaryPath, error);
    if (Descriptor < 0)
        return Fail(OutputProblem::System, error);
    OwnDescriptor = true;
    Current = Mode::Replace;
    struct stat old {};
    if (::stat(QFile::encodeName(FinalPath).constData(), &old) == 0) {
        // The new file takes the old one's place with its mode, and, where
        // this process may give it, its owner.
        if (::fchmod(Descriptor, old.st_mode & 07777) != 0)
            return Fail(OutputProblem::System, errno);
        if (::geteuid() == 0 && ::fchown(Descriptor, old.st_uid, old.st_gid) != 0)
            return Fail(OutputProblem::System, errno);
    }
    return true;
}

bool OutputFile::WriteBuffered() {
    if (Current == Mode::Closed)
        return false;
    int error = 0;
    const bool written = WriteAll(Descriptor, Buffer.constData(), Buffer.size(), error);
    Buffer.clear();
    return written || Fail(OutputProblem::System, error);
}

bool OutputFile::Write(const QByteArray& bytes) {
    if (Current == Mode::Closed)
        return false;
    Buffer += bytes;
    return Buffer.size() < BufferBytes || WriteBuffered();
}

bool OutputFile::Flush() {
    return Buffer.isEmpty() ? Current != Mode::Closed : WriteBuffered();
}

bool OutputFile::Commit() {
    if (!Flush())
        return false;
    if (Current == Mode::Replace) {
        // On disk before it takes the old file's place: a full disk or a
        // failing device may only now report the bytes it could not keep.
        if (::fsync(Descriptor) != 0)
            return Fail(OutputProblem::System, errno);
        const int descriptor = Descriptor;
        Descriptor = -1;
        OwnDescriptor = false;
        if (::close(descriptor) != 0)
            return Fail(OutputProblem::System, errno);
        if (::rename(QFile::encodeName(TemporaryPath).constData(),
                     QFile::encodeName(FinalPath).constData()) != 0)
            return Fail(OutputProblem::System, errno);
        TemporaryPath.clear();
    } else if (OwnDescriptor) {
        const int descriptor = Descriptor;
        Descriptor = -1;
        OwnDescriptor = false;
        if (::close(descriptor) != 0)
            return Fail(OutputProblem::System, errno);
    }
    Current = Mode::Closed;
    return true;
}

QString OutputFile::Name(OutputLanguage language) const {
    if (!Path.isEmpty())
        return Path;
    return language == OutputLanguage::Russian ? QStringLiteral("стандартный вывод")
                                               : QStringLiteral("standard output");
}

QString OutputFile::ProblemText(OutputLanguage language) const {
    const bool russian = language == OutputLanguage::Russian;
    // A path in quotes; standard output by its name.
    const QString name = Path.isEmpty() ? Name(language)
                         : russian      ? QStringLiteral("«%1»").arg(Path)
                                        : QStringLiteral("\"%1\"").arg(Path);
    const OutputProblem& p = CurrentProblem;
    QString why;
    switch (p.What) {
    case OutputProblem::None:
        return {};
    case OutputProblem::SameAsInput:
        why = russian ? QStringLiteral("это тот же файл, что и входной «%1»; выберите другой")
                            .arg(p.Input)
                      : QStringLiteral("it is the same file as the input \"%1\"; choose another")
                            .arg(p.Input);
        break;
    case OutputProblem::Folder:
        why = russian ? QStringLiteral("это папка") : QStringLiteral("it is a folder");
        break;
    case OutputProblem::DanglingLink:
        why = russian ? QStringLiteral("это символическая ссылка на несуществующий файл")
                      : QStringLiteral("it is a symbolic link to a file that does not exist");
        break;
    case OutputProblem::LinkInPlace:
        why = russian ? QStringLiteral("на его месте символическая ссылка; по ней не пишем")
                      : QStringLiteral("a symbolic link is in its place; it is not followed");
        break;
    case OutputProblem::NotRegular:
        why = russian ? QStringLiteral("на его месте не обычный файл")
                      : QStringLiteral("something other than a regular file is in its place");
        break;
    case OutputProblem::System:
        why = SystemErrorText(p.Errno);
        break;
    }
    return russian ? QStringLiteral("не удалось записать %1: %2").arg(name, why)
                   : QStringLiteral("cannot write %1: %2").arg(name, why);
}

bool WriteStandardOutput(const QByteArray& bytes, const std::vector<InputFile>& inputs,
                         QString* problem, OutputLanguage language) {
    OutputFile out;
    if (out.Open({}, inputs) && out.Write(bytes) && out.Commit())
        return true;
    if (problem)
        *problem = out.ProblemText(language);
    return false;
}
