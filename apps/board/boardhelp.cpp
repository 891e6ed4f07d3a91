/*
 * Builds the board's help text and shows it in a dialog, and puts together the About box. The help
 * is a list of translated sections, each a heading plus ready-made markup, joined into one HTML
 * string that a read-only text browser shows. The dialog sizes itself in characters and lines of
 * the browser's font. fitToFont runs once while the dialog is being built and again on each font
 * change, but it resizes the dialog only while it is hidden. The About box fills one HTML template
 * from the ProductInfo fields, escaping the plain ones first.
 */
#include "board/boardhelp.h"

#include "product/productinfo.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The body is already markup, so neither part is escaped. Both go through one multi-argument arg
// call, which replaces %1 and %2 in a single pass, so a "%2" inside a translated heading is left
// as it is. For example, ("Settings", "<p>x</p>") gives "<h2>Settings</h2><p>x</p>".
QString section(const QString &heading, const QString &body)
{
    return QStringLiteral("<h2>%1</h2>%2").arg(heading, body);
}

// Written for a teacher who has the board open beside it: what each part
// shows, and what to do where something needs the teacher.
QString helpHtml()
{
    // The parts go into the page in the order they are appended here, which is the order in which
    // the teacher reads them.
    QStringList parts;
    // The opening paragraph has no heading. The strings are translated under the dialog's class
    // through its static tr, so translators find them with the dialog even though this is a free
    // function.
    parts << BoardHelpDialog::tr(
        "<p>The class board collects the score that every pupil's computer sends at the end of a round of "
        "Tillwise, and keeps every report in a file on this computer, so they are all there again the next time "
        "the board starts. Start the board before the class plays and leave it open.</p>");

    // The causes listed for waiting reports match the faults that BoardWindow::keepSetup puts into
    // words: a full disk, a file that cannot be written, and another program holding it.
    parts << section(
        BoardHelpDialog::tr("The status line"),
        BoardHelpDialog::tr(
            "<p>The line at the top of the board says what it hears: the program IDs it listens for, when the "
            "last report arrived and from which computer. If it says there is no program ID yet, choose "
            "<b>Settings &gt; Program IDs</b>. If pupils are playing and no report arrives, check that the "
            "program ID is the one in that classroom's key file.</p>"
            "<p><b>When reports are waiting.</b> If the line says reports are waiting to be kept, the board has "
            "them but cannot write them into its reports file yet. The line names the file and the cause: the "
            "disk is full, the file or its folder cannot be written, or another program is using the file. Do "
            "what the line says: free some space on that disk, make the file and its folder writable, or close "
            "the other program. The board tries again by itself and keeps the waiting reports as soon as it "
            "can; nothing has been lost. Leave the board open until the line no longer says that reports are "
            "waiting.</p>"
            "<p>If the line says reports were dropped or lost, those rounds never reached the board: ask the "
            "pupils to play them again.</p>"));

    // The colour thresholds here are text only: nothing in this file computes them, so they have
    // to be kept matching the grid's colours by hand.
    parts << section(
        BoardHelpDialog::tr("The Class view"),
        BoardHelpDialog::tr(
            "<p>A grid of the whole class: one row for each pupil and one column for each drill. Each cell shows "
            "the pupil's last score and best score in that drill and how many rounds they played. Its colour "
            "says how many of the questions were answered right:</p>"
            "<ul><li><b>green</b>: 80% or more right,</li>"
            "<li><b>amber</b>: 50% to 79% right,</li>"
            "<li><b>red</b>: under 50% right.</li></ul>"
            "<p>The pupils of your class list come first. A name that is on no class list is marked: often a "
            "pupil who typed their name another way. Right-click it to merge it into the pupil of the list it "
            "belongs to; its rounds then count as that pupil's. The reports themselves are not changed, so a "
            "merge can be undone.</p>"
            "<p><b>Not played yet</b> lists the pupils of the class list who have played no round today, this "
            "week, or in the days you choose.</p>"
            "<p>Click a column's heading to sort the grid by it, and click it again to sort the other way. The "
            "grid can be exported as a CSV file, for a spreadsheet, and printed.</p>"));

    // This matches BoardWindow::exportCsv, which writes with the window's current filter and the
    // reports model's sort order.
    parts << section(
        BoardHelpDialog::tr("The Reports view"),
        BoardHelpDialog::tr(
            "<p>Every report the board has kept, one line for each round. Choose a pupil or a drill here, or the "
            "classroom and the days above the views, to see only those reports. Click any column's heading to "
            "sort by it.</p>"
            "<p>Exporting as CSV writes the reports just as the table shows them: only the ones your choices "
            "let through, in the table's order.</p>"));

    // The two printing paths described here are BoardWindow::printParentsPages with false (the
    // chosen pupil) and with true (the grid's pupils).
    parts << section(
        BoardHelpDialog::tr("The Pupils view"),
        BoardHelpDialog::tr(
            "<p>One pupil at a time: choose a pupil to see each drill they played, with their rounds and scores, "
            "and a chart of their scores over the term.</p>"
            "<p>From here you can print a page for parents, for this pupil or for every pupil of the class at "
            "once.</p>"));

    // These are the three entries of the window's Settings menu. The fourth, Where Reports Are
    // Kept, is explained in the database section below.
    parts << section(
        BoardHelpDialog::tr("Settings"),
        BoardHelpDialog::tr(
            "<p><b>Program IDs</b>: the board keeps the reports of the classrooms whose program IDs you type "
            "here. A classroom's program ID is the second line of its key file, the TallyportKeyFile beside "
            "Tillwise on that classroom's computers.</p>"
            "<p><b>Class Lists</b>: the names of your pupils, one name a line. Type them, paste them from "
            "another document, or import them from a CSV file.</p>"
            "<p><b>Desk Names</b>: each report says which computer sent it by the computer's network address. "
            "Give a computer a name such as \"Desk 4\" and the board shows that name instead of the "
            "address.</p>"));

    // The removal and undo described here are BoardWindow::askToRemoveSelected, askToRemovePupil
    // and undoRemoval. Their undo stack is held in memory, which is why the text promises undo
    // only until the board closes.
    parts << section(
        BoardHelpDialog::tr("The File menu"),
        BoardHelpDialog::tr(
            "<p>Export and print what the views show, as described above.</p>"
            "<p><b>A new term</b> (File &gt; Start a New Term): the reports kept so far are put into an archive "
            "file of their own, and the board starts the term empty; class lists, merged names and desk names "
            "stay. File &gt; Open an Old Term shows an archive later, read-only, to look back at an old "
            "term.</p>"
            "<p>Nothing is deleted without a kept copy. Reports are removed from the Reports view (select them, "
            "then Edit &gt; Remove Selected Reports) or all of one pupil's from the Class view (right-click the "
            "pupil). The board asks first, and the removal can be undone until the board is closed: Edit &gt; "
            "Undo Removal brings the reports back.</p>"));

    // In the window, the import described here is enabled only when the chosen store place is the
    // school's database, and Start a New Term is disabled there (BoardWindow::placeChosen).
    parts << section(
        BoardHelpDialog::tr("The school's database"),
        BoardHelpDialog::tr(
            "<p>A school with several classrooms can keep every board's reports in one database on the school's "
            "server, so that a pupil who changes rooms keeps one history and the head teacher sees every "
            "classroom. The school's IT sets it up; then choose <b>Settings &gt; Where Reports Are Kept</b>, "
            "<b>In the school's database</b>, and type what IT gives you. The board never asks for a password: "
            "IT puts it in your password file.</p>"
            "<p>Every board then shows the reports of every classroom as they arrive; choose the classroom above "
            "the views. A board that listens to no program ID shows them too. If the status line says the "
            "school's database cannot be reached, the board keeps what arrives and hands it over as soon as the "
            "server answers again; tell IT if it lasts.</p>"
            "<p><b>File &gt; Add Reports from a Class Board File</b> copies a classroom's own reports file into "
            "the school's database. Doing it twice copies nothing twice. A new term for the whole school is "
            "IT's to start.</p>"));
    // Each part carries its own block tags, so no separator is needed between them.
    return parts.join(QString());
}

} // namespace

// The dialog is built once and kept by the board window, which shows it again on each request.
BoardHelpDialog::BoardHelpDialog(QWidget *parent)
    : QDialog(parent)
{
    // Object names let the dialog and its browser be looked up by name.
    setObjectName(QStringLiteral("boardHelp"));
    // The product name is a Latin-1 constant, so it is converted as Latin-1.
    setWindowTitle(tr("%1 Help").arg(QString::fromLatin1(ProductInfo::kBoardName)));
    // Modeless, so the board stays usable while the help is open; BoardWindow::showHelp opens it
    // with show(), not exec().
    setModal(false);
    setSizeGripEnabled(true);

    // The dialog is the parent, so the browser is deleted with it.
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    // With link opening off, clicking an anchor does not make the browser load it as its new
    // source, so the help text stays in place.
    m_text->setOpenLinks(false);
    // The text is built once here. changeEvent reacts only to font changes, so the text is not
    // rebuilt later.
    m_text->setHtml(helpHtml());

    // Both the Close button and Esc end in reject, which hides the dialog. Its owner keeps it and
    // can show it again.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    // This has to come after the browser exists, because fitToFont reads the browser's font. Here
    // the dialog is not yet visible, so the opening size is set as well.
    fitToFont();
}

void BoardHelpDialog::changeEvent(QEvent *event)
{
    // The base class handles the event first, so the usual handling of every change still happens.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToFont();
}

// A text browser asks for the same small size whatever its font, so the
// sizes here are counted in characters and lines of the font in use: a
// teacher who has set a large font gets a larger dialog, not fewer words.
void BoardHelpDialog::fitToFont()
{
    // The browser's own font is measured, because that is the font the text is drawn in.
    const QFontMetrics metrics(m_text->font());
    // Enough to read a paragraph without scrolling every line; smaller
    // than that, the teacher may still make it.
    m_text->setMinimumSize(metrics.averageCharWidth() * 40, metrics.lineSpacing() * 12);
    // Once the dialog is on screen, only its minimum follows the font; the size the teacher chose
    // is left alone.
    if (isVisible())
        return;
    // Opens at about eighty characters by thirty lines, as far as the
    // screen has room.
    QSize preferred(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 30);
    // screen() can be null, for example with no screen attached; then the size is not bounded.
    if (const QScreen *screen = this->screen())
        preferred = preferred.boundedTo(screen->availableSize() * 9 / 10);
    // The layout's minimum (the browser's minimum plus the button row) wins over the screen cap,
    // so the text is not squeezed below the readable size.
    resize(preferred.expandedTo(minimumSizeHint()));
}

// This shows the About box with the board's name and ProductInfo fields. It is called from the
// window's Help menu with the window as parent.
void showBoardAbout(QWidget *parent)
{
    const QString name = QString::fromLatin1(ProductInfo::kBoardName);
    // One template takes six values in a single arg call. %5 appears twice, as the link target and
    // as its visible text. Every other field is HTML-escaped before it goes in.
    const QString text =
        QStringLiteral("<h3>%1</h3><p>%2</p><p>%3</p><p>%4</p><p><a href=\"%5\">%5</a><br>%6</p>")
            .arg(name.toHtmlEscaped(),
                 BoardHelpDialog::tr("Version %1").arg(QString::fromLatin1(ProductInfo::kVersion)).toHtmlEscaped(),
                 QString::fromUtf8(ProductInfo::kMakerLine).toHtmlEscaped(),
                 QString::fromUtf8(ProductInfo::kOwnershipNotice).toHtmlEscaped(),
                 QString::fromLatin1(ProductInfo::kHomePage),
                 QString::fromLatin1(ProductInfo::kSupportEmail).toHtmlEscaped());
    // The title is plain text and is used unescaped; the body relies on the message box
    // recognising it as rich text.
    QMessageBox::about(parent, BoardHelpDialog::tr("About %1").arg(name), text);
}
