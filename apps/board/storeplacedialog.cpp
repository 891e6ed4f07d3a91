#include "board/storeplacedialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

namespace {

template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The room a radio button's indicator takes, so what belongs to a choice
// lines up under the choice's words, whatever the style and font.
int indentUnderRadio(const QWidget *radio)
{
    const QStyle *style = radio->style();
    return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio)
           + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
}

} // namespace

StorePlaceDialog::StorePlaceDialog(const StorePlace &current, QWidget *parent)
    : QDialog(parent)
    , m_current(current)
{
    setWindowTitle(tr("Where Reports Are Kept"));

    // The letters O and C are left free: some desktops give them to OK and
    // Cancel.
    m_radioThisComputer = named(new QRadioButton(tr("On &this computer")), "radioThisComputer");
    m_radioSchool = named(new QRadioButton(tr("In the &school's database")), "radioSchool");
    auto *choice = new QButtonGroup(this);
    choice->addButton(m_radioThisComputer);
    choice->addButton(m_radioSchool);

    // A path has no spaces to wrap at: a long one is shortened in the
    // middle, and shown whole when the pointer rests on it.
    const int em = fontMetrics().height();
    const QString path = current.path.isEmpty() ? tr("(no file is set)") : current.path;
    m_labelPath = named(new QLabel(fontMetrics().elidedText(path, Qt::ElideMiddle, em * 30)), "labelPath");
    m_labelPath->setToolTip(current.path);
    m_labelPath->setTextFormat(Qt::PlainText);
    m_labelPath->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_editHost = named(new QLineEdit(current.host), "editHost");
    m_spinPort = named(new QSpinBox, "spinPort");
    m_spinPort->setRange(1, 65535);
    m_spinPort->setValue(current.port >= 1 && current.port <= 65535 ? current.port : 5432);
    // As wide as its longest number, where some styles stretch every field.
    m_spinPort->setSizePolicy(QSizePolicy::Fixed, m_spinPort->sizePolicy().verticalPolicy());
    m_editDatabase = named(new QLineEdit(current.database), "editDatabase");
    m_editUser = named(new QLineEdit(current.user), "editUser");
    m_editService = named(new QLineEdit(current.service), "editService");
    m_editService->setPlaceholderText(tr("optional"));
    m_comboTls = named(new QComboBox, "comboTls");
    m_comboTls->addItem(tr("On when the server offers it"), QVariant::fromValue(int(StorePlace::Tls::On)));
    m_comboTls->addItem(tr("Required, with the server's certificate checked"),
                        QVariant::fromValue(int(StorePlace::Tls::Required)));
    m_comboTls->setCurrentIndex(current.tls == StorePlace::Tls::Required ? 1 : 0);

    m_schoolFields = named(new QWidget, "schoolFields");
    auto *form = new QFormLayout(m_schoolFields);
    form->setContentsMargins(indentUnderRadio(m_radioSchool), 0, 0, 0);
    form->addRow(tr("&Host:"), m_editHost);
    form->addRow(tr("&Port:"), m_spinPort);
    form->addRow(tr("&Database:"), m_editDatabase);
    form->addRow(tr("&User:"), m_editUser);
    form->addRow(tr("Ser&vice (pg_service.conf):"), m_editService);
    form->addRow(tr("&Encryption (TLS):"), m_comboTls);

    auto *password = named(new QLabel(tr("The board never stores a password. It takes the password from your "
                                         "~/.pgpass or pg_service.conf file, which the school's IT sets up for you.")),
                           "labelPassword");
    password->setWordWrap(true);
    password->setTextFormat(Qt::PlainText);

    // Why OK did nothing, where the teacher is looking.
    m_problem = named(new QWidget, "problem");
    auto *problemRow = new QHBoxLayout(m_problem);
    problemRow->setContentsMargins(0, 0, 0, 0);
    auto *problemIcon = new QLabel;
    // As tall as a line of the reason, whatever the font.
    const int iconSize = qMax(style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this), em);
    problemIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    problemIcon->setAlignment(Qt::AlignTop);
    m_labelProblem = named(new QLabel, "labelProblem");
    m_labelProblem->setWordWrap(true);
    m_labelProblem->setTextFormat(Qt::PlainText);
    problemRow->addWidget(problemIcon);
    problemRow->addWidget(m_labelProblem, 1);
    m_problem->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &StorePlaceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_radioThisComputer);
    auto *pathRow = new QHBoxLayout;
    pathRow->addSpacing(indentUnderRadio(m_radioThisComputer));
    pathRow->addWidget(m_labelPath, 1);
    column->addLayout(pathRow);
    column->addSpacing(em / 2);
    column->addWidget(m_radioSchool);
    column->addWidget(m_schoolFields);
    column->addSpacing(em / 2);
    column->addWidget(password);
    column->addWidget(m_problem);
    column->addStretch(1);
    column->addWidget(buttons);

    (current.isSchool() ? m_radioSchool : m_radioThisComputer)->setChecked(true);
    showChoice();
    connect(m_radioSchool, &QRadioButton::toggled, this, &StorePlaceDialog::showChoice);
    // A reason shown is about what was there when OK was pressed.
    connect(choice, &QButtonGroup::buttonToggled, m_problem, &QWidget::hide);
    for (QLineEdit *edit : {m_editHost, m_editDatabase, m_editUser, m_editService})
        connect(edit, &QLineEdit::textEdited, m_problem, &QWidget::hide);
}

StorePlace StorePlaceDialog::place() const
{
    StorePlace place = m_current;
    place.kind = m_radioSchool->isChecked() ? StorePlace::Kind::SchoolDatabase : StorePlace::Kind::ThisComputer;
    // Spaces typed or pasted around a name are never part of it.
    place.host = m_editHost->text().trimmed();
    place.port = m_spinPort->value();
    place.database = m_editDatabase->text().trimmed();
    place.user = m_editUser->text().trimmed();
    place.service = m_editService->text().trimmed();
    place.tls = StorePlace::Tls(m_comboTls->currentData().toInt());
    return place;
}

void StorePlaceDialog::showChoice()
{
    const bool school = m_radioSchool->isChecked();
    m_schoolFields->setEnabled(school);
    m_labelPath->setEnabled(!school);
}

void StorePlaceDialog::accept()
{
    const StorePlace chosen = place();
    const QString missing = chosen.whatIsMissing();
    if (missing.isEmpty()) {
        m_problem->hide();
        QDialog::accept();
        return;
    }
    m_labelProblem->setText(missing);
    m_problem->show();
    if (QWidget *field = fieldToFix(chosen)) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
    }
}

// The first field, in the order they are shown, whose mending changes what
// StorePlace says is missing. Asked of StorePlace itself so the dialog never
// has a rule of its own that could drift from the one the board goes by.
QWidget *StorePlaceDialog::fieldToFix(const StorePlace &place) const
{
    if (!place.isSchool())
        return nullptr;
    const QString missing = place.whatIsMissing();
    const auto mends = [&](auto mend) {
        StorePlace mended = place;
        mend(mended);
        return mended.whatIsMissing() != missing;
    };
    const QString something = QStringLiteral("x");
    if (mends([&](StorePlace &p) { p.host = something; }))
        return m_editHost;
    if (mends([](StorePlace &p) { p.port = 5432; }))
        return m_spinPort;
    if (mends([&](StorePlace &p) { p.database = something; }))
        return m_editDatabase;
    if (mends([&](StorePlace &p) { p.user = something; }))
        return m_editUser;
    if (mends([](StorePlace &p) { p.service.clear(); }))
        return m_editService;
    return nullptr;
}
