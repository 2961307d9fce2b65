// The journal's text: what a commit writes reads back as the same renames, whatever bytes
// their paths hold, and nothing else reads as a journal.
#include "commit/commit_journal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Covers no renames at all, one, and several with spaces and line ends in their paths. The last
// path contains "end 0" on a line of its own, which must be read as part of the path because its
// length says so.
TEST(CommitJournalTest, ReadsBackWhatWasWritten) {
  const std::vector<std::vector<JournalEntry>> journals = {
      {},
      {{".YESTERDA.0.novlst-a8Xk2Q", "YESTERDA.0"}},
      {{".RECORD.12.novlst-AAAAAA", "RECORD.12"},
       {"../bull/.NEW FILES.novlst-zz0099", "../bull/NEW FILES"},
       // A link's text may hold a line end, or a line that looks like the journal's own.
       {"/b/.a\nend 0\n.novlst-123456", "/b/a\nend 0\n"}},
  };
  for (const std::vector<JournalEntry>& entries : journals) {
    SCOPED_TRACE(std::to_string(entries.size()) + " renames");
    const std::string text = journalText(entries);
    // Starts with an entry in it, to show that parseJournal replaces the list and does not add to
    // it.
    std::vector<JournalEntry> read = {{"stale", "stale"}};
    std::string problem;
    EXPECT_TRUE(parseJournal(text, read, problem)) << problem;
    EXPECT_EQ(read, entries);
  }
  // Fixes the bytes themselves, since a round trip would also pass if writer and reader changed
  // together.
  EXPECT_EQ(journalText({{".NOVLST.0.novlst-a8Xk2Q", "NOVLST.0"}}),
            "novlst commit journal 1\nrename 23 8\n.NOVLST.0.novlst-a8Xk2Q\nNOVLST.0\nend 1\n");
}

TEST(CommitJournalTest, RefusesAnythingElse) {
  const std::string good = journalText({{".NOVLST.0.novlst-a8Xk2Q", "NOVLST.0"}});
  // Cutting 1 byte off the good text removes the last line end, cutting 6 removes all of "end
  // 1\n". With length 9 for the 8 bytes of "NOVLST.0" the path takes in its line end, and the next
  // byte is the "e" of "end". Eleven nines leave a digit where a space belongs, while 10000000 is
  // a readable number but too long for a path.
  const struct {
    std::string text;
    const char* problem;
  } rows[] = {
      {"", "not a journal of novlst"},
      {"novlst commit journal 2\nend 0\n", "not a journal of novlst"},
      {good.substr(0, good.size() - 1), "bad end line"},
      {good.substr(0, good.size() - 6), "no end line"},
      {good + "x", "bad end line"},
      {"novlst commit journal 1\nend 1\n", "the end line counts 1 renames, not 0"},
      {"novlst commit journal 1\nend 01\n", "bad end line"},
      {"novlst commit journal 1\nrename 23 9\n.NOVLST.0.novlst-a8Xk2Q\nNOVLST.0\nend 1\n",
       "rename 1: a path does not match its length"},
      {"novlst commit journal 1\nrename 0 0\n\n\nend 1\n",
       "rename 1: a path does not match its length"},
      {"novlst commit journal 1\nrename -1 8\n", "rename 1: bad length"},
      {"novlst commit journal 1\nrename 23  8\n", "rename 1: bad length"},
      {"novlst commit journal 1\nrename 99999999999 8\n", "rename 1: bad length"},
      {"novlst commit journal 1\nrename 10000000 8\n",
       "rename 1: a path does not match its length"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::vector<JournalEntry> read;
    std::string problem;
    EXPECT_FALSE(parseJournal(row.text, read, problem));
    EXPECT_EQ(problem, row.problem);
    // Matters most for the rows that fail at the end line after a good rename, as an entry had
    // been stored by then.
    EXPECT_TRUE(read.empty());
  }
}

}  // namespace
