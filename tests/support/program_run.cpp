/*
 * Runs a program with QProcess to its end and gathers its exit code and its output.
 */
#include "tests/support/program_run.h"

#include <QProcess>

ProgramRun RunProgram(const ProgramLaunch& launch) {
    QProcess process;
    if (!launch.WorkingDirectory.isEmpty())
        process.setWorkingDirectory(launch.WorkingDirectory);
    if (!launch.OutputFile.isEmpty())
        process.setStandardOutputFile(launch.OutputFile, launch.AppendOutput ? QIODevice::Append
                                                                             : QIODevice::Truncate);
    process.setProcessEnvironment(launch.Environment);
    if (launch.ChildSetup)
        process.setChildProcessModifier(launch.ChildSetup);
    process.start(launch.Program, launch.Arguments);
    // The program gets ten seconds to start; otherwise the result is -1, no output, and the reason
    // in Err.
    if (!process.waitForStarted(10000))
        return {
            -1, {}, launch.Program.toUtf8() + " did not start: " + process.errorString().toUtf8()};
    process.write(launch.Input);
    // Closing standard input lets a program that reads it to the end see end of file.
    process.closeWriteChannel();
    // On timeout the process is killed; the output so far is kept, and standard error is replaced
    // by the message.
    if (!process.waitForFinished(launch.TimeoutMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), launch.Program.toUtf8() + " did not finish"};
    }
    // A crash gives -1, whatever exitCode reports.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, process.readAllStandardOutput(), process.readAllStandardError()};
}

// This overload keeps the launch defaults: the system environment, a two-minute timeout and output
// held in memory.
ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input,
                      const QString& workingDirectory) {
    ProgramLaunch launch;
    launch.Program = program;
    launch.Arguments = arguments;
    launch.Input = input;
    launch.WorkingDirectory = workingDirectory;
    return RunProgram(launch);
}
