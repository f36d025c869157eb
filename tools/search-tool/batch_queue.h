#pragma once
// The hand-over between the thread that reads a batch and its workers: rows
// go out in input order, answers come back in any order and are handed to
// the writer in input order again. The writer keeps at most a fixed number
// of rows in flight, so memory stays flat however long the input.

#include "search/season_plan.h"
#include "tools/search-tool/batch_reader.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

struct BatchTask {
    qint64 Sequence = 0; // from 0, in input order
    BatchRow Row;
};

struct BatchAnswerText {
    QByteArray Text;
    bool CatalogueFailed = false;
    bool ReportFailed = false;               // a report was asked for and could not be written
    bool ExplanationFailed = false;          // the same for an explanation page
    std::optional<TRoofPlanEntry> PlanEntry; // the roof as a season plan counts it
};

class BatchQueue {
public:
    // Pushes a task; the writer calls it only while inFlight() is below its
    // window.
    void push(BatchTask task);
    // No more tasks will come; workers waiting in Take return false once
    // the queue is empty.
    void close();
    qint64 inFlight() const;

    // A worker takes the next task, waiting for one; false when closed and
    // empty.
    bool take(BatchTask& task);
    void finish(qint64 sequence, BatchAnswerText answer);

    // The answer next in input order: nullopt when it is not ready yet and
    // `wait` is false, or when every pushed task has been handed out after
    // close().
    std::optional<BatchAnswerText> next(bool wait);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_taskReady;
    std::condition_variable m_answerReady;
    std::deque<BatchTask> m_tasks;
    std::map<qint64, BatchAnswerText> m_done;
    qint64 m_pushed = 0;
    qint64 m_written = 0;
    bool m_closed = false;
};
