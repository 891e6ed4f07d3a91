/*
 * Turns a store place into the teacher's words, checks whether its fields are enough to try a
 * connection, and reads and writes it in the board's settings under "store/". load and save use
 * the same keys and string values, so the kind, the server fields and the TLS mode come back as
 * they were saved. The file path is not kept: load takes it from the caller's default each time.
 */
#include "reportstore/storeplace.h"

#include <QObject>
#include <QRegularExpression>
#include <QSettings>

QString StorePlace::describe() const
{
    if (!isSchool())
        return path;
    // Without a host the service stands in for the server, and without either it is the local
    // server; for example, an empty host with service "reports" gives "service reports".
    const QString where = host.isEmpty() ? (service.isEmpty() ? QObject::tr("this computer's server")
                                                              : QObject::tr("service %1").arg(service))
                                         : host;
    // An empty database name falls back to the user's name, which is the database libpq picks when
    // none is given.
    const QString name = database.isEmpty() ? user : database;
    return QObject::tr("the school's database %1 on %2").arg(name, where);
}

QString StorePlace::whatIsMissing() const
{
    // For a file only the path matters, and an empty path is the one thing that can be missing.
    if (!isSchool())
        return path.isEmpty() ? QObject::tr("No reports file is set.") : QString();
    // A service name goes into libpq's connection string as it is: only
    // the characters service files use are let through.
    static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    if (!serviceName.match(service).hasMatch())
        return QObject::tr("The service name \"%1\" may hold only letters, digits, dots, dashes and underscores.")
            .arg(service);
    // A valid service's section may supply the host, database, user and port, so none of them is
    // asked for once a service is named.
    if (!service.isEmpty())
        return QString();
    if (host.isEmpty())
        return QObject::tr("Type the host of the school's database server.");
    if (database.isEmpty())
        return QObject::tr("Type the name of the school's database.");
    if (user.isEmpty())
        return QObject::tr("Type the user the board connects as.");
    // Reached only without a service, so a port that comes from a service file is never checked
    // here.
    if (port < 1 || port > 65535)
        return QObject::tr("The port must be a number from 1 to 65535.");
    return QString();
}

StorePlace StorePlace::load(const QSettings &settings, const QString &defaultPath)
{
    StorePlace place;
    place.path = defaultPath;
    // Anything but "school" counts as this computer, including a missing key and the "file" that
    // save writes.
    place.kind = settings.value(QStringLiteral("store/kind")).toString() == QLatin1String("school")
                     ? Kind::SchoolDatabase
                     : Kind::ThisComputer;
    place.host = settings.value(QStringLiteral("store/host")).toString();
    // A board with no saved port gets PostgreSQL's usual port.
    place.port = settings.value(QStringLiteral("store/port"), 5432).toInt();
    place.database = settings.value(QStringLiteral("store/database")).toString();
    place.user = settings.value(QStringLiteral("store/user")).toString();
    place.service = settings.value(QStringLiteral("store/service")).toString();
    // Only "required" turns on the certificate check; any other value, or none, reads as On.
    place.tls = settings.value(QStringLiteral("store/tls")).toString() == QLatin1String("required") ? Tls::Required
                                                                                                     : Tls::On;
    return place;
}

void StorePlace::save(QSettings &settings) const
{
    settings.setValue(QStringLiteral("store/kind"), isSchool() ? QStringLiteral("school") : QStringLiteral("file"));
    settings.setValue(QStringLiteral("store/host"), host);
    settings.setValue(QStringLiteral("store/port"), port);
    settings.setValue(QStringLiteral("store/database"), database);
    settings.setValue(QStringLiteral("store/user"), user);
    settings.setValue(QStringLiteral("store/service"), service);
    settings.setValue(QStringLiteral("store/tls"), tls == Tls::Required ? QStringLiteral("required")
                                                                        : QStringLiteral("on"));
}
