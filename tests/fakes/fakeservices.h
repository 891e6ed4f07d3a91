#pragma once

#include "services/audioservice.h"
#include "services/filelocations.h"
#include "services/messagebox.h"
#include "services/printing.h"
#include "services/randomsource.h"
#include "services/speech.h"
#include "services/systemservices.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Recording stand-ins for the machine's services, on nothing but the service
// interfaces, so a program's tests can use them without linking the pupil's
// program. Tests read what was played, spoken, shown, printed and opened.

struct SoundLog
{
    QStringList played; // file names, in order
};

class FakeAudioService final : public AudioService
{
public:
    std::shared_ptr<Sound> load(const QString &path) override;
    SoundLog log;
    QStringList loaded; // every path a sound was loaded from
    // How long a sound reports "playing" after play(), by file name; a sound
    // not named here has ended as soon as it started. Lets a test act while
    // a sound still plays.
    QHash<QString, int> playingMs;
};

class FakeSpeech final : public Speech
{
public:
    void speak(const QString &text) override { spoken.append(text); }
    QStringList spoken;
};

class FakeMessageBox final : public MessageBox
{
public:
    void show(const QString &sentence) override { shown.append(sentence); }
    QStringList shown;
};

// One recorded drawing operation on a page.
struct PageOperation
{
    enum Kind { Picture, TextStyle, Text } kind;
    QPointF at;
    QString text;       // text drawn, or the font family
    int pointSize = 0;
    QSize pictureSize;
};

class FakePrintService final : public PrintService
{
public:
    std::unique_ptr<PageSurface> openPrintDialog() override { return openPrintDialogFor(QString()); }
    std::unique_ptr<PageSurface> openPrintDialogFor(const QString &documentName) override;
    bool confirm = true;          // false: the pupil cancels the dialog
    int dialogsOpened = 0;
    QStringList jobNames;         // the name each opened dialog's job was given; empty for none
    QList<QList<PageOperation>> printedPages; // a page lands here when its surface is released
    // Where a confirmed dialog's page goes instead of printedPages, when set:
    // a test that reads the paper hands a PDF page, say.
    std::function<std::unique_ptr<PageSurface>()> pageTo;

    // Every text drawn on the printed pages, in the order drawn.
    QStringList printedTexts() const;
};

class FakeSystemServices final : public SystemServices
{
public:
    std::optional<int> osVersion() override { return version; }
    QString shortDate() override { return date; }
    QString shortTime() override { return time; }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return false;
    }
    void quit() override { ++quitCount; }

    std::optional<int> version; // nothing: the query fails, as on Linux
    QString date = QStringLiteral("12/12/26");
    QString time = QStringLiteral("9:41 PM");
    QList<QUrl> opened;
    int quitCount = 0;
};

// Hands out scripted values first, then a fixed pseudo-random sequence, so a
// test never loops for ever on a value the deck keeps rejecting. Each deck
// can also be given the cards it hands out, in order; once they are used up
// (or rejected by the deck as already asked) its draws come from the values.
class FakeRandomSource final : public RandomSource
{
public:
    double nextDouble() override;
    int nextCard(int deck, int count) override;
    std::unique_ptr<RandomSource> copy() const override;
    void takeStateOf(const RandomSource &copy) override;
    bool sameStateAs(const RandomSource &copy) const override;
    std::deque<double> script;
    std::deque<int> deck1Cards;
    std::deque<int> deck2Cards;
    int drawn = 0;

private:
    quint64 m_state = 0x9e3779b97f4a7c15ull;
};

class FakeFileLocations final : public FileLocations
{
public:
    QString executablePath() const override { return path; }
    QString path;
};
