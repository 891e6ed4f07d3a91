/*
 * Checks the name-to-group-address hash and the class D test that lets a ready address through
 * unchanged. Each worked example goes through both groupAddressFor and a SocketProbe's
 * HashGroupNameToIP, so the two can't drift apart. Other names are compared with referenceAddress,
 * which recomputes the hash in plain 64-bit arithmetic. The socket's mHashBins is then set to 0
 * and -1 to reach the branches without the remainder.
 */
#include "report/reportwire.h"
#include "socketprobe.h"

#include <QtTest>

namespace {

// The group address written out a second time, plainly and in 64-bit
// arithmetic, so a slip in the product's bit operations shows as a mismatch.
QString referenceAddress(const QString &name)
{
    // h stays within [0, 2^32) like an unsigned 32-bit accumulator. It is then read as signed, and
    // its remainder by 2^24 keeps its sign. The result is turned back into a 32-bit pattern, split
    // into bytes and mixed into octets. For the empty name h stays 0, giving 224.0.0.0.
    constexpr qint64 twoTo32 = 4294967296LL;
    qint64 h = 0;
    for (const char32_t code : name.toLower().toUcs4())
        h = (h * 31 + qint64(code)) % twoTo32;
    if (h >= twoTo32 / 2)
        h -= twoTo32; // read the 32 bits as signed
    h = h % 16777216; // C++ keeps the sign of h, as the hash does
    const qint64 pattern = h < 0 ? h + twoTo32 : h;
    const qint64 byte0 = pattern % 256;
    const qint64 byte1 = pattern / 256 % 256;
    const qint64 byte2 = pattern / 65536 % 256;
    const qint64 byte3 = pattern / 16777216 % 256;
    // "% 16 + 224" keeps the first octet in 224–239. Octet 4 reduces to 2 × byte0 % 256, so it is
    // always even.
    const qint64 octet1 = (byte3 + byte1) % 16 + 224;
    const qint64 octet2 = (byte2 + byte1) % 256;
    const qint64 octet3 = (byte0 + (byte2 * 256 + byte1)) % 256;
    const qint64 octet4 = ((byte2 * 65536 + byte0) + (byte1 * 256 + byte0)) % 256;
    return QStringLiteral("%1.%2.%3.%4").arg(octet1).arg(octet2).arg(octet3).arg(octet4);
}

// 31h + c over these characters is exactly 0x80000000.
const QString kHashesToInt32Min = QStringLiteral("chgbleip\U0010A860");

} // namespace

class GroupAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void theWorkedExamplesGiveTheirAddresses_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("address");
        QTest::addRow("abc") << "abc" << "232.121.218.196";
        // Names are lowercased before hashing, so any mix of case gives the same address.
        QTest::addRow("ABC is the same group as abc") << "ABC" << "232.121.218.196";
        QTest::addRow("mixed case too") << "aBc" << "232.121.218.196";
        QTest::addRow("abcdefghij, negative before and after the remainder") << "abcdefghij" << "227.69.185.74";
        QTest::addRow("empty name: only the step for position 0") << "" << "224.0.0.0";
        // Text that isClassDAddress accepts is returned unchanged, leading zeros and an empty last
        // number included.
        QTest::addRow("a multicast address is used as it stands") << "224.0.0.1" << "224.0.0.1";
        QTest::addRow("the top of the multicast range") << "239.255.255.255" << "239.255.255.255";
        QTest::addRow("leading zeros are accepted as they stand") << "0239.001.02.003" << "0239.001.02.003";
        QTest::addRow("an empty last number passes as an address") << "224.1.2." << "224.1.2.";
    }

    void theWorkedExamplesGiveTheirAddresses()
    {
        QFETCH(QString, group);
        QFETCH(QString, address);
        // The free function and the socket must give the same address for every row.
        QCOMPARE(groupAddressFor(group), address);
        // The socket sends to the same address.
        SocketProbe socket;
        QCOMPARE(socket.HashGroupNameToIP(group), address);
    }

    void namesAreHashedAsTheSecondImplementationComputes_data()
    {
        QTest::addColumn<QString>("group");
        for (const char *name : {"a", "z", "CLASS4B", "class4b", "Room 12", "Mrs. Smith's class", "ABCDE", "12345",
                                 "  AB  ", "abcdefghijk", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
                                 "The quick brown fox jumps over the lazy dog", "Tallyport-Group-0042",
                                 "!#$%&'()*+,-./:;<=>?@[]^_`{|}~"})
            QTest::addRow("%s", name) << QString::fromLatin1(name);
        // Names that look like addresses but are not multicast ones.
        QTest::addRow("240.1.2.3: above the multicast range") << "240.1.2.3";
        QTest::addRow("223.1.2.3: below it") << "223.1.2.3";
        QTest::addRow("239.1.2: three numbers") << "239.1.2";
        QTest::addRow("239.1.2.3.4: five numbers") << "239.1.2.3.4";
        QTest::addRow("239.1.2.256: last number too big") << "239.1.2.256";
        // Characters beyond ASCII hash by their code points.
        QTest::addRow("accented letters") << QStringLiteral("Classe \u00e9t\u00e9");
        QTest::addRow("a character beyond the basic plane") << QStringLiteral("Group \U0001F600");
        // From 0x80000000 read as signed, -2^31 % 2^24 is 0, so the reference gives 224.0.0.0.
        QTest::addRow("a name whose hash is INT32_MIN") << kHashesToInt32Min;
    }

    void namesAreHashedAsTheSecondImplementationComputes()
    {
        QFETCH(QString, group);
        const QString address = groupAddressFor(group);
        QCOMPARE(address, referenceAddress(group));

        const QStringList octets = address.split(QLatin1Char('.'));
        QCOMPARE(octets.size(), 4);
        const int first = octets[0].toInt();
        QVERIFY2(first >= 224 && first <= 239, qPrintable(address));
        // Beyond matching the reference, the address must have four numbers, a first number of
        // 224–239 and an even last number.
        QCOMPARE(octets[3].toInt() % 2, 0);
        QVERIFY(isClassDAddress(address));
    }

    void hashingWorksWithoutTheRemainderWhenThereAreNoBins()
    {
        SocketProbe socket;
        socket.mHashBins = 0;
        // abcdefghij hashes to -634317659 = 0xDA3114A5 without the remainder:
        // octet 1 = (0xDA + 0x14) % 16 + 224 = 238, octet 2 = (0x31 + 0x14) % 256,
        // octet 3 = (0xA5 + 0x3114) % 256, octet 4 = 2 * 0xA5 % 256.
        QCOMPARE(socket.HashGroupNameToIP(QStringLiteral("abcdefghij")), QStringLiteral("238.69.185.74"));
        // Without the remainder, 0x80000000 has byte3 = 0x80 and every other byte 0. So octet 1 =
        // (0x80 + 0) % 16 + 224 = 224, and the rest are 0.
        QCOMPARE(socket.HashGroupNameToIP(kHashesToInt32Min), QStringLiteral("224.0.0.0"));
        // In 32-bit arithmetic INT32_MIN % -1 overflows and traps.
        socket.mHashBins = -1;
        // A remainder by -1 is 0 in the 64-bit sense, so the expected address stays 224.0.0.0.
        QCOMPARE(socket.HashGroupNameToIP(kHashesToInt32Min), QStringLiteral("224.0.0.0"));
    }

    void classDAddressesAreRecognised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("classD");
        QTest::addRow("224.0.0.1") << "224.0.0.1" << true;
        QTest::addRow("239.255.255.255") << "239.255.255.255" << true;
        QTest::addRow("232.121.218.196") << "232.121.218.196" << true;
        QTest::addRow("223.255.255.255: below the range") << "223.255.255.255" << false;
        QTest::addRow("240.0.0.0: above the range") << "240.0.0.0" << false;
        QTest::addRow("three numbers") << "239.1.2" << false;
        QTest::addRow("five numbers") << "239.1.2.3.4" << false;
        QTest::addRow("second number 256") << "239.256.1.1" << false;
        QTest::addRow("last number 256") << "239.1.1.256" << false;
        // Leading zeros don't count toward a number's size. A digit string too large for any octet
        // is refused.
        QTest::addRow("leading zeros") << "0224.001.000.010" << true;
        QTest::addRow("many leading zeros") << "224.1.1.0000000000000000000000001" << true;
        QTest::addRow("a very long number") << "224.1.1.99999999999999999999" << false;
        // Empty numbers are read as 0. Only the first number must reach 224, so ".1.2.3" fails.
        QTest::addRow("empty numbers after the first count as 0") << "224..." << true;
        QTest::addRow("an empty first number counts as 0") << ".1.2.3" << false;
        QTest::addRow("empty text") << "" << false;
        QTest::addRow("a letter") << "224.1.1.a" << false;
        // Surrounding whitespace and signs are not trimmed or accepted.
        QTest::addRow("a space before") << " 224.1.1.1" << false;
        QTest::addRow("a space after") << "224.1.1.1 " << false;
        QTest::addRow("a line break after") << "224.1.1.1\n" << false;
        QTest::addRow("a sign") << "+224.1.1.1" << false;
        // Only ASCII digits count as digits here.
        QTest::addRow("full-width digits are not decimal digits") << QStringLiteral("\uff12\uff12\uff14.1.1.1") << false;
    }

    void classDAddressesAreRecognised()
    {
        QFETCH(QString, text);
        QFETCH(bool, classD);
        QCOMPARE(isClassDAddress(text), classD);
    }
};

QTEST_GUILESS_MAIN(GroupAddressTest)
#include "tst_groupaddress.moc"
