// The Windows version text from what the system reports: the generation from the numbers, the
// edition from the product name, the build, and no quotes.
#include <io/windows_version_text.h>

#include <gtest/gtest.h>

namespace {

using engine::io::WindowsVersion;
using engine::io::windowsVersionText;

TEST(WindowsVersionText, NamesTheGenerationTheEditionAndTheBuild) {
  struct Case {
    WindowsVersion version;
    const char* text;
  };
  const Case cases[] = {
      // Windows 11 still calls itself "Windows 10" in the registry.
      {{10, 0, 22631, "Windows 10 Pro"}, "Windows 11 Pro (build 22631)"},
      {{10, 0, 22000, "Windows 10 Home"}, "Windows 11 Home (build 22000)"},
      {{10, 0, 21999, "Windows 10 Pro"}, "Windows 10 Pro (build 21999)"},
      {{10, 0, 19045, "Windows 10 Enterprise LTSC 2021"}, "Windows 10 Enterprise LTSC 2021 (build 19045)"},
      // What Wine reports.
      {{6, 1, 7601, "Microsoft Windows 7"}, "Windows 7 (build 7601)"},
      {{6, 3, 9600, "Windows 8.1 Pro"}, "Windows 8.1 Pro (build 9600)"},
      {{10, 0, 26100, ""}, "Windows 11 (build 26100)"},
      {{10, 0, 20348, "Windows Server 2022 Datacenter"}, "Windows Server 2022 Datacenter (build 20348)"},
      {{5, 1, 2600, "  Windows XP Professional "}, "Windows 5.1 Professional (build 2600)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version.productName);
    const std::string text = windowsVersionText(c.version);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.find('"'), std::string::npos);
  }
}

}  // namespace
