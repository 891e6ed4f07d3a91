/*
 * Supplies one do-nothing implementation per service interface, and fillMissingServices puts one
 * into each empty slot of a Services object while leaving filled slots untouched, so a second call
 * changes nothing.
 */
#include "platform/nullservices.h"

namespace {

class SilentAudio final : public AudioService
{
public:
    std::shared_ptr<Sound> load(const QString &) override { return nullptr; }
};

class SilentSpeech final : public Speech
{
public:
    void speak(const QString &) override {}
};

class NoMessageBox final : public MessageBox
{
public:
    void show(const QString &) override {}
};

class NoPrinter final : public PrintService
{
public:
    std::unique_ptr<PageSurface> openPrintDialog() override { return nullptr; }
};

class NoSystem final : public SystemServices
{
public:
    // No version, the same answer the Qt system services give off macOS.
    std::optional<int> osVersion() override { return std::nullopt; }
    QString shortDate() override { return {}; }
    QString shortTime() override { return {}; }
    bool openUrl(const QUrl &) override { return false; }
    void quit() override {}
};

// Always yields 0.0, so every draw from it gives the same choice on every run; all its copies are
// alike, so taking another's state has nothing to do.
class FixedRandom final : public RandomSource
{
public:
    double nextDouble() override { return 0.0; }
    std::unique_ptr<RandomSource> copy() const override { return std::make_unique<FixedRandom>(); }
    void takeStateOf(const RandomSource &) override {}
    // Compares only the class: any FixedRandom has the same state as this one, and a source of
    // another class never does.
    bool sameStateAs(const RandomSource &copy) const override { return dynamic_cast<const FixedRandom *>(&copy) != nullptr; }
};

class NoReportSockets final : public ReportSockets
{
public:
    std::unique_ptr<ReportSocket> open() override { return nullptr; }
};

class NoFiles final : public FileLocations
{
public:
    QString executablePath() const override { return {}; }
};

} // namespace

// Checks all eight slots one by one; a slot the caller already filled is never replaced.
void fillMissingServices(Services &s)
{
    if (!s.audio)
        s.audio = std::make_unique<SilentAudio>();
    if (!s.speech)
        s.speech = std::make_unique<SilentSpeech>();
    if (!s.messageBox)
        s.messageBox = std::make_unique<NoMessageBox>();
    if (!s.printing)
        s.printing = std::make_unique<NoPrinter>();
    if (!s.system)
        s.system = std::make_unique<NoSystem>();
    if (!s.random)
        s.random = std::make_unique<FixedRandom>();
    if (!s.files)
        s.files = std::make_unique<NoFiles>();
    if (!s.reportSockets)
        s.reportSockets = std::make_unique<NoReportSockets>();
}
