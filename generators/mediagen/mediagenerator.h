#pragma once

#include <QString>
#include <QStringList>

// Writes every generated picture and sound of the resource folder under the
// fixed names the program looks up. Help texts are not written here: they are
// committed as they are and copied by the build.
class MediaGenerator
{
public:
    MediaGenerator(const QString &artDir, const QString &outDir);

    // Stops at the first file that cannot be drawn or written.
    bool generate();
    QString errorString() const;

    // Every picture under its classic name, then the same pictures drawn at
    // twice the size under the same names with "@2x" before the suffix.
    static QStringList pictureFileNames();
    static QString twiceSizeName(const QString &fileName);
    static QStringList soundFileNames();

private:
    bool writePictures();
    bool writePictures(int scale);
    bool writeSounds();

    QString m_artDir;
    QString m_outDir;
    QString m_error;
};
