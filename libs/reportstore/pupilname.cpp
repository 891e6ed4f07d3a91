#include "reportstore/pupilname.h"

#include <QChar>
#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

QCollator makeCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

// Collators are costly to make and not to be shared between threads; the
// board sorts names on the window's thread and on the reading threads.
const QCollator &collator()
{
    thread_local const QCollator kCollator = makeCollator();
    return kCollator;
}

} // namespace

namespace PupilName {

QString key(const QString &name)
{
    // Compatibility decomposition splits "é" into "e" and its accent and
    // a full-width "Ａ" into "A"; the marks are then left out.
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        kept.append(c);
    }
    // Upper case first, as its mapping is the full one ("ß" becomes "SS")
    // where folding maps a letter to one letter only. simplified() counts
    // every Unicode blank, so a no-break space typed between two names is
    // one space too.
    return kept.toUpper().toCaseFolded().simplified();
}

int compare(QStringView a, QStringView b)
{
    const int order = collator().compare(a, b);
    // Names the collation holds equal ("Ann" and "ann") still come in one
    // order every time.
    return order != 0 ? order : a.compare(b);
}

bool lessThan(const QString &a, const QString &b)
{
    return compare(a, b) < 0;
}

void sort(QStringList &names)
{
    std::sort(names.begin(), names.end(), lessThan);
}

} // namespace PupilName
