// Class boards of one school on one database, as a teacher and a head
// teacher see them: real windows hearing real datagrams in a private
// network, and a PostgreSQL server the test starts itself. Two boards in one
// room keep each round once and both show every round; a board that
// listens to no classroom shows the others' rounds as they are kept; the
// teacher moves a board from its own file to the school's database.
#include "board/boardwindow.h"
#include "fakeservices.h"
#include "loopbackpeer.h"
#include "privatenetwork.h"
#include "privatepostgres.h"
#include "report/reportwire.h"
#include "skipping.h"
#include "wireformat.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kRoom = QStringLiteral("CLASS4B");
const QString kOtherRoom = QStringLiteral("ROOM5A");
const QString kBoardRole = QStringLiteral("tillwise_board");
const QString kBoardPassword = QStringLiteral("chalk and slate");

QByteArray round(const QString &name, int score, int n)
{
    return reportDatagram(name + QStringLiteral(",Tillwise 2.2,You scored ") + QString::number(score)
                          + QStringLiteral(" out of 10 while practicing adding coins., 14 Dec 2026  %1:%2:%3")
                                .arg(9 + n / 3600, 2, 10, QLatin1Char('0'))
                                .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(n % 60, 2, 10, QLatin1Char('0')));
}

QString shown(const BoardWindow &board)
{
    return board.findChild<QLabel *>(QStringLiteral("labelShown"))->text();
}

} // namespace

class SchoolBoardTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TillwiseTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_schoolboard"));
        TILLWISE_REQUIRE_PRIVATE_NETWORK();
        m_server = std::make_unique<PrivatePostgres>();
        if (!m_server->available()) {
            qWarning("%s", qPrintable(m_server->unavailableReason()));
            TILLWISE_SKIP_OR_FAIL_UNDER_CI("no PostgreSQL server to test the school's boards with");
        }
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        const PrivatePostgres::ScriptRun made = m_server->runSchoolDatabaseScript();
        QVERIFY2(made.exitCode == 0, qPrintable(made.output + made.errors));
        QVERIFY(m_server->sql(QStringLiteral("ALTER ROLE tillwise_board PASSWORD '%1'").arg(kBoardPassword)));
        qputenv("PGPASSFILE", m_server->writePasswordFile(kBoardRole, kBoardPassword).toLocal8Bit());
    }

    void init()
    {
        QSettings().clear();
        QVERIFY(m_server->sql(QStringLiteral("TRUNCATE reports, class_pupils, pupil_aliases, desks RESTART IDENTITY"),
                              QStringLiteral("tillwise")));
    }

    void twoBoardsInOneRoomKeepEachRoundOnce()
    {
        FakePrintService printer;
        BoardWindow first(school(), printer);
        Opening firstOpening(first);
        BoardWindow second(school(), printer);
        Opening secondOpening(second);
        QVERIFY(firstOpening.done());
        QVERIFY(secondOpening.done());
        first.setProgramIds({kRoom});
        second.setProgramIds({kRoom});
        QTest::qWait(300); // both have joined the group
        // 1,000 rounds from 20 desks, both boards hearing every one.
        constexpr int kRounds = 1000;
        std::vector<std::unique_ptr<LoopbackPeer>> desks;
        for (int desk = 0; desk < 20; ++desk) {
            desks.push_back(std::make_unique<LoopbackPeer>(QStringLiteral("127.0.0.%1").arg(20 + desk)));
            QVERIFY(desks.back()->isReady());
        }
        const QString group = groupAddressFor(kRoom);
        for (int n = 0; n < kRounds; ++n) {
            QVERIFY(desks[n % 20]->send(group, round(QStringLiteral("Pupil %1").arg(n % 30), n % 11, n)));
            if (n % 50 == 49)
                QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(kept(), kRounds, 30000);
        first.storeQueued();
        second.storeQueued();
        QCOMPARE(kept(), kRounds);
        // Each shows every round, its own and those the other kept.
        const auto showsAll = [](const BoardWindow &board) {
            return shown(board) == QLatin1String("1000 reports.") || shown(board).contains(QLatin1String(" of 1000 reports"));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(showsAll(first), qPrintable(shown(first)), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shown(second), shown(first), 5000);
    }

    void aBoardShowsWhatAnotherBoardKept()
    {
        FakePrintService printer;
        BoardWindow classroom(school(), printer);
        Opening classroomOpening(classroom);
        BoardWindow headTeacher(school(), printer);
        Opening headTeacherOpening(headTeacher);
        QVERIFY(classroomOpening.done());
        QVERIFY(headTeacherOpening.done());
        classroom.setProgramIds({kRoom});
        // The head teacher's board hears no classroom and says so.
        QVERIFY2(headTeacher.statusText().contains(QStringLiteral("listens for no program ID")),
                 qPrintable(headTeacher.statusText()));
        QTest::qWait(300);
        LoopbackPeer desk(QStringLiteral("127.0.0.11"));
        QVERIFY(desk.send(groupAddressFor(kRoom), round(QStringLiteral("Ada"), 7, 1)));
        QTRY_COMPARE_WITH_TIMEOUT(kept(), 1, 5000);
        QElapsedTimer sinceKept;
        sinceKept.start();
        // Nothing else arrives: only the database's word brings it.
        QTRY_COMPARE_WITH_TIMEOUT(shown(headTeacher), QStringLiteral("1 report."), 5000);
        qInfo("the head teacher's board showed the classroom's round %lld ms after it was kept", sinceKept.elapsed());

        // And the other way: the head teacher's board hears a room of its
        // own, and the classroom's board shows that too.
        headTeacher.setProgramIds({kOtherRoom});
        QTest::qWait(300);
        QVERIFY(desk.send(groupAddressFor(kOtherRoom), round(QStringLiteral("Ben"), 9, 2)));
        QTRY_COMPARE_WITH_TIMEOUT(kept(), 2, 5000);
        sinceKept.restart();
        QTRY_COMPARE_WITH_TIMEOUT(shown(classroom), QStringLiteral("2 reports."), 5000);
        qInfo("the classroom's board showed the other room's round %lld ms after it was kept", sinceKept.elapsed());
        QTRY_COMPARE(shown(headTeacher), QStringLiteral("2 reports."));
    }

    void aBoardMovesFromItsFileToTheSchool()
    {
        QTemporaryDir folder;
        StorePlace own;
        own.path = folder.filePath(QStringLiteral("reports.sqlite"));
        FakePrintService printer;
        BoardWindow board(own, printer);
        QVERIFY(Opening(board).done());
        board.setProgramIds({kRoom});
        QTest::qWait(300);
        LoopbackPeer desk(QStringLiteral("127.0.0.12"));
        QVERIFY(desk.send(groupAddressFor(kRoom), round(QStringLiteral("Cy"), 5, 3)));
        QTRY_COMPARE_WITH_TIMEOUT(shown(board), QStringLiteral("1 report."), 5000);
        QVERIFY(!board.findChild<QAction *>(QStringLiteral("actionImport"))->isEnabled());

        // The school's database: what it holds is shown, and what arrives
        // goes there; the classroom's own file is copied in from the menu.
        QSignalSpy read(&board, &BoardWindow::classRead);
        board.setStorePlace(school());
        QVERIFY(read.wait(15000));
        QCOMPARE(shown(board), QStringLiteral("0 reports."));
        QVERIFY(board.findChild<QAction *>(QStringLiteral("actionImport"))->isEnabled());
        QVERIFY(!board.findChild<QAction *>(QStringLiteral("actionNewTerm"))->isEnabled());
        QVERIFY(desk.send(groupAddressFor(kRoom), round(QStringLiteral("Di"), 6, 4)));
        QTRY_COMPARE_WITH_TIMEOUT(kept(), 1, 5000);
        QSignalSpy imported(&board, &BoardWindow::reportsImported);
        board.addReportsFromFile(own.path);
        QVERIFY(imported.wait(15000));
        const auto result = imported.takeFirst().at(0).value<ReportStore::ImportResult>();
        QVERIFY2(result.ok(), qPrintable(result.problem));
        QCOMPARE(result.added, 1);
        QCOMPARE(kept(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(shown(board), QStringLiteral("2 reports."), 5000);
    }

private:
    StorePlace school() const
    {
        StorePlace place;
        place.kind = StorePlace::Kind::SchoolDatabase;
        place.host = m_server->socketDir();
        place.port = m_server->port();
        place.database = QStringLiteral("tillwise");
        place.user = kBoardRole;
        return place;
    }

    int kept() { return m_server->value(QStringLiteral("SELECT count(*) FROM reports"), QStringLiteral("tillwise")).toInt(); }

    // A board's first reading of the class, watched from the moment the
    // board is made: two boards read at once, and the second may be done
    // while the test still waits for the first.
    class Opening
    {
    public:
        explicit Opening(BoardWindow &board)
            : m_read(&board, &BoardWindow::classRead)
        {
        }
        bool done() { return !m_read.isEmpty() || m_read.wait(15000); }

    private:
        QSignalSpy m_read;
    };

    std::unique_ptr<PrivatePostgres> m_server;
};

QTEST_MAIN(SchoolBoardTest)
#include "tst_schoolboard.moc"
