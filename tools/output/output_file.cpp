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
    discard();
}

bool OutputFile::fail(OutputProblem::Kind kind, int error) {
    if (m_problem.What == OutputProblem::None) {
        m_problem.What = kind;
        m_problem.Errno = error;
    }
    discard();
    return false;
}

void OutputFile::discard() {
    if (m_ownDescriptor && m_descriptor >= 0)
        ::close(m_descriptor);
    if (m_mode == Mode::Replace && !m_temporaryPath.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryPath).constData());
    m_descriptor = -1;
    m_ownDescriptor = false;
    m_temporaryPath.clear();
    m_buffer.clear();
    m_mode = Mode::Closed;
}

bool OutputFile::open(const QString& path, const std::vector<InputFile>& inputs, Place place) {
    discard();
    m_path = path;
    m_problem = {};
    if (path.isEmpty()) {
        if (const InputFile* input = SameInput(IdentityOfDescriptor(STDOUT_FILENO), inputs)) {
            m_problem.Input = input->Name;
            return fail(OutputProblem::SameAsInput);
        }
        m_descriptor = STDOUT_FILENO;
        m_mode = Mode::Direct;
        return true;
    }

    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno != ENOENT)
            return fail(OutputProblem::System, errno);
        m_finalPath = path; // a new file
    } else {
        struct stat info = entry;
        if (S_ISLNK(entry.st_mode)) {
            if (place == Place::InFolder)
                return fail(OutputProblem::LinkInPlace);
            if (::stat(name.constData(), &info) != 0)
                return fail(errno == ENOENT ? OutputProblem::DanglingLink : OutputProblem::System,
                            errno);
        }
        if (S_ISDIR(info.st_mode))
            return fail(OutputProblem::Folder);
        if (const InputFile* input = SameInput(IdentityOf(info), inputs)) {
            m_problem.Input = input->Name;
            return fail(OutputProblem::SameAsInput);
        }
        if (place == Place::InFolder && !S_ISREG(info.st_mode))
            return fail(OutputProblem::NotRegular);
        // The file this process already writes as its standard output or
        // error (/dev/stdout, or the file a shell appends them to) is
        // written through that descriptor: opened again it would be
        // written from its start, and replaced it would lose what is in it.
        for (const int standard : {STDOUT_FILENO, STDERR_FILENO}) {
            struct stat written {};
            if (place == Place::Named && fstat(standard, &written) == 0 &&
                written.st_dev == info.st_dev && written.st_ino == info.st_ino) {
                m_descriptor = standard;
                m_mode = Mode::Direct;
                return true;
            }
        }
        if (!S_ISREG(info.st_mode)) {
            m_descriptor = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (m_descriptor < 0)
                return fail(OutputProblem::System, errno);
            m_ownDescriptor = true;
            m_mode = Mode::Direct;
            return true;
        }
        m_finalPath = S_ISLNK(entry.st_mode) ? QFileInfo(path).canonicalFilePath() : path;
        if (m_finalPath.isEmpty())
            return fail(OutputProblem::DanglingLink);
        // A file its owner keeps from being written is not replaced either.
        if (::access(QFile::encodeName(m_finalPath).constData(), W_OK) != 0)
            return fail(OutputProblem::System, errno);
    }

    int error = 0;
    m_descriptor = CreateBeside(m_finalPath, m_temporaryPath, error);
    if (m_descriptor < 0)
        return fail(OutputProblem::System, error);
    m_ownDescriptor = true;
    m_mode = Mode::Replace;
    struct stat old {};
    if (::stat(QFile::encodeName(m_finalPath).constData(), &old) == 0) {
        // The new file takes the old one's place with its mode, and, where
        // this process may give it, its owner.
        if (::fchmod(m_descriptor, old.st_mode & 07777) != 0)
            return fail(OutputProblem::System, errno);
        if (::geteuid() == 0 && ::fchown(m_descriptor, old.st_uid, old.st_gid) != 0)
            return fail(OutputProblem::System, errno);
    }
    return true;
}

bool OutputFile::writeBuffered() {
    if (m_mode == Mode::Closed)
        return false;
    int error = 0;
    const bool written = WriteAll(m_descriptor, m_buffer.constData(), m_buffer.size(), error);
    m_buffer.clear();
    return written || fail(OutputProblem::System, error);
}

bool OutputFile::write(const QByteArray& bytes) {
    if (m_mode == Mode::Closed)
        return false;
    m_buffer += bytes;
    return m_buffer.size() < BufferBytes || writeBuffered();
}

bool OutputFile::flush() {
    return m_buffer.isEmpty() ? m_mode != Mode::Closed : writeBuffered();
}

bool OutputFile::commit() {
    if (!flush())
        return false;
    if (m_mode == Mode::Replace) {
        // On disk before it takes the old file's place: a full disk or a
        // failing device may only now report the bytes it could not keep.
        if (::fsync(m_descriptor) != 0)
            return fail(OutputProblem::System, errno);
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        m_ownDescriptor = false;
        if (::close(descriptor) != 0)
            return fail(OutputProblem::System, errno);
        if (::rename(QFile::encodeName(m_temporaryPath).constData(),
                     QFile::encodeName(m_finalPath).constData()) != 0)
            return fail(OutputProblem::System, errno);
        m_temporaryPath.clear();
    } else if (m_ownDescriptor) {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        m_ownDescriptor = false;
        if (::close(descriptor) != 0)
            return fail(OutputProblem::System, errno);
    }
    m_mode = Mode::Closed;
    return true;
}

QString OutputFile::name(OutputLanguage language) const {
    if (!m_path.isEmpty())
        return m_path;
    return language == OutputLanguage::Russian ? QStringLiteral("стандартный вывод")
                                               : QStringLiteral("standard output");
}

QString OutputFile::problemText(OutputLanguage language) const {
    const bool russian = language == OutputLanguage::Russian;
    // A path in quotes; standard output by its name.
    const QString shown = m_path.isEmpty() ? name(language)
                          : russian        ? QStringLiteral("«%1»").arg(m_path)
                                           : QStringLiteral("\"%1\"").arg(m_path);
    const OutputProblem& p = m_problem;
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
    return russian ? QStringLiteral("не удалось записать %1: %2").arg(shown, why)
                   : QStringLiteral("cannot write %1: %2").arg(shown, why);
}

bool WriteStandardOutput(const QByteArray& bytes, const std::vector<InputFile>& inputs,
                         QString* problem, OutputLanguage language) {
    OutputFile out;
    if (out.open({}, inputs) && out.write(bytes) && out.commit())
        return true;
    if (problem)
        *problem = out.problemText(language);
    return false;
}
