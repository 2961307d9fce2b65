// Whole runs of the built binary where an input or an output is no regular file: a device
// that never ends (/dev/zero) or takes nothing (/dev/full), a pipe that nobody writes to or
// reads from. Each run must end within a time limit, as the sysop's cron job needs it to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/novlst_run.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

// The same day in two notations: kDay for the --date argument, kDate for the listings. Change them
// together, or the listings hold no upload of the run date.
constexpr const char* kDay = "2026-03-05";
constexpr const char* kDate = "03-05-26";

// Conferences 0 and 1, each with a listing of one upload of the run date.
void writeBoard(const std::string& directory) {
  std::filesystem::create_directory(directory);
  const auto put = [&](const std::string& name, const std::string& bytes) {
    writeFile(directory + "/" + name, bytes);
  };
  put("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "0"}));
  put("NOVLST.CNF", crlf({"0", "1"}));
  std::vector<std::string> main(30, "host line");
  main.push_back("CONF.DAT");
  put("PCBOARD.DAT", crlf(main));
  // Two blocks of 33 lines, one per conference. The name is the first line of a block and the
  // listing is at offset 14, so conference 1 has its name at 33 and its listing at 33 + 14 = 47.
  std::vector<std::string> conferences(66);
  conferences[0] = "Main Board";
  conferences[14] = "MAIN.LST";
  conferences[33] = "Second";
  conferences[47] = "SECOND.LST";
  put("CONF.DAT", crlf(conferences));
  put("MAIN.LST", crlf({std::string("A.ZIP            1000 ") + kDate}));
  put("SECOND.LST", crlf({std::string("B.ZIP            2000 ") + kDate}));
}

TEST(SpecialFilesTest, EveryRunEndsInTime) {
  struct Row {
    const char* what;
    // Called after writeBoard, so it replaces a file of a complete board or adds one the board
    // lacks.
    std::function<void(const std::string& directory)> prepare;
    int status;
    const char* err;  // a line standard error must hold ("" for none at all)
    // Which bulletins the run leaves: of conference 0 and of conference 1.
    bool firstBulletin;
    bool secondBulletin;
  };
  // Returns the step that puts a symbolic link in place of a board file. The old file goes first
  // because symlink fails on an existing name; the result of unlink is ignored, as NOVLST.TOP, for
  // one, is not there yet. The pointers are captured by value and stay valid because the rows pass
  // string literals.
  const auto link = [](const char* target, const char* name) {
    return [=](const std::string& directory) {
      const std::string path = directory + "/" + name;
      ::unlink(path.c_str());
      // A failed ASSERT leaves only this lambda, so the loop over the rows carries on with the
      // run.
      ASSERT_EQ(::symlink(target, path.c_str()), 0);
    };
  };
  // Nobody opens the other end of the pipe, so an ordinary blocking open would wait forever.
  const auto pipe = [](const char* name) {
    return [=](const std::string& directory) {
      const std::string path = directory + "/" + name;
      ::unlink(path.c_str());
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    };
  };
  // Status 0 needs just one bulletin, so a skipped conference 1 still gives 0, while a bad file
  // that both conferences depend on gives 1. The last three rows stop the run with an error number
  // that is also the exit status. Conference 0 is finished by the time conference 1 fails, so its
  // bulletin stays.
  const Row rows[] = {
      {"a listing that never ends", link("/dev/zero", "SECOND.LST"), 0,
       "novlst: conference 1: no bulletin: listing \"SECOND.LST\" is not a regular file", true,
       false},
      {"a listing that is a pipe with no writer", pipe("SECOND.LST"), 0,
       "novlst: conference 1: no bulletin: listing \"SECOND.LST\" is not a regular file", true,
       false},
      {"a conference file that is a pipe with no writer", pipe("CONF.DAT"), 1,
       "novlst: conference 0: no bulletin: conference file \"CONF.DAT\" is not a regular file",
       false, false},
      {"a PCBOARD.DAT that never ends", link("/dev/zero", "PCBOARD.DAT"), 1,
       "novlst: conference 0: no bulletin: PCBOARD.DAT \"PCBOARD.DAT\" (line 1 of NOVLST.CFG) is "
       "not a regular file",
       false, false},
      {"a template that never ends", link("/dev/zero", "NOVLST.TOP"), 0, "", true, true},
      {"a template that is a pipe with no writer", pipe("NOVLST.BOT"), 0, "", true, true},
      {"a history that never ends", link("/dev/zero", "YESTERDA.0"), 0, "", true, true},
      {"a list that is a pipe with no writer", pipe("NOVLST.CNF"), EINVAL,
       "novlst: error 22: cannot read NOVLST.CNF", false, false},
      {"a bulletin that is a pipe with no reader", pipe("NOVLST.1"), ENXIO,
       "novlst: error 6: cannot create NOVLST.1 (No such device or address)\n", true, false},
      {"a record that takes no more", link("/dev/full", "RECORD.1"), 101,
       "novlst: error 101: cannot write RECORD.1 (No space left on device)\n", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedTempDir root;
    const std::string directory = root.path() + "/board";
    writeBoard(directory);
    row.prepare(directory);
    ProcessRequest request = novlstRequest({"--date", kDay});
    request.directory = directory;
    request.limit = std::chrono::seconds(10);
    const ProcessResult result = runProcess(request);
    // Ends the whole test, not just this row, since the checks below need a run that came to its
    // end.
    ASSERT_FALSE(result.timedOut) << "the run did not end within 10 seconds";
    EXPECT_EQ(result.status, row.status) << result.err;
    // An empty string is found in every text, so a row that expects silence needs a comparison of
    // its own.
    if (*row.err == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(row.err), std::string::npos) << result.err;
    }
    EXPECT_EQ(fileExists(directory + "/NOVLST.0"), row.firstBulletin);
    struct stat status;
    // lstat with S_ISREG looks at the entry itself. In the row where NOVLST.1 is a pipe the name
    // exists, yet it must not count as a bulletin.
    const bool secondBulletin =
        ::lstat((directory + "/NOVLST.1").c_str(), &status) == 0 && S_ISREG(status.st_mode);
    EXPECT_EQ(secondBulletin, row.secondBulletin);
    // A name with a leading dot counts as a leftover of the run. The iterator skips "." and ".."
    // itself, so they cannot trip this check.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
  }
}

}  // namespace
