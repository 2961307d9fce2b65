/*
 * Checks how long a template's text is remembered, by rewriting or removing real files between two
 * calls on the same BulletinTemplates object. linesOf gathers what forEachLine hands out, so each
 * test compares plain lists of lines and the present flag. One test covers a short and a missing
 * template, the other a template over the limit.
 */
#include "bulletin/bulletin_templates.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

// An empty list alone is ambiguous, as a template without lines would give it too, so present
// carries forEachLine's own answer.
std::vector<std::string> linesOf(BulletinTemplates& templates, const std::string& name,
                                 bool& present) {
  std::vector<std::string> lines;
  present =
      templates.forEachLine(name, [&](const ShortText& line) { lines.push_back(line.str()); });
  return lines;
}

// A run looks for each template once: what it found at the first bulletin stands for the
// whole run, a template that appears or changes later included.
TEST(BulletinTemplatesTest, LooksForEachTemplateOncePerRun) {
  ScopedTempDir dir;
  // The literal is split after \x1a because a hex escape takes in the hex digits behind it, and
  // the "a" of "after" is one. The byte ends the template, so "after" is not expected as a line.
  writeFile("NOVLST.TOP",
            "top %C\r\nsecond\x1a"
            "after\r\n");
  RunFiles files(RunFiles::Kind::kDryRun);
  BulletinTemplates templates(files);
  bool present = false;
  const std::vector<std::string> top = {"top %C", "second"};
  EXPECT_EQ(linesOf(templates, "NOVLST.TOP", present), top);
  EXPECT_TRUE(present);
  EXPECT_TRUE(linesOf(templates, "NOVLST.BOT", present).empty());
  EXPECT_FALSE(present);

  writeFile("NOVLST.TOP", "changed\r\n");
  writeFile("NOVLST.BOT", "appeared\r\n");
  EXPECT_EQ(linesOf(templates, "NOVLST.TOP", present), top);
  EXPECT_TRUE(present);
  EXPECT_TRUE(linesOf(templates, "NOVLST.BOT", present).empty());
  EXPECT_FALSE(present);

  RunFiles nextFiles(RunFiles::Kind::kDryRun);
  BulletinTemplates nextRun(nextFiles);
  EXPECT_EQ(linesOf(nextRun, "NOVLST.TOP", present), std::vector<std::string>{"changed"});
  EXPECT_EQ(linesOf(nextRun, "NOVLST.BOT", present), std::vector<std::string>{"appeared"});
}

// A template too long to keep is read whole at each bulletin, as it stands then.
TEST(BulletinTemplatesTest, ReadsATemplateTooLongToKeepEachTime) {
  ScopedTempDir dir;
  std::string text;
  // The <= makes one line more than the limit; counting from 0, the last is numbered
  // kMaxKeptLines.
  for (std::size_t i = 0; i <= BulletinTemplates::kMaxKeptLines; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
  }
  writeFile("NOVLST.BOT", text);
  RunFiles files(RunFiles::Kind::kDryRun);
  BulletinTemplates templates(files);
  bool present = false;
  std::vector<std::string> lines = linesOf(templates, "NOVLST.BOT", present);
  EXPECT_TRUE(present);
  ASSERT_EQ(lines.size(), BulletinTemplates::kMaxKeptLines + 1);
  EXPECT_EQ(lines.back(), "line " + std::to_string(BulletinTemplates::kMaxKeptLines));

  writeFile("NOVLST.BOT", text + "one more\r\n");
  lines = linesOf(templates, "NOVLST.BOT", present);
  ASSERT_EQ(lines.size(), BulletinTemplates::kMaxKeptLines + 2);
  EXPECT_EQ(lines.back(), "one more");
  // For a long template not even its presence is remembered: once removed, it counts as missing.
  ASSERT_EQ(::unlink("NOVLST.BOT"), 0);
  EXPECT_TRUE(linesOf(templates, "NOVLST.BOT", present).empty());
  EXPECT_FALSE(present);
}

}  // namespace
