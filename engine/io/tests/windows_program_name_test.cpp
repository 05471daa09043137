/*
 * Tables of program names fix how a name is classified from its text alone: as a batch file, as a
 * path or as a bare name, and with which extension it is looked up.
 */
#include <io/windows_program_name.h>

#include <gtest/gtest.h>

using engine::io::isBatchFileName;
using engine::io::namesAPath;
using engine::io::withExecutableExtension;

TEST(WindowsProgramName, BatchFilesAreRecognisedHoweverWritten) {
  struct Case {
    const char* name;
    bool batch;
  };
  // Case and trailing dots or blanks make no difference, so "evil.Cmd. . " still counts. The
  // ending of the last component decides: "C:\x.bat\run" is no batch file.
  const Case cases[] = {
      {"evil.bat", true},
      {"EVIL.BAT", true},
      {"evil.cmd", true},
      {"evil.bat.", true},
      {"evil.cmd ", true},
      {"evil.Cmd. . ", true},
      {"C:\\x\\run.bat", true},
      {"dir/run.CMD", true},
      {"python", false},
      {"python.exe", false},
      {"evil.bat.exe", false},
      {"batch", false},
      {"C:\\x.bat\\run", false},
      {".bat", true},
      {"", false},
      {"...", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isBatchFileName(c.name), c.batch) << '"' << c.name << '"';
}

TEST(WindowsProgramName, ANameWithADirectoryPartIsAPathAndABareNameGetsExe) {
  struct Case {
    const char* name;
    bool path;
    const char* withExtension;
  };
  // The ".12" of "python3.12" passes for an extension, so nothing is added, while the dot in
  // "dir.d" belongs to a directory. A drive prefix alone makes "C:python" a path.
  const Case cases[] = {
      {"python", false, "python.exe"},
      {"py.exe", false, "py.exe"},
      {"python3.12", false, "python3.12"},
      {".\\python", true, ".\\python.exe"},
      {"tools/python", true, "tools/python.exe"},
      {"C:python", true, "C:python.exe"},
      {"C:\\dir.d\\python", true, "C:\\dir.d\\python.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesAPath(c.name), c.path) << c.name;
    EXPECT_EQ(withExecutableExtension(c.name), c.withExtension) << c.name;
  }
}
