#include "drills/moneyentry.h"

#include "drills/drillwindow.h"
#include "ui/controls.h"

#include <QKeyEvent>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <limits>

std::int32_t readLeadingNumber(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    qsizetype end = 0;
    const auto digitsFrom = [&](qsizetype at) {
        qsizetype i = at;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9')
            ++i;
        return i;
    };
    qsizetype i = 0;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        ++i;
    const qsizetype wholeEnd = digitsFrom(i);
    bool anyDigit = wholeEnd > i;
    end = wholeEnd;
    if (end < bytes.size() && bytes[end] == '.') {
        const qsizetype fractionEnd = digitsFrom(end + 1);
        if (anyDigit || fractionEnd > end + 1) {
            anyDigit = true;
            end = fractionEnd;
        }
    }
    if (!anyDigit)
        return 0;
    if (end < bytes.size() && (bytes[end] == 'e' || bytes[end] == 'E')) {
        qsizetype e = end + 1;
        if (e < bytes.size() && (bytes[e] == '+' || bytes[e] == '-'))
            ++e;
        const qsizetype exponentEnd = digitsFrom(e);
        if (exponentEnd > e)
            end = exponentEnd;
    }
    const double value = std::strtod(bytes.left(end).constData(), nullptr);
    const double truncated = std::trunc(value);
    if (!(truncated >= double(std::numeric_limits<std::int32_t>::min())))
        return std::numeric_limits<std::int32_t>::min();
    if (truncated > double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(truncated);
}

MoneyEntry::MoneyEntry(DrillWindow *drill)
    : QObject(drill)
    , EditField1(drill->control<EditField>("EditField1"))
    , EditField2(drill->control<EditField>("EditField2"))
    , EditField3(drill->control<EditField>("EditField3"))
    , PushButton1(drill->control<QPushButton>("PushButton1"))
    , m_drill(drill)
{
    const char *names[] = {"Dollars", "Tens of cents", "Cents"};
    int i = 0;
    for (EditField *field : {EditField1, EditField2, EditField3}) {
        field->setMaxLength(1);
        field->setTabTyped(true);
        field->setAccessibleName(QString::fromLatin1(names[i++]));
    }
    // Setting a text by program changes it too, so the "0" that Enter puts
    // in an empty field moves the focus on like a typed digit.
    connect(EditField1, &QLineEdit::textChanged, this, &MoneyEntry::EditField1_TextChange);
    connect(EditField2, &QLineEdit::textChanged, this, &MoneyEntry::EditField2_TextChange);
    connect(EditField2, &EditField::keyDown, this, [this](QKeyEvent *event) { EditField2_KeyDown(event->key()); });
    connect(EditField3, &EditField::keyDown, this, [this](QKeyEvent *event) { EditField3_KeyDown(event->key()); });
    connect(PushButton1, &QPushButton::clicked, this, [this] {
        // Nothing is read, and no field is filled, while the last answer's sound plays.
        if (m_drill->isBusy() || m_drill->isClosed())
            return;
        m_drill->answer(PushButton1_Action());
    });
    // The pupil can type the first digit as soon as the window appears.
    focusFirst();
}

void MoneyEntry::EditField1_TextChange()
{
    if (!EditField1->text().isEmpty())
        EditField2->setFocus();
}

void MoneyEntry::EditField2_TextChange()
{
    if (!EditField2->text().isEmpty())
        EditField3->setFocus();
}

bool MoneyEntry::EditField2_KeyDown(int key)
{
    if (key == Qt::Key_Backspace && EditField2->text().isEmpty())
        EditField1->setFocus();
    return false;
}

bool MoneyEntry::EditField3_KeyDown(int key)
{
    if (key == Qt::Key_Backspace && EditField3->text().isEmpty())
        EditField2->setFocus();
    return false;
}

void MoneyEntry::clear()
{
    EditField3->clear();
    EditField2->clear();
    EditField1->clear();
}

void MoneyEntry::focusFirst()
{
    EditField1->setFocus();
}

std::int32_t MoneyEntry::PushButton1_Action()
{
    // A Tab or a space typed into a field cannot be seen, yet the reading
    // of the joined text stops at it: a pupil shown "$ . 6 7" was told 67
    // cents was wrong. Such a field counts as empty, so it shows the 0 it
    // is read as. Nothing typed is refused; Enter only fills.
    for (EditField *field : {EditField1, EditField2, EditField3}) {
        if (field->text().trimmed().isEmpty())
            field->setText(QStringLiteral("0"));
    }
    return readLeadingNumber(EditField1->text() + EditField2->text() + EditField3->text());
}
