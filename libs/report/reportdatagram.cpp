#include "report/reportdatagram.h"

#include "product/productinfo.h"
#include "report/wordscrambler.h"

#include <QStringDecoder>
#include <QtEndian>

#include <utility>

namespace {

DatagramVerdict refuse(Refusal refusal)
{
    return {std::nullopt, refusal};
}

} // namespace

namespace ReportDatagram {

DatagramVerdict read(QByteArrayView datagram)
{
    if (datagram.size() < kMessageHeaderSize)
        return refuse(Refusal::ShorterThanHeader);
    // Tillwise sends each report as one whole datagram, so a header that
    // disagrees with the datagram is not a report, nor part of one.
    if (qFromBigEndian<qint32>(datagram.data()) != datagram.size())
        return refuse(Refusal::LengthDisagrees);
    if (qFromBigEndian<qint32>(datagram.data() + 4) != kScoreReportCommand)
        return refuse(Refusal::NotAScoreReport);
    const QByteArrayView bytes = datagram.sliced(kMessageHeaderSize);
    if (bytes.size() > kLargestText)
        return refuse(Refusal::TooLong);

    // A byte order mark at the start is part of the name typed, not a
    // marker to drop: it is kept and later shown.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString scrambled = decoder.decode(bytes);
    if (decoder.hasError())
        return refuse(Refusal::NotUtf8);
    const QString text = mDecodeWordReverse(scrambled);

    Refusal why = Refusal::NotAReportShape;
    std::optional<ScoreReport> report = readReportText(text, &why);
    return {std::move(report), why};
}

QString describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::ShorterThanHeader:
        return QStringLiteral("shorter than a message header");
    case Refusal::LengthDisagrees:
        return QStringLiteral("its header's length is not the datagram's");
    case Refusal::NotAScoreReport:
        return QStringLiteral("a message other than a score report");
    case Refusal::TooLong:
        return QStringLiteral("longer than any score report");
    case Refusal::NotUtf8:
        return QStringLiteral("text that is not UTF-8");
    case Refusal::NotAReportShape:
        return QStringLiteral("text that is not a score report");
    case Refusal::NameTooLong:
        return QStringLiteral("a name longer than %1 takes").arg(QLatin1String(ProductInfo::kName));
    case Refusal::ScoreOutOfRange:
        return QStringLiteral("a score outside its round");
    case Refusal::NotForThisGroup:
        return QStringLiteral("sent to another address than the group's");
    }
    return {};
}

} // namespace ReportDatagram
