/*
 * Forces the offscreen platform, mutes Qt's messages only while the application is built, then
 * restores the previous handler.
 */
#include "tools/zirs-report/report_application.h"

#include <QGuiApplication>

namespace {

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

std::unique_ptr<QGuiApplication> StartQuietGuiApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(Silent);
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}
