#pragma once

#include <QString>
#include <QStringView>

// Text from the network shown to a teacher: a terminal line, a table cell, a
// spreadsheet cell. Every character that would act instead of show (control
// characters, which move the cursor or start terminal escapes; Unicode's
// invisible format characters such as U+202E, which turns the rest of a line
// around, or U+200B; line and paragraph separators; halves of broken
// surrogate pairs) becomes one visible kVisibleMark each. Longer text is cut
// to maxCharacters characters, the last of which is then kCutMark.
namespace VisibleText {

inline constexpr QChar kVisibleMark = QLatin1Char('?');
inline constexpr QChar kCutMark = QChar(0x2026); // …

bool isHidden(char32_t codePoint);
QString of(QStringView text, qsizetype maxCharacters);

} // namespace VisibleText
