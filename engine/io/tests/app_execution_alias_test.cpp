// Reparse data of App Execution Aliases, written byte by byte from the layout that
// FSCTL_GET_REPARSE_POINT returns, since no file system here can hold such a link: the App
// Installer's Python stub and a Python installed from the Store, then data that is not an alias.
#include <io/app_execution_alias.h>

#include <io/testing/loopback_server.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::io::AppExecutionAlias;
using engine::io::parseAppExecutionAlias;

// Builds reparse buffers in memory and checks what parseAppExecutionAlias makes of them. Text goes
// through stringsOf to become terminated UTF-16, and reparseData puts a count and a header in
// front, both writing their bytes with putLittleEndian. One test expects whole buffers to give
// three UTF-8 fields; the next damages a good buffer in one way per case and expects no value. The
// last leaves the buffers aside and asks appExecutionAliasOf about paths.
constexpr std::uint32_t kSymbolicLinkTag = 0xA000000C;

// Appends the low width bytes of value, lowest first, and drops the rest: 0x8000001B at width 4
// gives 1B 00 00 80. Width must not exceed 4, as a 32-bit value cannot be shifted by 32.
void putLittleEndian(std::string& bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The strings as UTF-16 code units, each followed by its NUL.
std::string stringsOf(const std::vector<std::u16string>& strings) {
  std::string bytes;
  for (const std::u16string& text : strings) {
    // A character beyond the BMP is already two units here: U+1F40D goes out as D83D, then DC0D.
    for (char16_t unit : text) putLittleEndian(bytes, unit, 2);
    putLittleEndian(bytes, 0, 2);
  }
  return bytes;
}

// Header (tag, length of the rest, reserved), then the count and the strings.
std::string reparseData(std::uint32_t tag, std::uint32_t count, const std::string& strings) {
  std::string body;
  // The count is the caller's claim and is not checked against the strings, which lets a case
  // state a number that does not match them.
  putLittleEndian(body, count, 4);
  body += strings;
  std::string bytes;
  putLittleEndian(bytes, tag, 4);
  // Covers the count and the strings but not the 8 header bytes. The field has two bytes, so a
  // body must stay below 65536 bytes.
  putLittleEndian(bytes, static_cast<std::uint32_t>(body.size()), 2);
  putLittleEndian(bytes, 0, 2);
  return bytes + body;
}

const std::u16string kStubPackage = u"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe";
const std::u16string kStubApplication = u"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!PythonRedirector";
const std::u16string kStubTarget =
    u"C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__8wekyb3d8bbwe\\"
    u"AppInstallerPythonRedirector.exe";
const std::u16string kPythonPackage = u"PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0";
const std::u16string kPythonApplication = u"PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0!Python";
const std::u16string kPythonTarget =
    u"C:\\Program Files\\WindowsApps\\PythonSoftwareFoundation.Python.3.12_3.12.2032.0_x64__qbz5n2kfra8p0\\"
    u"python.exe";

TEST(AppExecutionAlias, TheAliasesOfBothKindsGiveTheirPackageApplicationAndTarget) {
  struct Case {
    const char* name;
    std::string data;
    AppExecutionAlias alias;
  };
  const std::string stubTarget =
      "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__8wekyb3d8bbwe\\"
      "AppInstallerPythonRedirector.exe";
  // The expected UTF-8 literal is split after \xA9 because a hex escape takes every hex digit that
  // follows, and the "e" of "es" would join it.
  const Case cases[] = {
      // The system writes an application type after the target, counted or not.
      {"the App Installer's stub",
       reparseData(0x8000001B, 3, stringsOf({kStubPackage, kStubApplication, kStubTarget, u"0"})),
       {"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe", "Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!PythonRedirector",
        stubTarget}},
      {"a Python from the Store",
       reparseData(0x8000001B, 4, stringsOf({kPythonPackage, kPythonApplication, kPythonTarget, u"0"})),
       {"PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0",
        "PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0!Python",
        "C:\\Program Files\\WindowsApps\\PythonSoftwareFoundation.Python.3.12_3.12.2032.0_x64__qbz5n2kfra8p0\\"
        "python.exe"}},
      {"text beyond ASCII, as UTF-8",
       reparseData(0x8000001B, 3, stringsOf({u"P_x", u"P_x!App", u"D:\\Donn\u00e9es\\\U0001F40D.exe"})),
       {"P_x", "P_x!App",
        "D:\\Donn\xC3\xA9"
        "es\\\xF0\x9F\x90\x8D.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto alias = parseAppExecutionAlias(c.data);
    ASSERT_TRUE(alias.has_value());
    EXPECT_EQ(alias->packageId, c.alias.packageId);
    EXPECT_EQ(alias->applicationId, c.alias.applicationId);
    EXPECT_EQ(alias->targetPath, c.alias.targetPath);
  }
}

TEST(AppExecutionAlias, DataThatIsNoWholeAliasIsNone) {
  const std::string stub = stringsOf({kStubPackage, kStubApplication, kStubTarget});
  // Joined from pieces because stringsOf ends each string with a NUL, while the lone surrogate
  // must be the first unit of the target itself.
  std::string unpaired = stringsOf({kStubPackage, kStubApplication});
  putLittleEndian(unpaired, 0xD83D, 2);  // a high surrogate with no low one after it
  unpaired += stringsOf({u"x.exe"});
  std::string lengthTooShort = reparseData(0x8000001B, 3, stub);
  // Byte 4 is the low byte of the length field. The body has 460 bytes (0x01CC), so the field now
  // says 456 and no borrow from byte 5 is needed.
  lengthTooShort[4] = static_cast<char>(lengthTooShort[4] - 4);  // the target's NUL falls outside
  std::string lengthTooLong = reparseData(0x8000001B, 3, stub);
  lengthTooLong[4] = static_cast<char>(lengthTooLong[4] + 2);
  const std::string whole = reparseData(0x8000001B, 3, stub);

  struct Case {
    const char* name;
    std::string data;
  };
  // The cases made with substr keep the original length field, so it promises more than the data
  // holds. "Counted as two" has all three strings present and differs from a good buffer in its
  // count alone.
  const Case cases[] = {
      {"nothing", ""},
      {"a symbolic link", reparseData(kSymbolicLinkTag, 3, stub)},
      {"the header alone", whole.substr(0, 8)},
      {"cut inside the target", whole.substr(0, whole.size() - 6)},
      {"the target's NUL missing", whole.substr(0, whole.size() - 2)},
      {"two strings", reparseData(0x8000001B, 3, stringsOf({kStubPackage, kStubApplication}))},
      {"counted as two", reparseData(0x8000001B, 2, stub)},
      {"an unpaired surrogate", reparseData(0x8000001B, 3, unpaired)},
      {"a length that stops before the last NUL", lengthTooShort},
      {"a length past the data", lengthTooLong},
  };
  for (const Case& c : cases) EXPECT_FALSE(parseAppExecutionAlias(c.data).has_value()) << c.name;
}

TEST(AppExecutionAlias, AnOrdinaryProgramOrAMissingOneHasNone) {
  EXPECT_FALSE(engine::io::appExecutionAliasOf(engine::io::testing::fakeInterpreterPath()).has_value());
  EXPECT_FALSE(engine::io::appExecutionAliasOf("no-such-program-anywhere").has_value());
}

}  // namespace
