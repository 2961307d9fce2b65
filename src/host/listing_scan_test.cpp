/*
 * Checks how one listing line becomes counts, a byte total and packed names, and how the packed
 * lines break. The tests work on a PassState in memory and open no listing file: examineEntry() is
 * given lines built by the helpers below, and packName() is called directly where only the line
 * breaks matter. A pass gathers its results over successive calls, so each case starts with a
 * fresh one. Packed lines are numbered from 1, which is the current line of a new pass.
 */
#include "host/listing_scan.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/pass_state.hpp"

namespace {

// Eight characters, so on a real listing the date takes columns 24 to 31, and column 32 has to be
// a space or lie past the line's end.
constexpr const char* kToday = "03-05-96";
// The colours of a NOVLST.CFG as a first run creates it.
const NameColours kColours{"@X08", "@X0F"};

// An entry line laid out as the host writes it: the name, the size right-aligned so that one
// space stands in front of the date, the date from `dateColumn` (24 on a real listing), then
// the description (none when empty).
std::string entryAt(std::size_t dateColumn, const std::string& name, const std::string& size,
                    const std::string& date, const std::string& description = "Some upload") {
  std::string line = name + " ";
  // For column 24 this is 22: name, padding and size fill 22 characters, the space is the 23rd,
  // and the date begins at index 23. "A.ZIP" with its space and "1000" take 10, so 12 more spaces
  // go between them.
  const std::size_t sizeEnd = dateColumn - 2;  // characters in front of the space
  // The comparison comes first because the subtraction is unsigned and would wrap to a huge count.
  // A name and size too long for the columns get no padding and push the date to the right.
  if (line.size() + size.size() < sizeEnd) line.append(sizeEnd - line.size() - size.size(), ' ');
  line += size + " " + date;
  if (!description.empty()) line += "  " + description;
  return line;
}

std::string entry(const std::string& name, const std::string& size, const std::string& date,
                  const std::string& description = "Some upload") {
  return entryAt(24, name, size, date, description);
}

// Twelve-character names, different for every n.
std::string name12(int n) {
  // One letter, seven digits and ".ZIP" make twelve characters for any n from 0 to 9999999; the
  // zero padding keeps the length the same.
  char text[16];
  std::snprintf(text, sizeof text, "F%07d.ZIP", n);
  return text;
}

std::unique_ptr<PassState> freshPass() { return std::make_unique<PassState>(); }

TEST(ListingScanTest, EntryLayoutHelperPutsTheDateAtColumn24) {
  const std::string line = entry("A.ZIP", "1000", kToday);
  EXPECT_EQ(line, "A.ZIP             1000 03-05-96  Some upload");
  // find() counts from 0, so 23 is column 24. The other tests rely on this layout, since an entry
  // with its date elsewhere would be ignored.
  EXPECT_EQ(line.find(kToday), 23u);
}

TEST(ListingScanTest, ExaminesOneEntryLine) {
  struct Case {
    const char* what;
    std::string line;
    int files;
    int nuked;
    std::int32_t bytes;
    const char* packed;  // line 1 afterwards
    int hidden;          // hidden[1] afterwards
  };
  // A date at column 23 or 25 fails at the first byte compared, as index 23 then holds "3" or a
  // space instead of "0". The row with a tab passes it as part of the date, because only a space
  // or the line's end closes the field. In the last row the size is looked for after the spaces
  // and "03-05-96" is found; it is no number, so the file counts with 0 bytes.
  const Case cases[] = {
      {"entry of today", entry("A.ZIP", "1000", kToday), 1, 0, 1000, "A.ZIP", 0},
      {"entry of another day", entry("A.ZIP", "1000", "03-04-96"), 0, 0, 0, "", 0},
      {"same day of another year", entry("A.ZIP", "1000", "03-05-95"), 0, 0, 0, "", 0},
      {"date at column 23", entryAt(23, "A.ZIP", "1000", kToday), 0, 0, 0, "", 0},
      {"date at column 25", entryAt(25, "A.ZIP", "1000", kToday), 0, 0, 0, "", 0},
      {"run date followed by a letter", entry("A.ZIP", "1000", "03-05-96x"), 0, 0, 0, "", 0},
      {"run date followed by a digit", entry("A.ZIP", "1000", "03-05-966"), 0, 0, 0, "", 0},
      {"run date followed by a tab", entry("A.ZIP", "1000", "03-05-96\tSome upload", ""), 0, 0, 0,
       "", 0},
      {"line ends right after the date", entry("A.ZIP", "1000", kToday, ""), 1, 0, 1000, "A.ZIP",
       0},
      {"line too short to hold a date", "A.ZIP 1000", 0, 0, 0, "", 0},
      {"line ends inside the date", entry("A.ZIP", "1000", "03-05", ""), 0, 0, 0, "", 0},
      {"tab at the start belongs to the name", entry("\tA.ZIP", "1000", kToday), 1, 0, 1000,
       "\tA.ZIP", 0},
      {"12K counts the file and adds no bytes", entry("A.ZIP", "12K", kToday), 1, 0, 0, "A.ZIP", 0},
      {"negative size lowers the total", entry("A.ZIP", "-500", kToday), 1, 0, -500, "A.ZIP", 0},
      {"size beginning with * is nuked", entry("B.ZIP", "*", kToday), 1, 1, 0, "@X0FB.ZIP@X08", 8},
      {"size beginning with > is nuked", entry("B.ZIP", ">DUPE", kToday), 1, 1, 0, "@X0FB.ZIP@X08",
       8},
      {"* later in the size is no nuke mark", entry("B.ZIP", "12*", kToday), 1, 0, 0, "B.ZIP", 0},
      {"no size: the date is taken as the size", "A.ZIP" + std::string(18, ' ') + kToday, 1, 0, 0,
       "A.ZIP", 0},
  };
  const NameColours colours = kColours;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pass = freshPass();
    examineEntry(c.line, kToday, colours, *pass);
    EXPECT_EQ(pass->filesToday, c.files);
    EXPECT_EQ(pass->nukedToday, c.nuked);
    EXPECT_EQ(pass->bytesToday, c.bytes);
    EXPECT_EQ(pass->packed.current, 1);
    EXPECT_EQ(pass->packed.lines[1].view(), c.packed);
    EXPECT_EQ(pass->packed.hidden[1], c.hidden);
  }
}

TEST(ListingScanTest, SplitsANameFromItsSizeInTheHostsFixedColumns) {
  // The first field as given, then the date at column 24.
  auto line = [](const std::string& first, const std::string& rest = "") {
    std::string text = first + rest;
    // Pads to 23 characters so that the date lands at column 24. "GAMES_CD.ISO681574400" has 21
    // and gets two spaces; a text of 23 or more would get one, just enough to end the field.
    text.append(text.size() < 23 ? 23 - text.size() : 1, ' ');
    return text + kToday + "  Some upload";
  };
  struct Case {
    std::string line;
    std::int32_t bytes;
    const char* packed;
  };
  // The split is made at the 13th character and not where the digits begin: "ABCDEFGHIJK123456"
  // gives the name "ABCDEFGHIJK1" and the size 23456. In "2026-12-22_backup_01" the tail is
  // "ackup_01", which is not all digits, so the name stays whole. 2147483648 is one more than a
  // signed 32-bit number holds and adds 0.
  const Case cases[] = {
      // Split: more than 12 characters, all digits from the 13th on.
      {line("GAMES_CD.ISO681574400"), 681574400, "GAMES_CD.ISO"},
      {line("ABCDEFGH.ZIP7"), 7, "ABCDEFGH.ZIP"},
      {line("ABCDEFGHIJK123456"), 23456, "ABCDEFGHIJK1"},
      {line("GAMES_CD.ISO000000042"), 42, "GAMES_CD.ISO"},
      {line("123456789012345"), 345, "123456789012"},
      {line("ABCDEFGH.ZIP2147483648"), 0, "ABCDEFGH.ZIP"},  // too big: counted, no bytes
      // Not split: 12 characters or fewer, or a tail that is not all digits.
      {line("ABCDEFGH.ZIP", " 681574400"), 681574400, "ABCDEFGH.ZIP"},
      {line("SHORT.ZIP", "      1000"), 1000, "SHORT.ZIP"},
      {line("LONGFILENAME.ZIP", " 1000"), 1000, "LONGFILENAME.ZIP"},
      {line("ABCDEFGH.ZIP12K", " 5"), 5, "ABCDEFGH.ZIP12K"},
      {line("ABCDEFGH.ZIP12-3", " 5"), 5, "ABCDEFGH.ZIP12-3"},
      {line("ABCDEFGH.ZIP1.5", " 5"), 5, "ABCDEFGH.ZIP1.5"},
      {line("ABCDEFGH.ZIP*", " 5"), 5, "ABCDEFGH.ZIP*"},
      {line("2026-12-22_backup_01", " 5"), 5, "2026-12-22_backup_01"},
  };
  const NameColours colours = kColours;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto pass = freshPass();
    examineEntry(c.line, kToday, colours, *pass);
    EXPECT_EQ(pass->filesToday, 1);
    // This holds for "ABCDEFGH.ZIP*" too: its asterisk belongs to the name, and only one at the
    // start of the size marks a nuked file.
    EXPECT_EQ(pass->nukedToday, 0);
    EXPECT_EQ(pass->bytesToday, c.bytes);
    EXPECT_EQ(pass->packed.lines[1].view(), c.packed);
  }
}

TEST(ListingScanTest, CountsAndPacksTheDaysEntriesTogether) {
  // Two of today, one nuked, and one of the day before.
  const NameColours colours = kColours;
  auto pass = freshPass();
  examineEntry(entry("A.ZIP", "1000", kToday), kToday, colours, *pass);
  examineEntry(entry("B.ZIP", "*", kToday), kToday, colours, *pass);
  examineEntry(entry("C.ZIP", "500", "03-04-96"), kToday, colours, *pass);
  // A nuked entry is counted in filesToday as well as in nukedToday, but adds no bytes.
  EXPECT_EQ(pass->filesToday, 2);
  EXPECT_EQ(pass->nukedToday, 1);
  EXPECT_EQ(pass->bytesToday, 1000);
  EXPECT_EQ(pass->packed.current, 1);
  EXPECT_EQ(pass->packed.lines[1].view(), "A.ZIP @X0FB.ZIP@X08");
  // One nuked name adds 8, here the length of its two colour codes of four characters each.
  EXPECT_EQ(pass->packed.hidden[1], 8);
}

TEST(ListingScanTest, ByteTotalWrapsAt32Bits) {
  const NameColours colours = kColours;
  auto pass = freshPass();
  examineEntry(entry("A.ZIP", "2147483647", kToday), kToday, colours, *pass);
  EXPECT_EQ(pass->bytesToday, 2147483647);
  examineEntry(entry("B.ZIP", "1", kToday), kToday, colours, *pass);
  // The sum is made in unsigned arithmetic, where 2147483647 + 1 is well defined, and turns into
  // the lowest signed value. Adding -1 then wraps back to the highest.
  EXPECT_EQ(pass->bytesToday, INT32_MIN);
  examineEntry(entry("C.ZIP", "-1", kToday), kToday, colours, *pass);
  EXPECT_EQ(pass->bytesToday, 2147483647);
}

TEST(ListingScanTest, SixTwelveCharacterNamesFillALine) {
  const NameColours colours = kColours;
  auto pass = freshPass();
  // Six names and the five spaces between them make 72 + 5 = 77 characters. The sixth is let in
  // because the line has 64 by then, and 64 + 12 = 76 is within 79.
  for (int n = 1; n <= 6; ++n) packName(name12(n), false, colours, pass->packed);
  const std::string firstLine = name12(1) + " " + name12(2) + " " + name12(3) + " " + name12(4) +
                                " " + name12(5) + " " + name12(6);
  EXPECT_EQ(pass->packed.lines[1].view(), firstLine);
  EXPECT_EQ(firstLine.size(), 77u);
  EXPECT_EQ(pass->packed.current, 1);
  packName(name12(7), false, colours, pass->packed);  // 77 + 12 > 79
  EXPECT_EQ(pass->packed.current, 2);
  EXPECT_EQ(pass->packed.lines[1].view(), firstLine);
  EXPECT_EQ(pass->packed.lines[2].view(), name12(7));
  EXPECT_EQ(pass->packed.hidden[2], 0);
}

TEST(ListingScanTest, LineBreaksWhenLineAndNameExceed79) {
  // The separating space is not counted, so a line may end up at 80 characters.
  struct Case {
    std::size_t lineLength;
    std::size_t nameLength;
    bool breaks;
  };
  // 67 + 12 is exactly 79, so the name stays, and with its space the line ends at 80 characters.
  // 68 + 12 is 80 and breaks. The last row holds for packName() only; packWholeName() would put
  // that name on the empty line.
  const Case cases[] = {
      {67, 12, false},
      {68, 12, true},
      {78, 1, false},
      {79, 1, true},
      {0, 79, false},
      {1, 79, true},
      {80, 1, true},
      // A name longer than 79 opens a new line even after an empty one, which stays empty.
      {0, 80, true},
  };
  const NameColours colours = kColours;
  for (const Case& c : cases) {
    SCOPED_TRACE("line of " + std::to_string(c.lineLength) + ", name of " +
                 std::to_string(c.nameLength));
    auto pass = freshPass();
    const std::string existing(c.lineLength, 'x');
    const std::string name(c.nameLength, 'n');
    // Sets the current line directly, so that lengths can be tried that packing whole names would
    // not easily give.
    pass->packed.lines[1] = existing;
    packName(name, false, colours, pass->packed);
    if (c.breaks) {
      EXPECT_EQ(pass->packed.current, 2);
      EXPECT_EQ(pass->packed.lines[1].view(), existing);
      EXPECT_EQ(pass->packed.lines[2].view(), name);
    } else {
      EXPECT_EQ(pass->packed.current, 1);
      // An empty line gets no separating space in front of its first name.
      EXPECT_EQ(pass->packed.lines[1].view(), existing.empty() ? name : existing + " " + name);
    }
  }
}

TEST(ListingScanTest, FourNukedTwelveCharacterNamesFillALine) {
  const NameColours colours = kColours;
  auto pass = freshPass();
  for (int n = 1; n <= 5; ++n) packName(name12(n), true, colours, pass->packed);
  std::string firstLine;
  for (int n = 1; n <= 4; ++n) {
    if (n > 1) firstLine += " ";
    firstLine += "@X0F" + name12(n) + "@X08";
  }
  EXPECT_EQ(firstLine.size(), 83u);
  EXPECT_EQ(pass->packed.lines[1].view(), firstLine);
  EXPECT_EQ(pass->packed.hidden[1], 32);
  EXPECT_EQ(pass->packed.current, 2);
  EXPECT_EQ(pass->packed.lines[2].view(), "@X0F" + name12(5) + "@X08");
  EXPECT_EQ(pass->packed.hidden[2], 8);
}

TEST(ListingScanTest, HiddenWidthIsEightWhateverTheColourCodes) {
  NameColours colours = kColours;
  colours.nukeColour = "@X0F@X01";
  // With no file colour nothing follows the nuked name, and the line ends with the name itself.
  colours.fileColour = "";
  auto pass = freshPass();
  packName("A.ZIP", false, colours, pass->packed);
  packName("B.ZIP", true, colours, pass->packed);
  EXPECT_EQ(pass->packed.lines[1].view(), "A.ZIP @X0F@X01B.ZIP");
  EXPECT_EQ(pass->packed.hidden[1], 8);
}

TEST(ListingScanTest, NamesPastLine200AreLeftOutButCounted) {
  const NameColours colours = kColours;
  auto pass = freshPass();
  // 1200 names of 12 characters fill the 200 lines, six to a line.
  for (int n = 1; n <= 1200; ++n) {
    // Each entry adds one byte, so the byte total can be checked against the number of names.
    examineEntry(entry(name12(n), "1", kToday), kToday, colours, *pass);
  }
  EXPECT_EQ(pass->packed.current, 200);
  const std::string lastLine = name12(1195) + " " + name12(1196) + " " + name12(1197) + " " +
                               name12(1198) + " " + name12(1199) + " " + name12(1200);
  ASSERT_EQ(pass->packed.lines[200].view(), lastLine);

  // The next names would open line 201: they are counted but not packed.
  examineEntry(entry(name12(1201), "*", kToday), kToday, colours, *pass);
  // 1200 single bytes and these 10 make 1210; the nuked entry before adds none.
  examineEntry(entry(name12(1202), "10", kToday), kToday, colours, *pass);
  EXPECT_EQ(pass->filesToday, 1202);
  EXPECT_EQ(pass->nukedToday, 1);
  EXPECT_EQ(pass->bytesToday, 1210);
  EXPECT_EQ(pass->packed.current, 200);
  EXPECT_EQ(pass->packed.lines[200].view(), lastLine);
  // A dropped name is left out before its colour codes are added, so the nuked one does not raise
  // the hidden width either.
  EXPECT_EQ(pass->packed.hidden[200], 0);
  EXPECT_EQ(pass->packed.lines[1].view().substr(0, 12), name12(1));
}

}  // namespace
