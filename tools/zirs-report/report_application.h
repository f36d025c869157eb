#pragma once
// The GUI application object the report module makes for drawing, started
// quietly: what the toolkit says about the session while it starts (no
// runtime folder under cron or ssh, say) concerns no report, and the tool's
// standard error carries only the tool's own messages.

#include <memory>

class QGuiApplication;

std::unique_ptr<QGuiApplication> StartQuietGuiApplication(int& argc, char** argv);
