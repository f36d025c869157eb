/*
 * Drives and inspects an X11 desktop for tests by launching xwininfo, xprop and xdotool and
 * parsing their text output. Every helper goes through Run, which waits up to ten seconds per
 * command. Query helpers return an empty QRect, an empty string or -1 when the output cannot be
 * parsed, and action helpers return false when any command exits nonzero. Click and PressButton
 * move the pointer first and never press if that move fails.
 */
#include "tests/desktop/x_desktop.h"

#include "tests/support/program_run.h"

#include <QRegularExpression>

namespace {

// The result is the command's standard output decoded as UTF-8; ok, when given, reflects only the
// exit code, so output is returned even when the command failed.
QString Run(const QString& program, const QStringList& arguments, bool* ok = nullptr) {
    ProgramLaunch launch;
    launch.Program = program;
    launch.Arguments = arguments;
    launch.TimeoutMilliseconds = 10000;
    const ProgramRun run = RunProgram(launch);
    if (ok)
        *ok = run.ExitCode == 0;
    return QString::fromUtf8(run.Out);
}

// Takes the first "name: number" match in the report, so "Width: 640" gives 640; INT_MIN marks a
// missing field for callers to test.
int Field(const QString& report, const char* name) {
    const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
    const QRegularExpressionMatch match = line.match(report);
    return match.hasMatch() ? match.captured(1).toInt() : INT_MIN;
}

QString Number(int value) {
    return QString::number(value);
}

} // namespace

QRect ServerGeometry(WId window) {
    bool ok = false;
    const QString report =
        Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Number(int(window))}, &ok);
    const int x = Field(report, "Absolute upper-left X");
    const int y = Field(report, "Absolute upper-left Y");
    const int width = Field(report, "Width");
    const int height = Field(report, "Height");
    // Any missing field or nonzero exit gives an empty rect rather than a partly filled one.
    if (!ok || x == INT_MIN || y == INT_MIN || width == INT_MIN || height == INT_MIN)
        return {};
    return QRect(x, y, width, height);
}

QRect ServerWorkArea() {
    const QString report =
        Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    // _NET_WORKAREA(CARDINAL) = x, y, width, height[, ... for further desktops]
    const QRegularExpression numbers(
        QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    // Only the first four numbers are used, which is the first desktop's area; "= 0, 27, 1920,
    // 1053" gives QRect(0, 27, 1920, 1053).
    const QRegularExpressionMatch match = numbers.match(report);
    if (!match.hasMatch())
        return {};
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

bool Xdo(const QStringList& arguments) {
    bool ok = false;
    Run(QStringLiteral("xdotool"), arguments, &ok);
    return ok;
}

qint64 ActiveWindowProcess() {
    bool ok = false;
    const QString pid =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")}, &ok)
            .trimmed();
    bool number = false;
    const qint64 value = pid.toLongLong(&number);
    // -1 when xdotool failed or printed something that is not an integer.
    return ok && number ? value : -1;
}

bool MovePointer(QPoint global) {
    return Xdo({QStringLiteral("mousemove"), Number(global.x()), Number(global.y())});
}

bool Click(QPoint global) {
    return MovePointer(global) && Xdo({QStringLiteral("click"), QStringLiteral("1")});
}

bool PressButton(QPoint global) {
    return MovePointer(global) && Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
}

bool ReleaseButton() {
    return Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool PressKey(const QString& keysym) {
    return Xdo({QStringLiteral("key"), keysym});
}

bool TypeText(const QString& text) {
    // Types with a 30 millisecond delay between keystrokes.
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

QString ServerTitle(WId window) {
    const QString report = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), Number(int(window)),
                                                         QStringLiteral("_NET_WM_NAME")});
    // _NET_WM_NAME(UTF8_STRING) = "text", with quotes and backslashes escaped.
    const int open = report.indexOf(QLatin1Char('"'));
    // The last quote is used as the closing one so escaped quotes inside the title stay in it.
    const int close = report.lastIndexOf(QLatin1Char('"'));
    if (open < 0 || close <= open)
        return {};
    QString title = report.mid(open + 1, close - open - 1);
    // Reverses xprop's escaping of quotes and backslashes in the extracted text.
    title.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    title.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return title;
}
