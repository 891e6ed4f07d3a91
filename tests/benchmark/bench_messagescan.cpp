// Prints what the message scan costs on the user-interface thread: one
// report-sized message, and the worst a sender can queue at once, a full
// 64 KiB buffer of header-only messages. The target is that such a buffer is
// taken apart within one frame (16 ms), so a flood cannot freeze the window.

#include "report/easyudpsocket.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class Scan : public EasyUDPSocket
{
public:
    using EasyUDPSocket::AppendDatagram;
    using EasyUDPSocket::CreatePacket;
    using EasyUDPSocket::ProcessData;
};

double medianMicroseconds(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds[nanoseconds.size() / 2]) / 1000.0;
}

// Median time to read `datagrams` from the given senders and scan them.
double scanMicroseconds(const std::vector<std::pair<QString, QByteArray>> &datagrams, int *messages)
{
    std::vector<qint64> runs;
    for (int run = 0; run < 31; ++run) {
        Scan socket;
        int delivered = 0;
        QObject::connect(&socket, &EasyUDPSocket::ReceivedMessage, &socket,
                         [&delivered](const QString &, int, const QByteArray &) { ++delivered; });
        QElapsedTimer timer;
        timer.start();
        for (const auto &[from, bytes] : datagrams)
            socket.AppendDatagram(from, bytes);
        socket.ProcessData();
        runs.push_back(timer.nsecsElapsed());
        *messages = delivered;
    }
    return medianMicroseconds(runs);
}

} // namespace

int main()
{
    const QString ann = QStringLiteral("10.0.0.1");
    const QByteArray report = Scan::CreatePacket(
        510, QByteArray("Vzz,Elmmrlun 0.0,Ddy uodinc 9 dyb dv 53 rjlmn wigoblolzs gcclzs odlzu., 50 Sno 0301  05:85:33"));
    int messages = 0;

    const double one = scanMicroseconds({{ann, report}}, &messages);
    std::printf("one report of %lld bytes: %.1f us\n", static_cast<long long>(report.size()), one);

    QByteArray headers;
    while (headers.size() + 8 <= EasyUDPSocket::kLargestSenderBuffer)
        headers += Scan::CreatePacket(1, {});
    const double full = scanMicroseconds({{ann, headers}}, &messages);
    std::printf("a full buffer of %d header-only messages from one sender: %.0f us (%.0f ns per message)\n",
                messages, full, full * 1000.0 / messages);

    std::vector<std::pair<QString, QByteArray>> fourSenders;
    for (int i = 0; i < 500; ++i) {
        for (int sender = 1; sender <= 4; ++sender)
            fourSenders.emplace_back(QStringLiteral("10.0.0.%1").arg(sender), report);
    }
    const double mixed = scanMicroseconds(fourSenders, &messages);
    std::printf("%d reports queued from four senders: %.0f us (%.0f ns per message)\n", messages, mixed,
                mixed * 1000.0 / messages);

    std::printf("target: a full buffer within 16000 us: %s\n", full < 16000.0 ? "met" : "NOT met");
    return 0;
}
