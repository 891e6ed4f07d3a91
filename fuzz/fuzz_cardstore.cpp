// Writes arbitrary bytes as the card store of a private package and loads a
// card from it, the way a drill does: open the container, read the entry to
// its end, decode it. A store that is not a container ends in the quitting
// path, which is put back after every input.

#include "cards/cardpicturestore.h"
#include "platform/quitting.h"
#include "platform/services.h"
#include "services/filelocations.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class PrivatePackage final : public FileLocations
{
public:
    explicit PrivatePackage(QString executable)
        : m_executable(std::move(executable))
    {
    }
    QString executablePath() const override { return m_executable; }

private:
    QString m_executable;
};

QTemporaryDir *g_folder = nullptr;
QString g_store;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    g_folder = new QTemporaryDir();
    const QDir root(g_folder->path());
    if (!g_folder->isValid() || !root.mkpath(QStringLiteral("Tillwise.app/Contents/MacOS"))
        || !root.mkpath(QStringLiteral("Tillwise.app/Contents/Resources")))
        std::abort();
    auto services = std::make_unique<Services>();
    services->files = std::make_unique<PrivatePackage>(root.filePath(QStringLiteral("Tillwise.app/Contents/MacOS/Tillwise")));
    installServices(std::move(services));
    g_store = cardStorePath();
    if (g_store.isEmpty())
        std::abort();
    // The folder is removed when the fuzzer ends normally.
    std::atexit([] { delete g_folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile store(g_store);
    if (!store.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    store.write(reinterpret_cast<const char *>(data), qint64(size));
    store.close();
    for (const char *name : {"Picture1", "Picture2"}) {
        const QImage picture = mMacLoadPicture(QString::fromLatin1(name));
        if (!picture.isNull() && qint64(picture.width()) * picture.height() > kLargestCardEntryBytes * 8)
            __builtin_trap();
    }
    resetQuitting();
    return 0;
}
