// The class as the teacher's views group it: one pupil however the name was
// typed, merges that join and part again, class lists first in the order
// people expect, and each pupil's drills summed up as a teacher would by
// hand from the rounds below.

#include "board/classrecord.h"
#include "reportstore/pupilname.h"

#include <QtTest>

namespace {

const QDateTime kMonday(QDate(2026, 9, 7), QTime(9, 0));
const QString kRoom4 = QStringLiteral("ROOM4");
const QString kRoom5 = QStringLiteral("ROOM5");
// Drills as the reports name them.
const QString kHeadsUp = QStringLiteral("Identify Coins (heads up)");
const QString kAddSmall = QStringLiteral("Add Money (less than a dollar)");
const QString kSubtractAny = QStringLiteral("Subtract Money (more than a dollar)");

ReportStore::Stored round(qint64 id, const QString &name, const QString &drill, int score, int day,
                          const QString &room = kRoom4)
{
    ReportStore::Stored report;
    report.id = id;
    report.received = kMonday.addDays(day).addSecs(id * 60);
    report.computer = QStringLiteral("10.0.0.%1").arg(id);
    report.programId = room;
    report.name = name;
    report.score = score;
    report.outOf = 10;
    report.drill = drill;
    return report;
}

// The fixture, worked out by hand:
//   Ann Lee (typed four ways): heads up 6, 8, 7 (days 0, 1, 7); add 10 (day 7)
//   Anne Lee: add 4 (day 1)                      -- a different pupil until merged
//   Bo: subtract 3 (day 0)
//   Zoë (on no list): heads up 9 (day 7)
//   Ann Lee in ROOM5: heads up 2 (day 0)          -- another classroom, another pupil
QList<ReportStore::Stored> fixture()
{
    return {round(1, QStringLiteral("Ann Lee"), kHeadsUp, 6, 0),
            round(2, QStringLiteral("Bo"), kSubtractAny, 3, 0),
            round(3, QStringLiteral("Ann Lee"), kHeadsUp, 2, 0, kRoom5),
            round(4, QStringLiteral("ann lee"), kHeadsUp, 8, 1),
            round(5, QStringLiteral("Anne Lee"), kAddSmall, 4, 1),
            round(6, QStringLiteral("  Ann   Lee "), kHeadsUp, 7, 7),
            round(7, QStringLiteral("ANN LÉE"), kAddSmall, 10, 7),
            round(8, QStringLiteral("Zoë"), kHeadsUp, 9, 7)};
}

ReportStore::ClassSetup classLists()
{
    ReportStore::ClassSetup setup;
    setup.lists.insert(kRoom4, {QStringLiteral("Bo"), QStringLiteral("Ann Lee"), QStringLiteral("Cy"),
                                QStringLiteral("émile")});
    return setup;
}

QStringList namesOf(const QList<ClassRecord::Pupil> &pupils)
{
    QStringList names;
    for (const ClassRecord::Pupil &pupil : pupils)
        names.append(pupil.name + (pupil.onList ? QString() : QStringLiteral(" (not listed)")));
    return names;
}

} // namespace

class ClassRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void namesThatDifferOnlyInCaseAccentsOrBlanksAreOnePupil_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::addRow("case") << "Ann Lee" << "ann lee" << true;
        QTest::addRow("doubled and outer blanks") << "Ann  Lee" << " Ann Lee " << true;
        QTest::addRow("a no-break space") << QStringLiteral("Ann\u00a0Lee") << "Ann Lee" << true;
        QTest::addRow("accent typed or not") << QStringLiteral("Zoë") << "Zoe" << true;
        QTest::addRow("an accent composed or combined") << QStringLiteral("Ren\u00e9") << QStringLiteral("Rene\u0301") << true;
        QTest::addRow("full-width letters") << QStringLiteral("\uff21nn") << "Ann" << true;
        QTest::addRow("German sharp s folds as its case does") << QStringLiteral("Strauß") << "STRAUSS" << true;
        QTest::addRow("another letter is another pupil") << "Anne Lee" << "Ann Lee" << false;
        QTest::addRow("a blank inside a name matters") << "Annlee" << "Ann Lee" << false;
    }
    void namesThatDifferOnlyInCaseAccentsOrBlanksAreOnePupil()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(PupilName::key(a) == PupilName::key(b), same);
    }

    void namesSortAsPeopleExpect()
    {
        QStringList names{"bob", "Zoë", "Émile", "Adam", "Desk 10", "ann", "Desk 9", "Eve"};
        PupilName::sort(names);
        QCOMPARE(names, (QStringList{"Adam", "ann", "bob", "Desk 9", "Desk 10", "Émile", "Eve", "Zoë"}));
    }

    void theClassListComesFirstAndUnlistedNamesAreShownNeverDropped()
    {
        ClassRecord record;
        record.setSetup(classLists());
        record.add(fixture());
        const ClassRecord::Grid grid = record.grid({kRoom4, {}, {}});
        // The list's four (Cy and émile not played yet), then the two names
        // that are on no list, in the order people expect.
        QCOMPARE(namesOf(grid.pupils),
                 (QStringList{"Ann Lee", "Bo", "Cy", "émile", "Anne Lee (not listed)", "Zoë (not listed)"}));
        // Every spelling of Ann, the list's own first, then by how often.
        QCOMPARE(grid.pupils[0].spellings, (QStringList{"Ann Lee", "ann lee", "  Ann   Lee ", "ANN LÉE"}));
        // Every classroom: ROOM5's Ann is another pupil, after ROOM4's.
        const QList<ClassRecord::Pupil> everyone = record.pupils();
        QCOMPARE(everyone.size(), 7);
        QCOMPARE(everyone.last().programId, kRoom5);
        QCOMPARE(everyone.last().name, QStringLiteral("Ann Lee"));
        QVERIFY(!everyone.last().onList);
    }

    void theGridSumsUpEachPupilsDrillsAsATeacherWouldByHand()
    {
        ClassRecord record;
        record.setSetup(classLists());
        record.add(fixture());
        const ClassRecord::Grid grid = record.grid({kRoom4, {}, {}});
        // Drills in the order of the pupils' program, not by name.
        QCOMPARE(grid.drills, (QStringList{kHeadsUp, kAddSmall, kSubtractAny}));
        const ClassRecord::Cell &annHeads = grid.cells[0][0];
        QCOMPARE(annHeads.rounds, 3);
        QCOMPARE(annHeads.bestScore, 8);
        QCOMPARE(annHeads.lastScore, 7);
        QCOMPARE(annHeads.lastOutOf, 10);
        QCOMPARE(annHeads.share(), 21.0 / 30.0);
        QCOMPARE(annHeads.lastAt, kMonday.addDays(7).addSecs(6 * 60));
        const ClassRecord::Cell &annAdd = grid.cells[0][1];
        QCOMPARE(annAdd.rounds, 1);
        QCOMPARE(annAdd.bestScore, 10);
        QCOMPARE(grid.cells[0][2].rounds, 0);
        QCOMPARE(grid.roundsOf(0), 4);
        QCOMPARE(grid.roundsOf(1), 1); // Bo
        QCOMPARE(grid.cells[1][2].share(), 0.3);
        QCOMPARE(grid.roundsOf(2), 0); // Cy
        QVERIFY(!grid.lastPlayed(2).isValid());

        // The second week only: Ann's one heads-up round of day 7, and Bo
        // and Anne have no round in it.
        const ClassRecord::Grid week2 = record.grid({kRoom4, kMonday.date().addDays(7), kMonday.date().addDays(13)});
        QCOMPARE(namesOf(week2.pupils), (QStringList{"Ann Lee", "Bo", "Cy", "émile", "Zoë (not listed)"}));
        QCOMPARE(week2.drills, (QStringList{kHeadsUp, kAddSmall}));
        QCOMPARE(week2.cells[0][0].rounds, 1);
        QCOMPARE(week2.cells[0][0].bestScore, 7);
        QCOMPARE(namesOf(record.notPlayed({kRoom4, kMonday.date().addDays(7), kMonday.date().addDays(13)})),
                 (QStringList{"Bo", "Cy", "émile"}));
        QCOMPARE(namesOf(record.notPlayed({kRoom4, kMonday.date(), kMonday.date()})), (QStringList{"Cy", "émile"}));
    }

    void aMergeJoinsAVariantToAListedPupilAndCanBeUndone()
    {
        ClassRecord record;
        record.setSetup(classLists());
        record.add(fixture());
        ReportStore::ClassSetup merged = classLists();
        merged.aliases[kRoom4].insert(PupilName::key(QStringLiteral("Anne Lee")), QStringLiteral("Ann Lee"));
        record.setSetup(merged);
        ClassRecord::Grid grid = record.grid({kRoom4, {}, {}});
        QCOMPARE(namesOf(grid.pupils), (QStringList{"Ann Lee", "Bo", "Cy", "émile", "Zoë (not listed)"}));
        QCOMPARE(grid.cells[0][1].rounds, 2); // add money: 4 then 10
        QCOMPARE(grid.cells[0][1].bestScore, 10);
        QCOMPARE(grid.cells[0][1].lastScore, 10);
        QVERIFY(grid.pupils[0].spellings.contains(QStringLiteral("Anne Lee")));
        // The other classroom's pupil of the same name is not touched.
        QCOMPARE(record.grid({kRoom5, {}, {}}).pupils.size(), 1);
        // Reports that arrive later under the merged spelling join too.
        record.add({round(9, QStringLiteral("anne lee"), kAddSmall, 5, 8)});
        QCOMPARE(record.grid({kRoom4, {}, {}}).cells[0][1].rounds, 3);

        record.setSetup(classLists());
        grid = record.grid({kRoom4, {}, {}});
        QCOMPARE(namesOf(grid.pupils),
                 (QStringList{"Ann Lee", "Bo", "Cy", "émile", "Anne Lee (not listed)", "Zoë (not listed)"}));
        QCOMPARE(grid.cells[0][1].rounds, 1);
        QCOMPARE(grid.cells[4][1].rounds, 2);
    }

    void aReportReadTwiceCountsOnce()
    {
        ClassRecord record;
        record.add(fixture());
        record.add(fixture().mid(5));
        QCOMPARE(record.size(), 8);
        QCOMPARE(record.lastId(), 8);
    }

    void drillsAreNamedAsThePupilsProgramShowsThem_data()
    {
        QTest::addColumn<QString>("drill");
        QTest::addColumn<QString>("shown");
        QTest::addRow("a name no other drill has") << kHeadsUp << "Heads Up Coins";
        QTest::addRow("one of three of one name") << kAddSmall << "Less Than A Dollar (Add Money)";
        QTest::addRow("in a category whose button has a leading blank")
            << "Count All Coins (any amount)" << "Any Amount (Total Coins)";
        QTest::addRow("a drill of a newer program") << "Make Change" << "Make Change";
    }
    void drillsAreNamedAsThePupilsProgramShowsThem()
    {
        QFETCH(QString, drill);
        QFETCH(QString, shown);
        QCOMPARE(gridDrillName(drill), shown);
    }
};

QTEST_GUILESS_MAIN(ClassRecordTest)
#include "tst_classrecord.moc"
