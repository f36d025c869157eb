#pragma once
// Running one of the system's programs from a test, to its end.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramRun {
    int ExitCode = -1; // -1 when the program did not start, crashed or hung
    QByteArray Out;
    QByteArray Err; // the program's standard error, or why it did not run
    QString ErrorText() const { return QString::fromUtf8(Err); }
};

// Runs `program` with `arguments`, `input` on its standard input (closed
// after it), in `workingDirectory` when one is given; waits two minutes at
// most.
ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const QByteArray& input = {}, const QString& workingDirectory = {});

// The same with more said about the run.
struct ProgramLaunch {
    QString Program;
    QStringList Arguments;
    QByteArray Input;
    QString WorkingDirectory;
    // Standard output into this file (appended to, or from its start) in
    // place of ProgramRun::Out.
    QString OutputFile;
    bool AppendOutput = false;
    // The environment, when not the test's own.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // Runs in the child just before the program starts (limits, descriptors).
    std::function<void()> ChildSetup;
    int TimeoutMilliseconds = 120000;
};
ProgramRun RunProgram(const ProgramLaunch& launch);
