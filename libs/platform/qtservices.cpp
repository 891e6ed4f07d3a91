#include "platform/qtservices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFont>
#include <QLocale>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

namespace {

class QtMessageBox final : public MessageBox
{
public:
    void show(const QString &sentence) override
    {
        // Modal: exec blocks until OK is pressed; the box is parented to the active window, or to
        // none when no window is active.
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tillwise"), sentence, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
};

class QtSystemServices final : public SystemServices
{
public:
    std::optional<int> osVersion() override
    {
#ifdef Q_OS_MACOS
        // Packs the version the way the classic "sysv" selector does:
        // 10.7.0 becomes 0x1070.
        const QOperatingSystemVersion v = QOperatingSystemVersion::current();
        const auto digit = [](int n) { return qBound(0, n, 15); };
        // Example: version 12.6.1 packs as 1<<12 | 2<<8 | 6<<4 | 1 = 0x1261; a minor or micro
        // above 15 is clamped to 15, and a negative micro becomes 0.
        return ((v.majorVersion() / 10) << 12) | ((v.majorVersion() % 10) << 8) | (digit(v.minorVersion()) << 4)
               | digit(qMax(0, v.microVersion()));
#else
        return std::nullopt;
#endif
    }
    // Uses the system locale's short format, so the text differs from machine to machine.
    QString shortDate() override { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }
    QString shortTime() override { return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat); }
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    void quit() override
    {
        // Queued, so a quit asked for before the event loop runs still ends it.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

class QtRandomSource final : public RandomSource
{
public:
    double nextDouble() override { return m_generator.generateDouble(); }
    // The copy carries the generator's current state, so from here on it yields the same numbers
    // as this source.
    std::unique_ptr<RandomSource> copy() const override { return std::make_unique<QtRandomSource>(*this); }
    void takeStateOf(const RandomSource &copy) override
    {
        // A source of another class is ignored, and this generator keeps its own state.
        if (const auto *same = dynamic_cast<const QtRandomSource *>(&copy))
            m_generator = same->m_generator;
    }
    bool sameStateAs(const RandomSource &copy) const override
    {
        const auto *same = dynamic_cast<const QtRandomSource *>(&copy);
        return same != nullptr && same->m_generator == m_generator;
    }

private:
    // Seeded once per object from the system's secure source, so each run draws a different
    // sequence.
    QRandomGenerator m_generator = QRandomGenerator::securelySeeded();
};

class QtFileLocations final : public FileLocations
{
public:
    QString executablePath() const override { return QCoreApplication::applicationFilePath(); }
};

} // namespace

std::unique_ptr<Services> makeQtServices()
{
    auto s = std::make_unique<Services>();
    s->messageBox = std::make_unique<QtMessageBox>();
    s->system = std::make_unique<QtSystemServices>();
    s->random = std::make_unique<QtRandomSource>();
    s->files = std::make_unique<QtFileLocations>();
    return s;
}

// Adds fallback lists to Qt's substitution table for the designed family names.
void installFontSubstitutions()
{
    // Liberation Sans is narrower than DejaVu Sans, so texts fit the label
    // widths the windows were laid out with.
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("FreeSans")};
    QFont::insertSubstitutions(QStringLiteral("Geneva"), sans);
    QFont::insertSubstitutions(QStringLiteral("Charcoal"), {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}
