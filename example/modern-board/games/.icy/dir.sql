-- The games' file base, as the board keeps it: WAL mode, user_version 1. Upload times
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
  ('Doom-Shareware-1.9.zip', strftime('%s', date('now', 'localtime'), 'utc') * 1000 + 3600000 * 10, 2394238),
  ('Pac-Man für DOS.zip', strftime('%s', date('now', 'localtime'), 'utc') * 1000 + 3600000 * 14, 183205),
  ('TETRIS.ZIP', strftime('%s', date('now', 'localtime', '-3 days'), 'utc') * 1000, 64000);
