#include "report/visibletext.h"

#include <algorithm>

namespace VisibleText {

bool isHidden(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: // only a half of a pair that is not there
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString of(QStringView text, qsizetype maxCharacters)
{
    QString shown;
    shown.reserve(std::min(text.size(), maxCharacters + 1));
    qsizetype characters = 0;
    qsizetype lastStart = 0; // where the last character shown begins
    for (qsizetype i = 0; i < text.size();) {
        if (characters == maxCharacters) {
            // The text goes on: its last character shown gives way to the
            // mark that says so.
            if (maxCharacters > 0) {
                shown.truncate(lastStart);
                shown.append(kCutMark);
            }
            return shown;
        }
        // Counted and judged by whole characters, so a format character
        // beyond the first plane is caught and a cut never splits a pair.
        char32_t codePoint = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        lastStart = shown.size();
        if (isHidden(codePoint))
            shown.append(kVisibleMark);
        else
            shown.append(text.sliced(i, units));
        i += units;
        ++characters;
    }
    return shown;
}

} // namespace VisibleText
