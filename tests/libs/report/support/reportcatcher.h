#pragma once

#include "rawgroupreceiver.h"

#include <QStringList>

#include <memory>

// Stands in for the collector in a test: a member of the program ID's group
// on the report port, made with plain system calls, that hands back every
// report it hears, unscrambled. A datagram that is not exactly one score
// report message comes back as a line starting with "MALFORMED", so a test
// comparing the list sees it. Use it only inside a private network namespace
// (tillwise_add_test(... PRIVATE_NETWORK), TILLWISE_REQUIRE_PRIVATE_NETWORK()).
class ReportCatcher
{
public:
    explicit ReportCatcher(const QString &programId);

    bool isReady() const { return m_receiver->isReady(); }
    QString errorText() const { return m_receiver->errorText(); }
    QString groupAddress() const { return m_groupAddress; }

    // Every report heard until quietMs pass without one, in order.
    QStringList reports(int quietMs = 500);

private:
    QString m_groupAddress;
    std::unique_ptr<RawGroupReceiver> m_receiver;
};
