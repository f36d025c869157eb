#pragma once
// Answering the report preview from inside a test: it is modal, so the test
// acts on it from a timer once it is open.

#include "results/report_preview.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs `openReport`, then `inPreview` on the preview once it is open, then
// closes the preview. The status window lets timers run while the pages are
// laid out, so the preview is answered only once it is the modal window.
inline void WithOpenPreview(const std::function<void()>& openReport,
                            const std::function<void(ReportPreview&)>& inPreview) {
    bool reached = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        poll.stop();
        reached = true;
        inPreview(*preview);
        preview->reject();
    });
    poll.start();
    openReport();
    QVERIFY(reached);
}
