// Faults found by the fuzz targets of tests/fuzz and the fault-injection runs, each kept as a
// regular test once it is fixed. The disabled ones wait for their fix in the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

// Runs the binary in the current directory with its output in `outPath`; gives its exit
// status, or -1 when it did not end within `limit` (it is then killed).
int runBinaryWithin(std::chrono::seconds limit, const std::string& outPath) {
  const pid_t child = ::fork();
  if (child < 0) return -2;
  if (child == 0) {
    if (!std::freopen(outPath.c_str(), "w", stdout)) ::_exit(126);
    ::execl(NOVLST_BINARY, NOVLST_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The probe opens without waiting for a writer, so a named pipe passes it; reading it then
// waited for a writer that never came, and the run never ended. A pipe with no writer has
// nothing to read: the listing is empty and the pass ends without a bulletin.
TEST(FuzzFindingsTest, AListingThatIsAPipeWithoutWriterReadsAsEmpty) {
  ScopedTempDir dir;
  writeFile("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "0"}));
  writeFile("NOVLST.CNF", crlf({"0"}));
  std::vector<std::string> main(30, "host line");
  main.push_back("CONF.DAT");
  writeFile("PCBOARD.DAT", crlf(main));
  std::vector<std::string> block(33);
  block[0] = "Main Board";
  block[14] = "UPLOADS.LST";
  writeFile("CONF.DAT", crlf(block));
  ASSERT_EQ(::mkfifo("UPLOADS.LST", 0644), 0);

  const std::string outPath = dir.path() + ".out";
  EXPECT_EQ(runBinaryWithin(std::chrono::seconds(10), outPath), 1);  // no bulletin at all
  const std::string console = readFile(outPath);
  ::unlink(outPath.c_str());
  EXPECT_NE(console.find("Reading Main Board"), std::string::npos) << console;
  EXPECT_EQ(console.find("Creating bulletin"), std::string::npos) << console;
  EXPECT_FALSE(fileExists("YESTERDA.0"));
  EXPECT_FALSE(fileExists("NOVLST.0"));
}

}  // namespace
