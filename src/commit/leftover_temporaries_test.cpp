// The temporary files killed runs left: recognised by their exact name, and only those removed.
#include "commit/leftover_temporaries.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.hpp"

namespace {

TEST(LeftoverTemporariesTest, KnowsTheNamesOfTheProgramsOwnTemporaryFiles) {
  const struct {
    const char* name;
    bool leftover;
  } rows[] = {
      {".YESTERDA.0.novlst-a8Xk2Q", true},
      {".RECORD.32767.novlst-000000", true},
      {".NOVLST.12.novlst-ZZZZZZ", true},
      {".NOVLST.CFG.novlst-abcdef", true},
      {".NOVLST.CNF.novlst-abcdef", true},
      // Own files found in another case are replaced under their names.
      {".yesterda.0.novlst-a8Xk2Q", true},
      {".Record.3.novlst-a8Xk2Q", true},
      {".novlst.cfg.novlst-abcdef", true},
      {".Novlst.Cnf.novlst-abcdef", true},
      {".novlst.top.novlst-a8Xk2Q", false},
      {".YESTERDA.0.novlst-a8Xk2", false},    // five characters
      {".YESTERDA.0.novlst-a8Xk2Qx", false},  // seven
      {".YESTERDA.0.novlst-a8Xk-Q", false},   // not a letter or digit
      {"YESTERDA.0.novlst-a8Xk2Q", false},    // not hidden
      {".YESTERDA.0.a8Xk2Q", false},          // another program's pattern
      {".YESTERDA.0.NOVLST-a8Xk2Q", false},
      {".YESTERDA..novlst-a8Xk2Q", false},  // no conference number
      {".YESTERDA.123456.novlst-a8Xk2Q", false},
      {".YESTERDA.1a.novlst-a8Xk2Q", false},
      {".NOVLST.TOP.novlst-a8Xk2Q", false},  // a template is never written
      {".MAIN.LST.novlst-a8Xk2Q", false},
      {".novlst-a8Xk2Q", false},
      {"..novlst-a8Xk2Q", false},
      {"", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(isLeftoverTemporary(row.name), row.leftover);
  }
}

TEST(LeftoverTemporariesTest, RemovesOnlyThem) {
  ScopedTempDir dir;
  for (const char* name : {".YESTERDA.0.novlst-a8Xk2Q", ".NOVLST.CFG.novlst-abcdef", "YESTERDA.0",
                           ".YESTERDA.0.a8Xk2Q", ".MAIN.LST.novlst-a8Xk2Q", "NOVLST.0",
                           ".novlst.1.novlst-Q2kX8a", "novlst.1"}) {
    writeFile(name, "x");
  }
  removeLeftoverTemporaries();
  EXPECT_EQ(listDirectory("."),
            ".MAIN.LST.novlst-a8Xk2Q .YESTERDA.0.a8Xk2Q NOVLST.0 YESTERDA.0 novlst.1 ");
}

}  // namespace
