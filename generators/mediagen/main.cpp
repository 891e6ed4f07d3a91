/*
 * Command-line entry point that reads the art and output folders, hands them to MediaGenerator,
 * and turns the outcome into an exit status: 0 when every file was written, 2 for a missing
 * option, 1 with the generator's message on stderr.
 */
#include "mediagen/mediagenerator.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The build runs this on machines without a display; the offscreen
    // platform is all a painter on a QImage needs.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before process(), which reads the arguments from this object and answers --help
    // through it.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tillwise-mediagen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the pictures and sounds of the Tillwise resource folder."));
    parser.addHelpOption();
    const QCommandLineOption artDirOption(QStringLiteral("art-dir"),
                                          QStringLiteral("Folder of the SVG sources."),
                                          QStringLiteral("dir"));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Resource folder to write into."),
                                       QStringLiteral("dir"));
    parser.addOption(artDirOption);
    parser.addOption(outOption);
    parser.process(app);

    // Both are value options, so isSet is false only when the flag is absent; status 2 separates a
    // usage error from a failed run.
    if (!parser.isSet(artDirOption) || !parser.isSet(outOption)) {
        std::fprintf(stderr, "tillwise-mediagen: both --art-dir and --out are required\n");
        return 2;
    }

    MediaGenerator generator(parser.value(artDirOption), parser.value(outOption));
    if (!generator.generate()) {
        std::fprintf(stderr, "tillwise-mediagen: %s\n", qPrintable(generator.errorString()));
        return 1;
    }
    return 0;
}
