#pragma once

#include <QString>

class QSettings;

// Where a class board keeps its reports: the file on this computer (the
// default, nothing to set up), or the school's PostgreSQL database, shared
// by every classroom's board.
//
// The password is never part of it and is never stored by the board: libpq
// reads it from the user's password file (~/.pgpass) or service file
// (pg_service.conf), as every PostgreSQL client does.
struct StorePlace
{
    enum class Kind { ThisComputer, SchoolDatabase };
    // "On": encrypted when the server offers it (a Unix socket never is).
    // "Required": encrypted, and the server's certificate is checked
    // against the school's root certificate (~/.postgresql/root.crt) and
    // its name against the host's, so no other machine can pose as it.
    enum class Tls { On, Required };

    Kind kind = Kind::ThisComputer;
    QString path; // ThisComputer: the reports file

    // SchoolDatabase. The host is a name, an address, or the folder that
    // holds the server's Unix socket. A service names a section of
    // pg_service.conf, which may give any of the others.
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString service;
    Tls tls = Tls::On;

    bool isSchool() const { return kind == Kind::SchoolDatabase; }
    // For the teacher: "the school's database tillwise on db.school.lan" or
    // the file's path.
    QString describe() const;
    // Why the board cannot try to connect with these settings (a field
    // left empty, a service name with characters no service file has), or
    // empty.
    QString whatIsMissing() const;

    // Kept in the board's settings under "store/"; never a password.
    static StorePlace load(const QSettings &settings, const QString &defaultPath);
    void save(QSettings &settings) const;

    bool operator==(const StorePlace &) const = default;
};
