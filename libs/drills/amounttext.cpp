/*
 * Turns amounts into the sentence that gives the correct answer, with kCorrectAnswerWas first and
 * a closing full stop.
 */
#include "drills/amounttext.h"

QString correctAnswerSentence(const QString &answer)
{
    return QLatin1String(kCorrectAnswerWas) + QLatin1Char(' ') + answer + QLatin1Char('.');
}

QString amountText(std::int32_t cents)
{
    const std::int32_t dollars = cents / 100;
    const std::int32_t rest = cents % 100;
    QString text;
    // For example, 137 cents gives "1 dollar 37 cents", 200 gives "2 dollars 0 cents", and 5 gives
    // "5 cents" with no dollar part.
    if (dollars == 1)
        text += QStringLiteral("1 dollar ");
    else if (dollars > 1)
        text += QString::number(dollars) + QStringLiteral(" dollars ");
    return correctAnswerSentence(text + QString::number(rest) + (rest == 1 ? QStringLiteral(" cent") : QStringLiteral(" cents")));
}
