// The Windows side of the tests' process runner: what the runs of novlst.exe lean on, shown
// with Windows' own command interpreter, which ends its lines in CR LF as novlst.exe does off
// a console.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "support/process_run.hpp"
#include "support/temp_dir.hpp"
#include "support/windows_process.hpp"

namespace {

// cmd, named without a directory and so found on the PATH, writing a line to each stream.
ProcessRequest bothStreams() {
  ProcessRequest request;
  request.command = {"cmd", "/c", "echo", "out&", "echo", "err>&2"};
  return request;
}

TEST(WindowsProcessRunTest, CatchesTheStreamsApartOrInOnePipe) {
  const ProcessResult apart = runProcess(bothStreams());
  EXPECT_EQ(apart.status, 0);
  EXPECT_EQ(apart.out, "out\r\n");
  EXPECT_EQ(apart.err, "err\r\n");

  ProcessRequest lines = bothStreams();
  lines.crLfLines = true;
  const ProcessResult asLines = runProcess(lines);
  EXPECT_EQ(asLines.out, "out\n");
  EXPECT_EQ(asLines.err, "err\n");

  lines.onePipe = true;
  const ProcessResult together = runProcess(lines);
  EXPECT_EQ(together.status, 0);
  EXPECT_EQ(together.out, "out\nerr\n");
  EXPECT_EQ(together.err, "");

  // With standard output in a file, standard error goes there too, as on POSIX.
  ScopedTempDir dir;
  lines.outputPath = "both.txt";
  const ProcessResult toFile = runProcess(lines);
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out + toFile.err, "");
  EXPECT_EQ(readFile("both.txt"), "out\r\nerr\r\n");
}

TEST(WindowsProcessRunTest, ALineEndedInLfAloneFailsTheTest) {
  EXPECT_EQ(linesOfWindowsOutput("one\r\n\r\ntwo", "standard output"), "one\n\ntwo");
  EXPECT_NONFATAL_FAILURE(linesOfWindowsOutput("one\r\ntwo\n", "standard error"),
                          "standard error ends a line in LF alone at byte 8");
  EXPECT_NONFATAL_FAILURE(linesOfWindowsOutput("\n", "standard output"), "at byte 0");
}

}  // namespace
