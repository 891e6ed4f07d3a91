/*
 * Provides recording versions of the audio, print and random services for the tests. A loaded
 * sound takes its length from the WAV data and logs its file name in its FakeAudioService each
 * time it plays. A printed page collects drawing operations and hands them to its FakePrintService
 * when the page is destroyed. FakeRandomSource hands out queued cards per deck, then scripted
 * doubles, then a fixed pseudo-random sequence, and its whole state can be copied, restored and
 * compared.
 */
#include "fakeservices.h"

#include "services/wavinfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

class FakeSound final : public Sound
{
public:
    FakeSound(QString name, FakeAudioService &owner, int lengthMs)
        : m_name(std::move(name))
        , m_owner(owner)
        , m_lengthMs(lengthMs)
    {
    }
    void play() override
    {
        m_owner.log.played.append(m_name);
        // The playing time is read at each play(), so a test can change playingMs between plays. A
        // name not listed gives 0, so the sound has already ended.
        m_playingMs = m_owner.playingMs.value(m_name, 0);
        m_started.start();
    }
    void stop() override { m_playingMs = 0; }
    // Before any play() the timer is invalid, so the sound reports that it is not playing.
    bool isPlaying() const override { return m_started.isValid() && m_started.elapsed() < m_playingMs; }
    int lengthMs() const override { return m_lengthMs; }

private:
    QString m_name;
    // A reference, so the audio service must outlive every sound it loads.
    FakeAudioService &m_owner;
    int m_lengthMs;
    int m_playingMs = 0;
    QElapsedTimer m_started;
};

class RecordingPage final : public PageSurface
{
public:
    explicit RecordingPage(FakePrintService &owner)
        : m_owner(owner)
    {
    }
    // A page is recorded only when its surface is released, so a test finds it in printedPages
    // once the printing code drops the surface.
    ~RecordingPage() override { m_owner.printedPages.append(m_operations); }
    void drawPicture(QPointF topLeft, const QImage &picture) override
    {
        m_operations.append({PageOperation::Picture, topLeft, {}, 0, picture.size()});
    }
    // The colour is not recorded.
    void setTextStyle(const QString &family, int pointSize, const QColor &) override
    {
        m_operations.append({PageOperation::TextStyle, {}, family, pointSize, {}});
    }
    void drawText(QPointF baseline, const QString &text) override
    {
        m_operations.append({PageOperation::Text, baseline, text, 0, {}});
    }

private:
    FakePrintService &m_owner;
    QList<PageOperation> m_operations;
};

} // namespace

std::shared_ptr<Sound> FakeAudioService::load(const QString &path)
{
    QFile file(path);
    // A file that cannot be read, or data that is not PCM WAV, gives null, and its path is left
    // out of loaded.
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Read as the real service reads it, so a fake sound lasts as long.
    const std::optional<WavPcm> pcm = readWavPcm(file.readAll());
    if (!pcm)
        return nullptr;
    loaded.append(path);
    // The sound is named by its file name without the folder, which is the key that playingMs and
    // the played log use.
    return std::make_shared<FakeSound>(QFileInfo(path).fileName(), *this, pcm->lengthMs());
}

std::unique_ptr<PageSurface> FakePrintService::openPrintDialogFor(const QString &documentName)
{
    ++dialogsOpened;
    // The dialog is counted and its job name kept even when the pupil cancels.
    jobNames.append(documentName);
    if (!confirm)
        return nullptr;
    if (pageTo)
        return pageTo();
    return std::make_unique<RecordingPage>(*this);
}

QStringList FakePrintService::printedTexts() const
{
    QStringList texts;
    for (const QList<PageOperation> &page : printedPages) {
        for (const PageOperation &operation : page) {
            if (operation.kind == PageOperation::Text)
                texts.append(operation.text);
        }
    }
    return texts;
}

int FakeRandomSource::nextCard(int deck, int count)
{
    // Any deck other than 2 reads deck 1's queue.
    std::deque<int> &cards = deck == 2 ? deck2Cards : deck1Cards;
    if (cards.empty())
        return RandomSource::nextCard(deck, count);
    const int number = cards.front();
    cards.pop_front();
    return number;
}

std::unique_ptr<RandomSource> FakeRandomSource::copy() const
{
    return std::make_unique<FakeRandomSource>(*this);
}

void FakeRandomSource::takeStateOf(const RandomSource &copy)
{
    // A source of another type is ignored and this state stays unchanged.
    if (const auto *same = dynamic_cast<const FakeRandomSource *>(&copy))
        *this = *same;
}

bool FakeRandomSource::sameStateAs(const RandomSource &copy) const
{
    const auto *same = dynamic_cast<const FakeRandomSource *>(&copy);
    return same != nullptr && same->script == script && same->deck1Cards == deck1Cards && same->deck2Cards == deck2Cards
           && same->drawn == drawn && same->m_state == m_state;
}

double FakeRandomSource::nextDouble()
{
    // Scripted values are counted in drawn too.
    ++drawn;
    if (!script.empty()) {
        const double value = script.front();
        script.pop_front();
        return value;
    }
    // splitmix64: plenty for spreading draws over fifty cards.
    quint64 z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits of the mixed value, divided by 2^53, give a double from 0 up to but not
    // including 1.
    return double(z >> 11) / double(1ull << 53);
}
