// Fuzz target: the reading of a commit's journal, which a run takes from a directory others
// may write. Any bytes either fail with a reason and no renames, or are exactly the text of
// the renames read (the format has one way to write each list); and renames made of the
// input's sections read back as they were written.
//
// Input sections (see fuzz_support.hpp): pairs of temporary and target paths.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commit/commit_journal.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<JournalEntry> read;
  std::string problem;
  if (parseJournal(input, read, problem)) {
    FUZZ_CHECK(journalText(read) == input, "a journal read back is not its own text");
  } else {
    FUZZ_CHECK(read.empty(), "a refused journal gave renames");
    FUZZ_CHECK(!problem.empty(), "a refused journal gave no reason");
  }

  const std::vector<std::string_view> sections = fuzz::splitSections(input);
  std::vector<JournalEntry> written;
  for (std::size_t n = 0; n + 1 < sections.size(); n += 2) {
    if (sections[n].empty() || sections[n + 1].empty()) continue;
    written.push_back(JournalEntry{std::string(sections[n]), std::string(sections[n + 1])});
  }
  FUZZ_CHECK(parseJournal(journalText(written), read, problem), "a written journal: " + problem);
  FUZZ_CHECK(read == written, "a written journal reads back as other renames");
  return 0;
}
