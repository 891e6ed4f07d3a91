-- A report heard twice (by two boards, or twice by one) is looked up by a
-- key of its computer and text; the boards compute it, so no database of
-- version 1 holds reports without one. The other indexes let the reports be
-- listed by any column without sorting them all.
ALTER TABLE reports ADD COLUMN dup_key BIGINT;
CREATE INDEX reports_by_duplicate ON reports (dup_key, received_ms);
CREATE INDEX reports_by_drill ON reports (drill, received_ms);
CREATE INDEX reports_by_share ON reports ((score::float8 / NULLIF(out_of, 0)), received_ms);
UPDATE tillwise_schema SET version = 2;
