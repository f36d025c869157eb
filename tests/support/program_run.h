#pragma once
// Running one of the system's programs from a test, to its end.

#include <QByteArray>
#include <QString>
#include <QStringList>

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
