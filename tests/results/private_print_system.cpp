/*
 * Runs a CUPS daemon of the test's own, with one cups-pdf queue whose printed files land in a
 * temporary folder. start() must come first: it checks the tools and root rights, lays out the
 * daemon's folders, writes cupsd.conf, cups-files.conf and cups-pdf's settings for the queue,
 * starts cupsd, waits until lpstat reaches it, then adds the queue with lpadmin. It returns an
 * empty string on success, or the reason the print system cannot run here. setAccepting() and
 * waitUntilIdle() reach the daemon through the same socket path. stop(), which the destructor also
 * calls, ends the daemon and removes the queue's settings file from the shared /etc/cups.
 */
#include "tests/results/private_print_system.h"

#include "tests/support/program_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folders searched for a tool when it is not found on PATH.
const QStringList SystemFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                   QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
const QString Backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString Model = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// cups-pdf reads a queue's own settings only from this folder.
const QString CupsPdfConfigFolder = QStringLiteral("/etc/cups");

// PATH first, then SystemFolders; an empty result means the tool is absent.
QString Tool(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, SystemFolders) : found;
}

// Truncates the file; true only when every UTF-8 byte was written.
bool WriteText(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// The process id in the queue name keeps the settings file in the shared /etc/cups apart from
// other test processes.
PrivatePrintSystem::PrivatePrintSystem()
    : m_queue(QStringLiteral("zirs_test_%1").arg(QCoreApplication::applicationPid())) {}

PrivatePrintSystem::~PrivatePrintSystem() {
    // Makes sure the daemon ends and the queue's settings file goes, even when the test never
    // called stop().
    stop();
}

QString PrivatePrintSystem::path(const QString& name) const {
    return m_folder.filePath(name);
}

QString PrivatePrintSystem::socket() const {
    return path(QStringLiteral("cups.sock"));
}

QString PrivatePrintSystem::outputFolder() const {
    return path(QStringLiteral("printed"));
}

QString PrivatePrintSystem::errorLogTail() const {
    QFile log(path(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("no error log");
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join(QStringLiteral(" | "));
}

QString PrivatePrintSystem::start() {
    for (const QString& tool :
         {QStringLiteral("cupsd"), QStringLiteral("lpadmin"), QStringLiteral("lpstat"),
          QStringLiteral("cupsaccept"), QStringLiteral("cupsreject"), QStringLiteral("gs")}) {
        // Every tool is checked before anything is written, so a missing package fails without
        // leaving files behind.
        if (Tool(tool).isEmpty())
            return QStringLiteral("%1 is not installed (packages cups, printer-driver-cups-pdf)")
                .arg(tool);
    }
    if (!QFileInfo::exists(Backend) || !QFileInfo::exists(Model))
        return QStringLiteral("cups-pdf is not installed (package printer-driver-cups-pdf)");
    // cups-pdf refuses to run unless cupsd starts it as root, and cupsd
    // started by another user cannot start it so.
    if (geteuid() != 0)
        return QStringLiteral("cups-pdf prints only under a cupsd started as root");
    // The queue's settings must go into this shared folder, so the run cannot go on without
    // writing there.
    if (!QFileInfo(CupsPdfConfigFolder).isWritable())
        return QStringLiteral("%1, where cups-pdf reads its queue settings, is not writable")
            .arg(CupsPdfConfigFolder);
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");

    // The daemon's filters run as its own user: every folder it uses must be
    // open to it.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther);
    // One folder for each path cupsd.conf, cups-files.conf and the queue's settings name.
    for (const char* name : {"config", "spool", "temp", "cache", "state", "log", "printed"})
        QDir(m_folder.path()).mkdir(QString::fromLatin1(name));
    // 01777 lets any user write there, with the sticky bit keeping each user's files its own,
    // since the daemon's filters run as another user.
    if (::chmod(QFile::encodeName(path(QStringLiteral("temp"))).constData(), 01777) != 0)
        return QStringLiteral("cannot open the daemon's temporary folder");

    // /etc/cups/cups-pdf-<queue>.conf, which stop() removes again.
    m_queueConfig = CupsPdfConfigFolder + QStringLiteral("/cups-pdf-%1.conf").arg(m_queue);
    const QString config = path(QStringLiteral("config/cupsd.conf"));
    const QString files = path(QStringLiteral("config/cups-files.conf"));
    // cupsd listens only on the socket path, and the policy allows every operation without
    // authentication so lpadmin and the other tools need no login; cups-pdf writes its output into
    // outputFolder().
    const bool written =
        WriteText(config, QStringLiteral("Listen %1\n"
                                         "LogLevel warn\n"
                                         "Browsing No\n"
                                         "WebInterface No\n"
                                         "DefaultAuthType None\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n"
                                         "</Location>\n"
                                         "<Policy default>\n  <Limit All>\n"
                                         "    Order allow,deny\n    Allow all\n"
                                         "  </Limit>\n</Policy>\n")
                              .arg(socket())) &&
        WriteText(files, QStringLiteral("ServerRoot %1\n"
                                        "RequestRoot %2\n"
                                        "TempDir %3\n"
                                        "CacheDir %4\n"
                                        "StateDir %5\n"
                                        "ErrorLog %6/error_log\n"
                                        "AccessLog %6/access_log\n"
                                        "PageLog %6/page_log\n"
                                        "Printcap %1/printcap\n"
                                        "SystemGroup root\n")
                             .arg(path(QStringLiteral("config")), path(QStringLiteral("spool")),
                                  path(QStringLiteral("temp")), path(QStringLiteral("cache")),
                                  path(QStringLiteral("state")), path(QStringLiteral("log")))) &&
        WriteText(m_queueConfig, QStringLiteral("Out %1\n"
                                                "AnonDirName %1\n"
                                                "Spool %2\n"
                                                "GSTmp %2\n"
                                                "Log %3\n"
                                                "Grp root\n")
                                     .arg(outputFolder(), path(QStringLiteral("temp")),
                                          path(QStringLiteral("log"))));
    if (!written)
        return QStringLiteral("cannot write the print system's settings");

    // Owned here until stopDaemon() deletes it.
    m_daemon = new QProcess;
    m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground so the QProcess is the daemon itself; -c and -s give it the
    // two files written above.
    m_daemon->start(Tool(QStringLiteral("cupsd")), {QStringLiteral("-f"), QStringLiteral("-c"),
                                                    config, QStringLiteral("-s"), files});
    // Fails only if the program cannot be started at all within 10 s; readiness is checked next.
    if (!m_daemon->waitForStarted(10000))
        return QStringLiteral("cupsd did not start: %1").arg(m_daemon->errorString());
    QElapsedTimer waited;
    waited.start();
    // lpstat -r exits 0 once the scheduler answers on the socket; it is tried every 100 ms for up
    // to 15 s, and the run gives up early if cupsd exits, reporting its output and the log tail.
    while (RunProgram(Tool(QStringLiteral("lpstat")),
                      {QStringLiteral("-h"), socket(), QStringLiteral("-r")})
               .ExitCode != 0) {
        if (m_daemon->state() == QProcess::NotRunning || waited.elapsed() > 15000)
            return QStringLiteral("cupsd could not run here: %1 %2")
                .arg(QString::fromUtf8(m_daemon->readAll()).trimmed(), errorLogTail());
        QThread::msleep(100);
    }
    // -E enables the queue and lets it accept jobs; its device is cups-pdf:/<queue> and its driver
    // the cups-pdf model file.
    const ProgramRun added =
        RunProgram(Tool(QStringLiteral("lpadmin")),
                   {QStringLiteral("-h"), socket(), QStringLiteral("-p"), m_queue,
                    QStringLiteral("-E"), QStringLiteral("-v"),
                    QStringLiteral("cups-pdf:/") + m_queue, QStringLiteral("-P"), Model});
    if (added.ExitCode != 0)
        return QStringLiteral("lpadmin could not make the queue: %1").arg(added.ErrorText());
    // An empty string means everything is ready.
    return {};
}

bool PrivatePrintSystem::setAccepting(bool accepting) {
    // True only when cupsaccept or cupsreject exits with 0.
    return RunProgram(Tool(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject")),
                      {QStringLiteral("-h"), socket(), m_queue})
               .ExitCode == 0;
}

// Lists the queue's jobs every 200 ms until none is left; with seconds of 0 or less it returns
// false without asking.
bool PrivatePrintSystem::waitUntilIdle(int seconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < seconds * 1000) {
        const ProgramRun jobs =
            RunProgram(Tool(QStringLiteral("lpstat")),
                       {QStringLiteral("-h"), socket(), QStringLiteral("-o"), m_queue});
        if (jobs.ExitCode == 0 && jobs.Out.trimmed().isEmpty())
            return true;
        QThread::msleep(200);
    }
    return false;
}

// Terminate first, kill after 10 s; does nothing when no daemon runs, so it may be called more
// than once.
void PrivatePrintSystem::stopDaemon() {
    if (!m_daemon)
        return;
    m_daemon->terminate();
    if (!m_daemon->waitForFinished(10000)) {
        m_daemon->kill();
        m_daemon->waitForFinished(5000);
    }
    delete m_daemon;
    m_daemon = nullptr;
}

void PrivatePrintSystem::stop() {
    stopDaemon();
    // Clearing the path makes a second stop(), such as the destructor's, skip the removal.
    if (!m_queueConfig.isEmpty()) {
        QFile::remove(m_queueConfig);
        m_queueConfig.clear();
    }
}
