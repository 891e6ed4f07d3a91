#!/usr/bin/env python3
"""Makes version1-reports.sqlite: a class board reports file exactly as the
boards of version 1 of its tables left it (the table, its six indexes,
user_version 1, write-ahead log), holding the five reports listed below.
tst_reportstore opens a copy of it to check that a board of today brings
such a file up to date and keeps every report in it.

Run it from this folder: python3 make_version1_reports.py
"""

import datetime
import os
import sqlite3

FILE = "version1-reports.sqlite"

SCHEMA = [
    "CREATE TABLE reports ("
    " id INTEGER PRIMARY KEY,"
    " received_ms INTEGER NOT NULL,"
    " computer TEXT NOT NULL,"
    " program_id TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " version TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " out_of INTEGER NOT NULL,"
    " practice TEXT NOT NULL,"
    " drill TEXT NOT NULL,"
    " date TEXT NOT NULL,"
    " time TEXT NOT NULL,"
    " report_text TEXT NOT NULL)",
    "CREATE INDEX reports_by_time ON reports(received_ms)",
    "CREATE INDEX reports_by_computer ON reports(computer, received_ms)",
    "CREATE INDEX reports_by_pupil ON reports(name, drill, received_ms)",
    "CREATE INDEX IF NOT EXISTS reports_by_sender ON reports(computer, name, received_ms)",
    "CREATE INDEX IF NOT EXISTS reports_by_drill ON reports(drill, received_ms)",
    "CREATE INDEX IF NOT EXISTS reports_by_share ON reports(score * 1.0 / out_of, received_ms)",
]

DRILLS = {
    "adding coins": "Add Money (more than a dollar)",
    "coin identification": "Identify Coins (all)",
    "subtracting coins": "Subtract Money (more than a dollar)",
}

MONDAY = datetime.datetime(2026, 12, 14, 9, 0, tzinfo=datetime.timezone.utc)

# name, score, practice, computer, received after Monday 09:00 UTC, stamp
REPORTS = [
    ("Ann", 9, "adding coins", "10.0.0.7", datetime.timedelta(0), "14 Dec 2026  09:00:00"),
    ("Bo", 10, "coin identification", "10.0.0.8", datetime.timedelta(seconds=60), "14 Dec 2026  09:01:00"),
    ("Cy", 4, "adding coins", "10.0.0.9", datetime.timedelta(seconds=120), "14 Dec 2026  09:02:00"),
    ("Ann", 7, "subtracting coins", "10.0.0.7", datetime.timedelta(days=1), "15 Dec 2026  09:00:00"),
    ("Ann", 10, "adding coins", "10.0.0.7", datetime.timedelta(days=2), "16 Dec 2026  09:00:00"),
]


def main():
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(FILE + suffix):
            os.remove(FILE + suffix)
    db = sqlite3.connect(FILE, isolation_level=None)
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("BEGIN")
    for statement in SCHEMA:
        db.execute(statement)
    db.execute("PRAGMA user_version = 1")
    for name, score, practice, computer, after, stamp in REPORTS:
        text = f"{name},Tillwise 2.2,You scored {score} out of 10 while practicing {practice}., {stamp}"
        date, time = stamp.split("  ")
        received_ms = int((MONDAY + after).timestamp() * 1000)
        db.execute(
            "INSERT INTO reports (received_ms, computer, program_id, name, version, score, out_of, practice,"
            " drill, date, time, report_text) VALUES (?, ?, 'CLASS4B', ?, '2.2', ?, 10, ?, ?, ?, ?, ?)",
            (received_ms, computer, name, score, practice, DRILLS[practice], date, time, text),
        )
    db.execute("COMMIT")
    db.close()


if __name__ == "__main__":
    main()
