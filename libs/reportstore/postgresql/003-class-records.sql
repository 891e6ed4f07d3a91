-- What the teachers tell the boards about their classes: class lists,
-- merged spellings of a pupil's name and desk names.
CREATE TABLE class_pupils (
    program_id TEXT NOT NULL,
    name TEXT NOT NULL,
    position INTEGER NOT NULL,
    PRIMARY KEY (program_id, name)
);
CREATE TABLE pupil_aliases (
    program_id TEXT NOT NULL,
    variant_key TEXT NOT NULL,
    pupil TEXT NOT NULL,
    PRIMARY KEY (program_id, variant_key)
);
CREATE TABLE desks (
    computer TEXT PRIMARY KEY,
    name TEXT NOT NULL
);
CREATE INDEX reports_by_program ON reports (program_id, received_ms);
UPDATE tillwise_schema SET version = 3;
