/*
 * Returns true only when at least one interface is listed and every one of them is flagged
 * loopback.
 */
#include "privatenetwork.h"

#include <QNetworkInterface>

bool insidePrivateNetwork()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // An empty list gives false.
    if (interfaces.isEmpty())
        return false;
    for (const QNetworkInterface &interface : interfaces) {
        if (!interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return false;
    }
    return true;
}
