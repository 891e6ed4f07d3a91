#pragma once

#include "collector/easyudpsocket.h"

#include <QObject>
#include <QString>

#include <cstdio>

// Joins the group of one program ID on the report port and prints every score
// report sent to it, one line each.
class ReportListener : public EasyUDPSocket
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
    ~ReportListener() override;

    // Binds and joins; says on `err` that it listens, or why it cannot.
    bool start();
    int reportsReceived() const { return m_received; }

signals:
    // The requested number of reports has arrived.
    void enough();

private:
    void onMessage(const QString &from, int command, const QByteArray &data);
    void onError(int code);
    void print(std::FILE *stream, const QString &line);

    Options m_options;
    std::FILE *m_out;
    std::FILE *m_err;
    int m_received = 0;
    bool m_failed = false;
    bool m_joined = false;
};
