#pragma once

// What the store needs to know about a school's PostgreSQL database and no
// file has: how to reach the server, what its refusals mean for a teacher,
// and the numbered steps that make its tables.

#include "reportstore/reportstore.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace schooldb {

// The highest numbered step of the tables (the same numbers as a board's
// file has).
int newestVersion();

// A connection to the server as the place names it, not yet opened.
QSqlDatabase addConnection(const ReportStore::Source &source, const QString &connectionName);
ReportStore::Source sourceOf(const StorePlace &place);

// Whether the connection has gone (the server stopped, the network cut):
// then every statement fails until it is opened again.
bool connectionLost(const QSqlDatabase &database);
StoreFault faultOf(const QSqlError &error, const QSqlDatabase &database);

// What the teacher reads when the board cannot connect or is refused: the
// real cause, named (the host, the user, the password file), and what to do.
QString connectProblem(const QSqlError &error, const StorePlace &place, StoreFault *fault);
// When a statement failed: the cause, in the teacher's words.
QString writeProblem(StoreFault fault, const StorePlace &place, const QString &error);
QString waitingText(StoreFault fault, const StorePlace &place, qint64 waiting);

// Reads the version of the tables: 0 where there are none yet; -1 and the
// error where it cannot be read.
int versionOf(const QSqlDatabase &database, QSqlError *error);
// Applies the steps after `from`, all in one transaction, guarded against
// a second board doing the same at the same moment. The caller has checked
// that its user may.
QSqlError migrate(QSqlDatabase &database);
// Whether the user may make tables in the database's schema.
bool mayCreateTables(const QSqlDatabase &database);
bool mayAddReports(const QSqlDatabase &database);

// The channel the boards tell each other of changes on.
QString channel();
// What a board sends when it has changed reports or the class setup, with
// its own mark; and whether a note came from another board (another mark),
// and what changed.
QString changeNote(const QString &mark, bool setup);
bool fromElsewhere(const QString &note, const QString &ownMark, bool *setup);

} // namespace schooldb
