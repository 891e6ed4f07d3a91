#include "drills/drillaccessibility.h"

#include "cardtable/cardtable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStringList>
#include <QVariant>

namespace {

// The coin names the drills' questions use.
QString coinName(CoinKind kind, int count)
{
    const bool one = count == 1;
    switch (kind) {
    case CoinKind::Penny: return one ? QStringLiteral("penny") : QStringLiteral("pennies");
    case CoinKind::Nickel: return one ? QStringLiteral("nickel") : QStringLiteral("nickels");
    case CoinKind::Dime: return one ? QStringLiteral("dime") : QStringLiteral("dimes");
    case CoinKind::Quarter: return one ? QStringLiteral("quarter") : QStringLiteral("quarters");
    case CoinKind::HalfDollar: return one ? QStringLiteral("half dollar") : QStringLiteral("half dollars");
    }
    return {};
}

constexpr char kAnnouncedProperty[] = "tillwiseAnnouncedWhenShown";

// A label read as a notification: AT-SPI's "showing" state change on such an
// object is what screen readers speak without the focus moving to it, while
// a plain label's is not read out. Measured with Qt 6.4.2: its AT-SPI bridge
// sends nothing at all for QAccessible::Alert and has no announcement event.
class AnnouncedLabel final : public QAccessibleWidget
{
public:
    explicit AnnouncedLabel(QWidget *label)
        : QAccessibleWidget(label, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto *label = qobject_cast<QLabel *>(widget()))
                return label->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *announcedLabelFactory(const QString &, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (label != nullptr && label->property(kAnnouncedProperty).toBool())
        return new AnnouncedLabel(label);
    return nullptr;
}

} // namespace

QString coinCardDescription(int cardNumber)
{
    // Pictures 51 to 100 show cards 1 to 50 in their second arrangement.
    if (cardNumber > kCardCount && cardNumber <= 2 * kCardCount)
        cardNumber -= kCardCount;
    if (cardNumber < 1 || cardNumber > kCardCount)
        return {};
    const CoinCard &card = coinCard(cardNumber);
    QStringList parts;
    for (CoinKind kind : kAllCoinKinds) {
        for (CoinFace face : {CoinFace::HeadsUp, CoinFace::TailsUp}) {
            const int count = card.count(kind, face);
            if (count > 0)
                parts.append(QString::number(count) + QLatin1Char(' ') + coinName(kind, count)
                             + (face == CoinFace::HeadsUp ? QStringLiteral(" heads up") : QStringLiteral(" tails up")));
        }
    }
    return parts.join(QStringLiteral(", "));
}

void describeCardOnCanvas(QWidget *canvas, int cardNumber)
{
    // QWidget sends DescriptionChanged itself when the text differs.
    canvas->setAccessibleDescription(coinCardDescription(cardNumber));
}

void announceWhenShown(QLabel *label)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcedLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(kAnnouncedProperty, true);
    // An interface made while the window was being built would keep the
    // plain label's role; drop it so the next query makes the notification.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(label);
    if (existing != nullptr && existing->role() != QAccessible::Notification)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}
