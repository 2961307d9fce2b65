-- The main board's file base, as the board keeps it: WAL mode, user_version 1. Upload times
-- are milliseconds since 1970 UTC, here today's and yesterday's local hours.
PRAGMA journal_mode = WAL;
PRAGMA user_version = 1;
CREATE TABLE files (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, date INTEGER NOT NULL,
  size INTEGER NOT NULL, dl_counter INTEGER NOT NULL DEFAULT 0,
  attribute INTEGER NOT NULL DEFAULT 0, scanned INTEGER NOT NULL DEFAULT 0,
  authored INTEGER NOT NULL DEFAULT 0);
CREATE TABLE metadata (id INTEGER PRIMARY KEY, file_id INTEGER NOT NULL REFERENCES files(id),
  type INTEGER NOT NULL, data BLOB);
INSERT INTO files (name, date, size) VALUES
  ('OLDNEWS.TXT', strftime('%s', date('now', 'localtime', '-1 day'), 'utc') * 1000 + 3600000 * 20, 5000),
  ('debian-12.5.0-amd64-DVD-1.iso', strftime('%s', date('now', 'localtime'), 'utc') * 1000 + 3600000 * 8, 3994091520),
  ('BBSLIST.ZIP', strftime('%s', date('now', 'localtime'), 'utc') * 1000 + 3600000 * 9, 48213),
  ('Photos of the sysop meeting 2026.zip', strftime('%s', date('now', 'localtime'), 'utc') * 1000 + 3600000 * 11, 73400320);
INSERT INTO files (name, date, size, attribute) VALUES
  ('CRACKED.ZIP', strftime('%s', date('now', 'localtime'), 'utc') * 1000 + 3600000 * 12, 1024, 128);
INSERT INTO metadata (file_id, type, data) VALUES (2, 1, 'Sysop'), (2, 4, 'Debian 12 install DVD');
