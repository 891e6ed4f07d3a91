// Settings > Where Reports Are Kept, worked as a teacher works it: by mouse
// and by Alt letters on the real dialog. The place chosen survives the
// board's settings file, which never holds a password, and OK is refused,
// with the reason shown and the field to fix focused, while the school's
// database is not fully named.

#include "board/storeplacedialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests the store place dialog and StorePlace's settings round trip through the real widgets,
// found by object name and driven by mouse clicks, Alt letters and Return. Small helpers build
// places (a file on this computer, or a school database that also keeps the file path), find
// widgets or abort, press Alt letters, type over a field, click a radio's words, open the dialog
// and read its shown reason. Each test opens its own dialog and waits for it to become active,
// because the keyboard tests need focus. Places are compared as StorePlace values, printed through
// toString when a comparison fails. This path is only named, never created; it is both the default
// handed to StorePlace::load and the path thisComputer keeps.
const QString kReportsFile = QStringLiteral("/home/teacher/.local/share/board/reports.sqlite");

StorePlace thisComputer()
{
    StorePlace place;
    place.path = kReportsFile;
    return place;
}

// Starts from thisComputer so the file path stays set, as the dialog keeps it while the school is
// chosen. Port 5432 and TLS On match what a never-set-up board loads.
StorePlace school(const QString &host, const QString &database, const QString &user, const QString &service = {},
                  int port = 5432, StorePlace::Tls tls = StorePlace::Tls::On)
{
    StorePlace place = thisComputer();
    place.kind = StorePlace::Kind::SchoolDatabase;
    place.host = host;
    place.port = port;
    place.database = database;
    place.user = user;
    place.service = service;
    place.tls = tls;
    return place;
}

// Aborts the whole run when a widget name is not found, rather than leaving a test to use a null
// pointer.
template <typename W>
W *find(const QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<W *>(QLatin1String(name));
    if (!widget)
        qFatal("the dialog has no %s", name);
    return widget;
}

// Every field a teacher types into or chooses from for the school's
// database.
QList<QWidget *> schoolFields(const QWidget &dialog)
{
    return {find<QLineEdit>(dialog, "editHost"),     find<QSpinBox>(dialog, "spinPort"),
            find<QLineEdit>(dialog, "editDatabase"), find<QLineEdit>(dialog, "editUser"),
            find<QLineEdit>(dialog, "editService"),  find<QComboBox>(dialog, "comboTls")};
}

// Only lowercase a to z: 'h' gives Qt::Key_A + 7, which is Qt::Key_H, pressed with Alt on the
// dialog.
void alt(QWidget &dialog, char letter)
{
    QTest::keyClick(&dialog, Qt::Key(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
}

// Moves to a field by its Alt letter and types over what it holds.
void typeInto(QWidget &dialog, char letter, const QString &text)
{
    alt(dialog, letter);
    QWidget *field = QApplication::focusWidget();
    QVERIFY(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Where a teacher clicks a choice: on its words, which begin after the
// round indicator (the button itself reaches across the dialog, and its far
// end does not take clicks).
QPoint onTheWords(const QRadioButton *radio)
{
    // Two line heights in from the left edge, halfway down, which lands past the round indicator
    // on the label text.
    return {radio->fontMetrics().height() * 2, radio->height() / 2};
}

bool opened(QDialog &dialog)
{
    dialog.show();
    dialog.activateWindow();
    // Keyboard events and focusWidget only work on an active window, so every test checks this
    // first.
    return QTest::qWaitForWindowActive(&dialog);
}

QString showsReason(const QDialog &dialog)
{
    const auto *reason = find<QLabel>(dialog, "labelProblem");
    // A hidden label counts as no reason, even if old text is still set on it.
    return reason->isVisible() ? reason->text() : QString();
}

} // namespace

Q_DECLARE_METATYPE(StorePlace)

// What a failed comparison prints: the place as the teacher would read it.
char *toString(const StorePlace &place)
{
    // QCOMPARE uses this overload when two places differ. TLS prints as "on" for anything but
    // Required.
    return QTest::toString(QStringLiteral("%1 (port %2, service \"%3\", TLS %4)")
                               .arg(place.describe())
                               .arg(place.port)
                               .arg(place.service,
                                    place.tls == StorePlace::Tls::Required ? QStringLiteral("required")
                                                                           : QStringLiteral("on")));
}

class TestStorePlaceDialog : public QObject
{
    Q_OBJECT

private slots:
    void aPlaceSurvivesTheSettingsFileWithoutAPassword_data()
    {
        QTest::addColumn<StorePlace>("place");
        QTest::newRow("this computer") << thisComputer();
        QTest::newRow("school by host") << school(QStringLiteral("db.school.lan"), QStringLiteral("tillwise"),
                                                  QStringLiteral("room4"), {}, 6543, StorePlace::Tls::Required);
        QTest::newRow("school by service") << school({}, {}, {}, QStringLiteral("tillwise-school"));
    }

    void aPlaceSurvivesTheSettingsFileWithoutAPassword()
    {
        QFETCH(StorePlace, place);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("board.ini"));
        {
            QSettings settings(file, QSettings::IniFormat);
            // The place is written, synced and read back from a new QSettings, so the test reads
            // the file on disk, not a cache.
            place.save(settings);
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(StorePlace::load(settings, kReportsFile), place);

        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // Checked case-insensitively on the raw text, so no key or value with "pass" in it may be
        // written.
        QVERIFY2(!text.toLower().contains("pass"), text.constData());
        // The reports file is the board's to say, not the settings'.
        QVERIFY2(!text.contains(kReportsFile.toUtf8()), text.constData());
    }

    void aBoardNeverSetUpKeepsItsReportsOnThisComputer()
    {
        QTemporaryDir folder;
        QSettings settings(folder.filePath(QStringLiteral("board.ini")), QSettings::IniFormat);
        // An empty settings file: every value comes from load's defaults and the path from its
        // second argument.
        const StorePlace place = StorePlace::load(settings, kReportsFile);
        QCOMPARE(place.kind, StorePlace::Kind::ThisComputer);
        QCOMPARE(place.path, kReportsFile);
        QCOMPARE(place.port, 5432);
        QCOMPARE(place.tls, StorePlace::Tls::On);
    }

    void theDialogShowsTheCurrentPlace()
    {
        {
            StorePlaceDialog dialog(thisComputer());
            QVERIFY(opened(dialog));
            QVERIFY(find<QRadioButton>(dialog, "radioThisComputer")->isChecked());
            QVERIFY(!find<QRadioButton>(dialog, "radioSchool")->isChecked());
            const auto *path = find<QLabel>(dialog, "labelPath");
            QCOMPARE(path->text(), kReportsFile);
            // Only the This computer choice leaves the path label enabled; the other test turns it
            // off.
            QVERIFY(path->isEnabled());
            QCOMPARE(find<QSpinBox>(dialog, "spinPort")->value(), 5432);
            QCOMPARE(find<QComboBox>(dialog, "comboTls")->currentText(), QStringLiteral("On when the server offers it"));
            QCOMPARE(showsReason(dialog), QString());
            QCOMPARE(dialog.place(), thisComputer());
        }
        {
            const StorePlace current = school(QStringLiteral("db.school.lan"), QStringLiteral("tillwise"),
                                              QStringLiteral("room4"), QStringLiteral("tillwise-school"), 6543,
                                              StorePlace::Tls::Required);
            StorePlaceDialog dialog(current);
            QVERIFY(opened(dialog));
            QVERIFY(find<QRadioButton>(dialog, "radioSchool")->isChecked());
            QCOMPARE(find<QLineEdit>(dialog, "editHost")->text(), QStringLiteral("db.school.lan"));
            QCOMPARE(find<QSpinBox>(dialog, "spinPort")->value(), 6543);
            QCOMPARE(find<QLineEdit>(dialog, "editDatabase")->text(), QStringLiteral("tillwise"));
            QCOMPARE(find<QLineEdit>(dialog, "editUser")->text(), QStringLiteral("room4"));
            QCOMPARE(find<QLineEdit>(dialog, "editService")->text(), QStringLiteral("tillwise-school"));
            QCOMPARE(find<QComboBox>(dialog, "comboTls")->currentText(),
                     QStringLiteral("Required, with the server's certificate checked"));
            // Still the file the board would go back to.
            QCOMPARE(find<QLabel>(dialog, "labelPath")->text(), kReportsFile);
            QCOMPARE(dialog.place(), current);
        }
    }

    void theSchoolsFieldsAreOpenOnlyWhenItIsChosen()
    {
        StorePlaceDialog dialog(thisComputer());
        QVERIFY(opened(dialog));
        auto *radioSchool = find<QRadioButton>(dialog, "radioSchool");
        auto *radioThisComputer = find<QRadioButton>(dialog, "radioThisComputer");
        // open needs every school field enabled and closed needs every one disabled, so a mix
        // fails both.
        const auto open = [&] {
            for (const QWidget *field : schoolFields(dialog)) {
                if (!field->isEnabled())
                    return false;
            }
            return true;
        };
        const auto closed = [&] {
            for (const QWidget *field : schoolFields(dialog)) {
                if (field->isEnabled())
                    return false;
            }
            return true;
        };
        QVERIFY(closed());

        QTest::mouseClick(radioSchool, Qt::LeftButton, {}, onTheWords(radioSchool));
        QVERIFY(radioSchool->isChecked());
        QVERIFY(open());
        QVERIFY(!find<QLabel>(dialog, "labelPath")->isEnabled());

        QTest::mouseClick(radioThisComputer, Qt::LeftButton, {}, onTheWords(radioThisComputer));
        QVERIFY(radioThisComputer->isChecked());
        QVERIFY(closed());
        QVERIFY(find<QLabel>(dialog, "labelPath")->isEnabled());

        // And by keyboard.
        alt(dialog, 's');
        // QTRY lets the Alt press go through the event loop before the check.
        QTRY_VERIFY(radioSchool->isChecked());
        QVERIFY(open());
        alt(dialog, 't');
        QTRY_VERIFY(radioThisComputer->isChecked());
        QVERIFY(closed());
    }

    void okIsRefusedUntilTheSchoolsDatabaseIsNamed_data()
    {
        QTest::addColumn<StorePlace>("current");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("reasonMentions");
        QTest::addColumn<QString>("mended");
        QTest::addColumn<bool>("enoughOnceMended");

        // The field column is the object name that must hold focus after OK is refused; mended is
        // typed into it.
        QTest::newRow("no host") << school({}, QStringLiteral("tillwise"), QStringLiteral("room4")) << "editHost"
                                 << "host" << "db.school.lan" << true;
        QTest::newRow("no database") << school(QStringLiteral("db.school.lan"), {}, QStringLiteral("room4"))
                                     << "editDatabase" << "database" << "tillwise" << true;
        QTest::newRow("no user") << school(QStringLiteral("db.school.lan"), QStringLiteral("tillwise"), {})
                                 << "editUser" << "user" << "room4" << true;
        // After the host is mended, database and user are still missing, so Return is refused
        // again.
        QTest::newRow("nothing at all") << school({}, {}, {}) << "editHost" << "host" << "db.school.lan" << false;
        // A service name that would slip more into the connection: a
        // space, a quote, an equals sign.
        QTest::newRow("service with a space")
            << school(QStringLiteral("db.school.lan"), QStringLiteral("tillwise"), QStringLiteral("room4"),
                      QStringLiteral("tillwise school"))
            << "editService" << "service" << "tillwise-school" << true;
        // Host, database and user are empty, yet mending the service alone is enough: a valid
        // service name is taken as a full enough place.
        QTest::newRow("service with a quote and equals")
            << school({}, {}, {}, QStringLiteral("x' host=elsewhere")) << "editService" << "service"
            << "tillwise_school" << true;
    }

    void okIsRefusedUntilTheSchoolsDatabaseIsNamed()
    {
        QFETCH(StorePlace, current);
        QFETCH(QString, field);
        QFETCH(QString, reasonMentions);
        QFETCH(QString, mended);
        QFETCH(bool, enoughOnceMended);

        StorePlaceDialog dialog(current);
        QVERIFY(opened(dialog));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QAbstractButton *ok = nullptr;
        // The OK button is found by its text with the mnemonic & removed, since its letter may
        // differ by desktop.
        for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
                ok = button;
        }
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);

        QVERIFY(dialog.isVisible());
        QCOMPARE(accepted.count(), 0);
        const QString reason = showsReason(dialog);
        QVERIFY2(reason.contains(reasonMentions, Qt::CaseInsensitive), qPrintable(reason));
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), field);

        // The teacher types the missing part where the cursor already is
        // and presses Return.
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, mended);
        QCOMPARE(showsReason(dialog), QString());
        // Return reaches the dialog's default button from the focused field.
        QTest::keyClick(focused, Qt::Key_Return);
        if (!enoughOnceMended) {
            // Another part is missing too: the next reason is about
            // another field, and the cursor is there.
            QCOMPARE(accepted.count(), 0);
            QVERIFY(dialog.isVisible());
            QVERIFY(!showsReason(dialog).isEmpty());
            QVERIFY(!showsReason(dialog).contains(reasonMentions, Qt::CaseInsensitive));
            QVERIFY(QApplication::focusWidget() != focused);
            return;
        }
        QCOMPARE(accepted.count(), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.place().whatIsMissing(), QString());
    }

    void switchingBackToThisComputerIsAcceptedWhateverTheSchoolFieldsHold()
    {
        // The school fields here would refuse OK, with no host and a service holding a space.
        StorePlaceDialog dialog(school({}, {}, {}, QStringLiteral("not a service")));
        QVERIFY(opened(dialog));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        alt(dialog, 't');
        QTRY_VERIFY(find<QRadioButton>(dialog, "radioThisComputer")->isChecked());
        // Return on the dialog presses its default OK; the school fields are not checked since the
        // file is chosen.
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(dialog.place().kind, StorePlace::Kind::ThisComputer);
        QCOMPARE(dialog.place().path, kReportsFile);
    }

    void whatIsTypedIsThePlaceAndSurvivesARestart()
    {
        StorePlaceDialog dialog(thisComputer());
        QVERIFY(opened(dialog));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        alt(dialog, 's');
        QTRY_VERIFY(find<QRadioButton>(dialog, "radioSchool")->isChecked());
        // The spaces around the host are typed on purpose; the expected place holds it trimmed.
        typeInto(dialog, 'h', QStringLiteral("  db.school.lan "));
        typeInto(dialog, 'p', QStringLiteral("6543"));
        typeInto(dialog, 'd', QStringLiteral("tillwise"));
        typeInto(dialog, 'u', QStringLiteral("room4"));
        // Alt+E focuses the TLS box, and Down moves it from On to Required.
        alt(dialog, 'e');
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(find<QComboBox>(dialog, "comboTls")->currentText(),
                 QStringLiteral("Required, with the server's certificate checked"));
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);

        const StorePlace expected = school(QStringLiteral("db.school.lan"), QStringLiteral("tillwise"),
                                           QStringLiteral("room4"), {}, 6543, StorePlace::Tls::Required);
        QCOMPARE(dialog.place(), expected);

        // Kept as the board keeps it, and shown so when the dialog is
        // opened after a restart.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("board.ini"));
        {
            QSettings settings(file, QSettings::IniFormat);
            // The block ends the QSettings before the file is read again as the board would after
            // a restart.
            dialog.place().save(settings);
        }
        QSettings settings(file, QSettings::IniFormat);
        StorePlaceDialog again(StorePlace::load(settings, kReportsFile));
        QVERIFY(opened(again));
        QVERIFY(find<QRadioButton>(again, "radioSchool")->isChecked());
        QCOMPARE(find<QLineEdit>(again, "editHost")->text(), QStringLiteral("db.school.lan"));
        QCOMPARE(find<QSpinBox>(again, "spinPort")->value(), 6543);
        QCOMPARE(again.place(), expected);
    }

    void thereIsNoPasswordToTypeAndTheDialogSaysWhereItComesFrom()
    {
        StorePlaceDialog dialog(school(QStringLiteral("db.school.lan"), QStringLiteral("tillwise"),
                                       QStringLiteral("room4")));
        QVERIFY(opened(dialog));
        // No line edit hides its text, and none has "pass" in its name, so no field can hold a
        // password.
        for (const QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
            QVERIFY2(edit->echoMode() == QLineEdit::Normal, qPrintable(edit->objectName()));
            QVERIFY(!edit->objectName().contains(QLatin1String("pass"), Qt::CaseInsensitive));
        }
        bool told = false;
        // A single visible label must name the password file and the service file and say that no
        // password is stored.
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(QLatin1String("~/.pgpass"))
                && label->text().contains(QLatin1String("pg_service.conf"))
                && label->text().contains(QLatin1String("never stores a password")))
                told = true;
        }
        QVERIFY(told);
    }

    void eachAltLetterLeadsToOnePlace()
    {
        StorePlaceDialog dialog(school(QStringLiteral("db.school.lan"), QStringLiteral("tillwise"),
                                       QStringLiteral("room4")));
        QVERIFY(opened(dialog));
        // Some desktops give OK and Cancel the letters O and C.
        QMap<QString, QString> taken{{QStringLiteral("Alt+O"), QStringLiteral("&OK")},
                                     {QStringLiteral("Alt+C"), QStringLiteral("&Cancel")}};
        int letters = 0;
        const auto take = [&](const QString &text) {
            // Texts without a mnemonic are skipped. The same text twice may share a key; two
            // different texts on one key fail.
            const QKeySequence letter = QKeySequence::mnemonic(text);
            if (letter.isEmpty())
                return;
            ++letters;
            const QString key = letter.toString();
            QVERIFY2(!taken.contains(key) || taken.value(key) == text,
                     qPrintable(QStringLiteral("%1 is both \"%2\" and \"%3\"").arg(key, taken.value(key), text)));
            taken.insert(key, text);
        };
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            take(button->text());
        // Only labels with a buddy count: those are the field letters; other labels' & has no
        // effect.
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->buddy())
                take(label->text());
        }
        // Both choices and all six fields.
        QVERIFY(letters >= 8);
    }
};

QTEST_MAIN(TestStorePlaceDialog)
#include "tst_storeplacedialog.moc"
