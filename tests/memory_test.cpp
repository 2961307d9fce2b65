// The peak memory of a whole run of the built binary on a board whose conference file is
// about 100 MB: what the run keeps of it is bounded by the conferences it lists, not by the
// file's size; and on a board of all 32,768 conferences, where what it keeps per conference
// until the commit must stay a few hundred bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/novlst_run.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

// A directory on a memory file system where there is one, so that the run's flush of its
// files system does not write the 100 MB to a disk; removed with its contents.
class BigScratchDirectory {
 public:
  BigScratchDirectory() {
    std::string pattern = "/dev/shm/novlst-memory-XXXXXX";
    if (::access("/dev/shm", W_OK) != 0 || !::mkdtemp(pattern.data())) {
      pattern = (std::filesystem::temp_directory_path() / "novlst-memory-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) pattern.clear();
    }
    path_ = pattern;
  }
  ~BigScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

constexpr long kLimitKiB = 16 * 1024;
constexpr int kBlocks = 165000;  // of about 600 bytes: 100 MB
constexpr int kListedEvery = 3000;
constexpr int kListed = 10;

// Writes the conference file, a block at a time: name and listing path of 255 characters,
// as long as the host allows, except for the listed conferences' listing paths.
bool writeConferenceFile(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::string block;
  for (int c = 0; c < kBlocks; ++c) {
    block.clear();
    std::string name = "Conference " + std::to_string(c) + " ";
    name.resize(255, 'n');
    block += name + "\r\n";
    for (int line = 2; line <= 33; ++line) {
      if (line == 15) {
        std::string listing = "L" + std::to_string(c) + ".LST";
        if (c % kListedEvery != 0 || c / kListedEvery >= kListed) listing.resize(255, 'p');
        block += listing + "\r\n";
      } else {
        block += "0\r\n";
      }
    }
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      std::fclose(out);
      return false;
    }
  }
  return std::fclose(out) == 0;
}

TEST(MemoryTest, AHundredMegabyteConferenceFileTakesLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own memory would be measured";
#endif
  BigScratchDirectory scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string directory = scratch.path();
  const auto put = [&](const std::string& name, const std::string& bytes) {
    writeFile(directory + "/" + name, bytes);
  };
  ASSERT_TRUE(writeConferenceFile(directory + "/CONF.DAT"));
  EXPECT_GT(std::filesystem::file_size(directory + "/CONF.DAT"), 95'000'000u);
  put("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "0"}));
  std::vector<std::string> list;
  for (int n = 0; n < kListed; ++n) {
    const std::string number = std::to_string(n * kListedEvery);
    list.push_back(number);
    char entry[64];  // the date at column 24
    std::snprintf(entry, sizeof entry, "%-12s %9s %s", ("F" + number + ".ZIP").c_str(), "100",
                  "03-05-26");
    put("L" + number + ".LST", crlf({entry}));
  }
  put("NOVLST.CNF", crlf(list));
  std::vector<std::string> main(30, "host line");
  main.push_back("CONF.DAT");
  put("PCBOARD.DAT", crlf(main));

  ProcessRequest request = novlstRequest({"--date", "2026-03-05"});
  request.directory = directory;
  const ProcessResult result = runProcess(request);
  ASSERT_EQ(result.status, 0) << result.err;
  for (const std::string& number : list) {
    EXPECT_NE(readFile(directory + "/NOVLST." + number).find("F" + number + ".ZIP"),
              std::string::npos)
        << number;
  }
  // The measure includes what the test process had at the fork, so it can only be too high.
  std::printf("[ memory   ] peak of the run: %ld KiB\n", result.peakKiB);
  EXPECT_LT(result.peakKiB, kLimitKiB);
}

constexpr long kAllConferencesLimitKiB = 25 * 1024;

TEST(MemoryTest, ABoardOfAllConferencesTakesLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own memory would be measured";
#endif
  BigScratchDirectory scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string directory = scratch.path();
  const auto put = [&](const std::string& name, const std::string& bytes) {
    writeFile(directory + "/" + name, bytes);
  };
  // Every conference's listing is the same file of one upload of the day: a first run writes
  // three files for each of the 32,768 conferences and commits them together.
  constexpr int kConferences = 32768;
  std::string conferences;
  std::string list;
  for (int n = 0; n < kConferences; ++n) {
    conferences += "Conference " + std::to_string(n) + "\r\n";
    for (int line = 2; line <= 33; ++line) conferences += line == 15 ? "UP.LST\r\n" : "0\r\n";
    list += std::to_string(n) + "\r\n";
  }
  put("CONF.DAT", conferences);
  put("NOVLST.CNF", list);
  put("UP.LST", crlf({"A.ZIP             1000 03-05-26  An upload"}));
  put("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "0"}));
  std::vector<std::string> main(30, "host line");
  main.push_back("CONF.DAT");
  put("PCBOARD.DAT", crlf(main));

  ProcessRequest request = novlstRequest({"--date", "2026-03-05"});
  request.directory = directory;
  request.limit = std::chrono::seconds(120);
  const ProcessResult result = runProcess(request);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(readFile(directory + "/NOVLST.32767").find("A.ZIP"), std::string::npos);
  EXPECT_EQ(readFile(directory + "/YESTERDA.32767").substr(0, 10), "03-05-26\r\n");
  std::printf("[ memory   ] peak of the run of %d conferences: %ld KiB\n", kConferences,
              result.peakKiB);
  EXPECT_LT(result.peakKiB, kAllConferencesLimitKiB);
}

}  // namespace
