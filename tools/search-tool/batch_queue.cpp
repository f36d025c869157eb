/*
 * One mutex guards a task deque, a map of finished answers keyed by sequence, and the pushed and
 * written counts. Workers block in take on m_taskReady. The writer blocks in next on
 * m_answerReady, which finish signals only for the answer due next. close wakes both sides.
 */
#include "tools/search-tool/batch_queue.h"

void BatchQueue::push(BatchTask task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        ++m_pushed;
    }
    m_taskReady.notify_one();
}

void BatchQueue::close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_taskReady.notify_all();
    m_answerReady.notify_all();
}

qint64 BatchQueue::inFlight() const {
    std::lock_guard lock(m_mutex);
    return m_pushed - m_written;
}

bool BatchQueue::take(BatchTask& task) {
    std::unique_lock lock(m_mutex);
    m_taskReady.wait(lock, [this] { return !m_tasks.empty() || m_closed; });
    if (m_tasks.empty())
        return false;
    task = std::move(m_tasks.front());
    m_tasks.pop_front();
    return true;
}

void BatchQueue::finish(qint64 sequence, BatchAnswerText answer) {
    bool next = false;
    {
        std::lock_guard lock(m_mutex);
        m_done.emplace(sequence, std::move(answer));
        // Only the answer the writer is waiting for wakes it; later answers wait in the map,
        // sorted by sequence, until their turn.
        next = sequence == m_written;
    }
    if (next)
        m_answerReady.notify_one();
}

std::optional<BatchAnswerText> BatchQueue::next(bool wait) {
    std::unique_lock lock(m_mutex);
    const auto ready = [this] {
        // Being closed with every pushed answer written also ends the wait, and the check below
        // then gives nullopt.
        return (!m_done.empty() && m_done.begin()->first == m_written) ||
               (m_closed && m_written == m_pushed);
    };
    if (wait)
        m_answerReady.wait(lock, ready);
    if (m_done.empty() || m_done.begin()->first != m_written)
        return std::nullopt;
    BatchAnswerText answer = std::move(m_done.begin()->second);
    m_done.erase(m_done.begin());
    ++m_written;
    return answer;
}
