// Renders the program's icon from its SVG source into the sizes of the
// freedesktop "hicolor" icon theme:
//
//   tillwise-icongen --svg appIcon.svg --name ID --out DIR --sizes 16,24,...
//
// writes DIR/<n>x<n>/apps/ID.png for every size. Each is drawn four times
// larger and scaled down, so small icons keep smooth edges.

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool writeIcon(QSvgRenderer &renderer, int size, const QString &path)
{
    constexpr int kOversample = 4;
    QImage large(size * kOversample, size * kOversample, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    QPainter painter(&large);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, large.width(), large.height()));
    painter.end();
    const QImage icon = large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Replaced in one step, so an interrupted build leaves no broken icon.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && icon.save(&file, "PNG") && file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the Tillwise icon for the hicolor icon theme."));
    parser.addHelpOption();
    const QCommandLineOption svg(QStringLiteral("svg"), QStringLiteral("The icon's SVG source."), QStringLiteral("file"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The icon's name."), QStringLiteral("id"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The hicolor folder to write into."), QStringLiteral("dir"));
    const QCommandLineOption sizes(QStringLiteral("sizes"), QStringLiteral("Comma-separated sizes in pixels."), QStringLiteral("list"));
    parser.addOptions({svg, name, out, sizes});
    parser.process(application);
    if (!parser.isSet(svg) || !parser.isSet(name) || !parser.isSet(out) || !parser.isSet(sizes)) {
        std::fputs("tillwise-icongen: --svg, --name, --out and --sizes are all required\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(parser.value(svg));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "tillwise-icongen: cannot read %s\n", qPrintable(parser.value(svg)));
        return 1;
    }
    for (const QString &text : parser.value(sizes).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int size = text.toInt();
        const QString path = QDir(parser.value(out)).filePath(
            QStringLiteral("%1x%1/apps/%2.png").arg(size).arg(parser.value(name)));
        if (size < 1 || size > 1024 || !writeIcon(renderer, size, path)) {
            std::fprintf(stderr, "tillwise-icongen: cannot write the %s pixel icon\n", qPrintable(text));
            return 1;
        }
    }
    return 0;
}
