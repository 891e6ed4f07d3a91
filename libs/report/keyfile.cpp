#include "report/keyfile.h"

#include "files/regularfile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// A program ID is a short word handed out by the collector. Anything longer
// than this is not a key file; refusing it keeps the read bounded.
constexpr qint64 kLongestLine = 1024;

QByteArray readLine(QFile &file, bool *tooLong)
{
    QByteArray line = file.readLine(kLongestLine + 2);
    if (line.endsWith('\n'))
        line.chop(1);
    else if (!file.atEnd())
        *tooLong = true;
    // A key file written on Windows ends its lines with CR LF; the CR is part
    // of the line ending, not of the program ID.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isPlainText(const QByteArray &line)
{
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t')
            return false;
        if (u == 0x7f)
            return false;
    }
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(line); // the decoder works only when its result is taken
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

} // namespace

QString readTallyportProgramId(const QString &path)
{
    // Only a regular file: a FIFO would block start-up for ever, and a device
    // such as /dev/zero never ends its first line.
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    bool tooLong = false;
    if (file.atEnd())
        return {};
    // Line 1 is free text for the teacher, however long.
    do {
        tooLong = false;
        readLine(file, &tooLong);
    } while (tooLong);
    if (file.atEnd())
        return {};
    const QByteArray id = readLine(file, &tooLong);
    // The ID becomes a multicast group name; binary bytes or control
    // characters would name a group no collector listens on.
    if (tooLong || !isPlainText(id))
        return {};
    return QString::fromUtf8(id);
}
