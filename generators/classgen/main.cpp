// Writes a class board's reports file for a class that played a whole term,
// through the board's own store, so that the teacher's views can be tried,
// shown and measured on a class of a real size without a classroom:
//
//   tillwise-sampleclass --out FILE [--pupils 30] [--weeks 14] [--seed 1]
//
// The class (program ID "ROOM4B") has a class list, twelve named desks and
// pupils who improve over the term at their own pace. A few type their name
// another way now and then ("ann lee", "Zoe" for "Zoë"), and one name is on
// no list. The same seed always writes the same file.

#include "catalogue/exercisecatalogue.h"
#include "report/scorereport.h"
#include "reportstore/reportstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

const QString kClassroom = QStringLiteral("ROOM4B");

const char *const kNames[] = {
    "Ann Lee",      "Bo Chan",       "Cy Diaz",        "Émile Roy",    "Zoë Park",      "José Núñez",
    "Amara Okafor", "Ben Carter",    "Chloé Martin",   "Dev Patel",    "Ella Brown",    "Finn O'Neill",
    "Grace Kim",    "Hugo Müller",   "Isla Scott",     "Jack Wilson",  "Kai Nakamura",  "Lena Fischer",
    "Mia Rossi",    "Noah Green",    "Olivia Hughes",  "Priya Shah",   "Quinn Murphy",  "Ravi Kumar",
    "Sofia García", "Theo Evans",    "Uma Ali",        "Victor Lopez", "Willow Clarke", "Yusuf Demir",
    "Zara Ahmed",   "Leo Dubois",    "Maya Cohen",     "Omar Haddad",  "Ruby Taylor",   "Sam Wright",
};

// How a pupil sometimes types the name: all small, or without accents.
QString anotherWay(const QString &name, int way)
{
    if (way == 0)
        return name.toLower();
    QString plain = name.normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return plain;
}

// The date stamp the pupils' program writes.
QString stampOf(const QDateTime &at)
{
    return QLocale(QLocale::English).toString(at, QStringLiteral("d MMM yyyy  HH:mm:ss"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a class board's reports file of a whole term."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The reports file to write."), QStringLiteral("file"));
    const QCommandLineOption pupilsOption(QStringLiteral("pupils"), QStringLiteral("How many pupils (1 to 36)."),
                                          QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption weeksOption(QStringLiteral("weeks"), QStringLiteral("How many school weeks."),
                                         QStringLiteral("n"), QStringLiteral("14"));
    const QCommandLineOption lastDayOption(QStringLiteral("last-day"),
                                           QStringLiteral("The term's last day (yyyy-MM-dd); today when not given."),
                                           QStringLiteral("date"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The random seed."), QStringLiteral("n"),
                                        QStringLiteral("1"));
    parser.addOptions({out, pupilsOption, weeksOption, lastDayOption, seedOption});
    parser.process(application);
    const int pupils = parser.value(pupilsOption).toInt();
    const int weeks = parser.value(weeksOption).toInt();
    if (!parser.isSet(out) || pupils < 1 || pupils > int(std::size(kNames)) || weeks < 1 || weeks > 60) {
        std::fputs("tillwise-sampleclass: --out is required; --pupils 1 to 36, --weeks 1 to 60\n", stderr);
        return 2;
    }
    const QDate lastDay = parser.isSet(lastDayOption)
                              ? QDate::fromString(parser.value(lastDayOption), Qt::ISODate)
                              : QDate::currentDate();
    if (!lastDay.isValid()) {
        std::fputs("tillwise-sampleclass: --last-day is yyyy-MM-dd\n", stderr);
        return 2;
    }
    if (QFile::exists(parser.value(out))) {
        std::fprintf(stderr, "tillwise-sampleclass: %s is there already; it is not overwritten\n",
                     qPrintable(parser.value(out)));
        return 1;
    }

    ReportStore store(QStringLiteral("sampleclass"));
    if (store.open(parser.value(out)) != ReportStore::Opened::Kept) {
        std::fprintf(stderr, "tillwise-sampleclass: %s: %s\n", qPrintable(parser.value(out)),
                     qPrintable(store.problem()));
        return 1;
    }
    QRandomGenerator random(parser.value(seedOption).toUInt());
    QStringList list;
    // The last pupil is on no list: a child from another class, or a name
    // typed for fun.
    for (int p = 0; p < pupils; ++p)
        list.append(QString::fromUtf8(kNames[p]));
    const QString unlisted = list.size() > 1 ? list.takeLast() : QString();
    constexpr int kDesks = 12;
    for (int desk = 1; desk <= kDesks; ++desk) {
        if (!store.setDeskName(QStringLiteral("10.0.4.%1").arg(desk), QStringLiteral("Desk %1").arg(desk)).ok())
            return 1;
    }
    if (!store.setClassList(kClassroom, list).ok())
        return 1;

    // The term's school days, Monday to Friday, ending on the last day.
    const QDate lastMonday = lastDay.addDays(1 - lastDay.dayOfWeek());
    const QDate firstDay = lastMonday.addDays(-7 * (weeks - 1));
    QList<ReportStore::Incoming> reports;
    for (int p = 0; p < pupils; ++p) {
        const QString name = QString::fromUtf8(kNames[p]);
        // Each pupil starts somewhere between 30% and 70% and gains up to
        // 40 points over the term; a few play much less than the rest.
        const double start = 0.3 + random.bounded(40) / 100.0;
        const double gain = random.bounded(41) / 100.0;
        const int roundsAWeek = p % 7 == 6 ? 1 : 2 + random.bounded(3);
        const QString desk = QStringLiteral("10.0.4.%1").arg(1 + p % kDesks);
        // Each pupil works through a few drills of the eleven.
        const int firstDrill = random.bounded(int(std::size(kExercises)));
        for (int week = 0; week < weeks; ++week) {
            for (int r = 0; r < roundsAWeek; ++r) {
                const QDate day = firstDay.addDays(7 * week + random.bounded(5));
                if (day > lastDay)
                    continue;
                const QDateTime at(day, QTime(9 + random.bounded(6), random.bounded(60), random.bounded(60)));
                const Exercise &drill =
                    kExercises[(firstDrill + (week / 3 + r) % 4) % std::size(kExercises)];
                const double progress = double(week) / std::max(1, weeks - 1);
                const double share = std::clamp(start + gain * progress + (random.bounded(21) - 10) / 100.0, 0.0, 1.0);
                const int score = int(std::lround(share * 10));
                // About one round in twelve, the name is typed another way.
                QString typed = name;
                if (name != unlisted && random.bounded(12) == 0)
                    typed = anotherWay(name, random.bounded(2));
                const QString text = QStringLiteral("%1,Tillwise 2.2,You scored %2 out of 10 while practicing %3., %4")
                                         .arg(typed)
                                         .arg(score)
                                         .arg(QString::fromLatin1(drill.practicePhrase), stampOf(at));
                const std::optional<ScoreReport> report = readReportText(text, nullptr);
                if (!report) {
                    std::fprintf(stderr, "tillwise-sampleclass: a report does not read: %s\n", qPrintable(text));
                    return 1;
                }
                reports.append({*report, desk, kClassroom, at});
            }
        }
    }
    std::sort(reports.begin(), reports.end(),
              [](const ReportStore::Incoming &a, const ReportStore::Incoming &b) { return a.received < b.received; });
    const AddResult added = store.add(reports);
    if (!added.ok()) {
        std::fprintf(stderr, "tillwise-sampleclass: %s\n", qPrintable(added.error));
        return 1;
    }
    std::printf("%d reports of %d pupils over %d weeks (%s to %s) kept in %s\n", added.added, pupils, weeks,
                qPrintable(firstDay.toString(Qt::ISODate)), qPrintable(lastDay.toString(Qt::ISODate)),
                qPrintable(parser.value(out)));
    return 0;
}
