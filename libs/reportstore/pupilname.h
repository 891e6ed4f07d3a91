#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// How the board tells one pupil from another by the names typed at the
// computers. A child types "Ann Lee" one day and "ann  lee" or "Anne Lée"
// the next; the first two are plainly one pupil, the third only the teacher
// can say (a merge, kept apart from the reports).
namespace PupilName {

// The name as the board compares it: letters folded to one case, accents
// and other marks left off, any run of blanks one space, none at either
// end. "Ann Lee", "ann lee", "Ann  Lee" and "Ann Lée" share one key.
QString key(const QString &name);

// Names in the order people expect of a class list: the language's own
// collation (so "Émile" sits among the E's and "bob" next to "Bob"), with
// numbers by value ("Desk 9" before "Desk 10"). Where the user's language
// is the bare C locale, which sorts by code point, English collation is
// used instead.
void sort(QStringList &names);
bool lessThan(const QString &a, const QString &b);
// Below, at or above zero as `a` sorts before, with or after `b`.
int compare(QStringView a, QStringView b);

} // namespace PupilName
