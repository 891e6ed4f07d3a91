#include "ingest/ingestqueue.h"

IngestQueue::Line &IngestQueue::lineOf(const QString &computer)
{
    auto found = m_lines.find(computer);
    if (found == m_lines.end()) {
        found = m_lines.insert(computer, Line());
        m_turns.push_back(computer);
    } else if (found->empty()) {
        m_turns.push_back(computer);
    }
    return *found;
}

bool IngestQueue::push(const ReportStore::Incoming &report)
{
    if (m_size >= kLongestQueue) {
        // The longest line pays. A classroom has a few dozen computers, so
        // looking through them costs nothing beside storing a report.
        QString longest;
        std::size_t longestSize = 0;
        for (auto line = m_lines.cbegin(); line != m_lines.cend(); ++line) {
            if (line->size() > longestSize) {
                longest = line.key();
                longestSize = line->size();
            }
        }
        const std::size_t own = m_lines.value(report.computer).size();
        if (own + 1 >= longestSize) {
            // The arriving computer is (one of) the longest: it loses the
            // report it sends now.
            ++m_dropped;
            ++m_droppedBy[report.computer];
            return false;
        }
        // Another computer floods: its newest waiting report makes room.
        m_lines[longest].pop_back();
        --m_size;
        ++m_dropped;
        ++m_droppedBy[longest];
    }
    lineOf(report.computer).push_back(report);
    ++m_size;
    return true;
}

QList<ReportStore::Incoming> IngestQueue::take(qsizetype most)
{
    QList<ReportStore::Incoming> batch;
    batch.reserve(std::min(most, m_size));
    // One report from each computer in turn; a computer whose line empties
    // leaves the round until it sends again.
    while (batch.size() < most && !m_turns.empty()) {
        const QString computer = m_turns.front();
        m_turns.pop_front();
        auto found = m_lines.find(computer);
        if (found == m_lines.end() || found->empty())
            continue;
        batch.append(std::move(found->front()));
        found->pop_front();
        --m_size;
        if (!found->empty())
            m_turns.push_back(computer);
        else
            m_lines.erase(found);
    }
    return batch;
}

void IngestQueue::putBack(const QList<ReportStore::Incoming> &batch)
{
    // Back to front, so that each computer's reports keep their order.
    for (auto report = batch.crbegin(); report != batch.crend(); ++report) {
        auto found = m_lines.find(report->computer);
        if (found == m_lines.end() || found->empty()) {
            found = m_lines.insert(report->computer, Line());
            m_turns.push_front(report->computer);
        }
        found->push_front(*report);
        ++m_size;
    }
}
