#pragma once

#include "report/groupreceiver.h"

#include <QObject>
#include <QString>

#include <cstdio>

// Hears the group of one program ID on the report port and prints every
// score report sent to it, one line each.
class ReportListener : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString programId;
        bool csv = false;
        int count = 0; // stop after this many reports; 0: never
    };

    ReportListener(Options options, std::FILE *out, std::FILE *err, QObject *parent = nullptr);

    // Binds and joins; says on `err` that it listens, or why it cannot.
    bool start();
    int reportsReceived() const { return m_received; }

signals:
    // The requested number of reports has arrived.
    void enough();

private:
    void onReport(const ScoreReport &report, const QString &computer, const QDateTime &received);
    void print(std::FILE *stream, const QString &line);

    Options m_options;
    std::FILE *m_out;
    std::FILE *m_err;
    GroupReceiver m_receiver;
    int m_received = 0;
};
