// The per-user MSI under Wine, in a Wine prefix of the test's own: silent install, the installed
// program, upgrade, refusal of a same or older version, silent removal. Every test starts and
// ends with nothing of the agent installed.
#include "folder_contents.h"
#include "installed_products.h"
#include "installer_fixture_paths.h"
#include "msiexec_run.h"
#include "program_run.h"
#include "shell_link.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>
// msi.h needs the types above.
#include <msi.h>

#include <cwctype>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace installer_tests {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kReportFile[] = L"reports\\job-report.json";
// A report the workspace has not accepted yet waits in the reports folder's outbox.
constexpr wchar_t kPendingReportFile[] = L"reports\\en-attente\\20270102T101010Z-job-1.json";
constexpr char kReportText[] = "{\"job\": \"kept\"}";

std::wstring withoutTrailingSeparator(std::filesystem::path path) {
  std::wstring text = path.make_preferred().wstring();
  while (text.size() > 3 && text.back() == L'\\') text.pop_back();
  return text;
}

// Windows paths compare without regard to case.
::testing::AssertionResult samePath(const std::filesystem::path& actual, const std::filesystem::path& expected) {
  // Both sides are normalised first, so a forward slash or a trailing separator does not count as
  // a difference either.
  if (_wcsicmp(withoutTrailingSeparator(actual).c_str(), withoutTrailingSeparator(expected).c_str()) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual << " is not " << expected;
}

bool contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// The program: the one executable at the top of the package, as make_msi.cmake finds it.
std::filesystem::path packagedProgram(const std::filesystem::path& package) {
  // The iterator does not descend, so an .exe in a subfolder is passed over. Only the file name
  // goes back, because the tests join it to the install folder; an empty result makes SetUp fail.
  for (const auto& entry : std::filesystem::directory_iterator(package)) {
    if (entry.path().extension() == L".exe") return entry.path().filename();
  }
  return {};
}

void writeReport(const std::filesystem::path& installed, const wchar_t* file) {
  std::filesystem::create_directories((installed / file).parent_path());
  std::ofstream(installed / file) << kReportText;
}

class InstallerTest : public ::testing::Test {
 protected:
  // The upgrade code has to be read before removeEverything, which finds the installed products by
  // it. A fatal failure here makes GoogleTest skip the test's body.
  void SetUp() override {
    std::filesystem::create_directories(built_.logs);
    upgradeCode_ = packageProperty(built_.current, L"UpgradeCode");
    ASSERT_FALSE(upgradeCode_.empty()) << "cannot read " << built_.current;
    program_ = packagedProgram(built_.package);
    ASSERT_FALSE(program_.empty()) << "no program in " << built_.package;
    removeEverything();
  }
  void TearDown() override { removeEverything(); }

  MsiexecResult install(const std::filesystem::path& package, const std::wstring& logName,
                        const std::wstring& properties = {}) {
    return installSilently(package, built_.logs / (logName + L".log"), properties);
  }

  // The one installation of the agent; fails the test when there is none or more than one.
  std::wstring onlyProduct() {
    const std::vector<std::wstring> products = relatedProducts(upgradeCode_);
    // Not fatal: with no product the caller goes on with an empty code, with several it goes on
    // with the first, and the test is marked as failed in both cases.
    EXPECT_EQ(products.size(), 1u);
    return products.empty() ? std::wstring() : products.front();
  }

  // Compares the installed files with the package folder in both directions, first by relative
  // name and then byte by byte. The ASSERT leaves this helper alone; the calling test continues
  // after it.
  void expectPackageInstalled() {
    const std::filesystem::path installed = installFolder();
    const auto packaged = filesUnder(built_.package);
    // Two empty sets would compare equal, so an empty package folder must not get as far as the
    // comparison.
    ASSERT_FALSE(packaged.empty());
    auto present = filesUnder(installed);
    // A report belongs to the worker and not to the package. Leaving it out lets the same check
    // serve after an upgrade that kept one.
    present.erase(kReportFile);
    EXPECT_EQ(present, packaged);
    for (const auto& file : packaged) {
      // A file that is missing was already reported by the comparison of the sets, so its bytes
      // are not compared as well.
      if (present.contains(file)) {
        EXPECT_TRUE(sameBytes(built_.package / file, installed / file)) << file;
      }
    }
  }

  // Brings the machine back to nothing installed, whatever state a test left. Products go first,
  // through the installer, so that their registration goes too; the folder is deleted afterwards
  // because an uninstall keeps one that holds reports.
  void removeEverything() {
    for (const std::wstring& product : relatedProducts(upgradeCode_)) {
      uninstallSilently(product, built_.logs / L"cleanup.log");
    }
    // With an error code the call does not throw on a file system error, which matters as this
    // also runs in TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(installFolder(), ignored);
  }

  // GoogleTest builds a new fixture for each test, so the environment is read again each time,
  // before SetUp runs.
  const BuiltInstallers built_ = builtInstallers();
  std::wstring upgradeCode_;
  std::filesystem::path program_;
};

TEST_F(InstallerTest, SilentInstallPutsThePackageInPlaceWithShortcutAndListEntry) {
  const MsiexecResult result = install(built_.current, L"install");
  ASSERT_EQ(result.exitCode, 0u) << result.log;
  std::cout << "silent install under Wine: " << result.duration.count() << " ms\n";
  // Goes into GoogleTest's XML or JSON report, where the time can be read without parsing the
  // output.
  RecordProperty("silent_install_ms", std::to_string(result.duration.count()));

  expectPackageInstalled();

  const std::wstring product = onlyProduct();
  const struct {
    const wchar_t* property;
    std::wstring expected;
  } listEntry[] = {
      {INSTALLPROPERTY_INSTALLEDPRODUCTNAME, L"Tarvik Agent"},
      {INSTALLPROPERTY_PUBLISHER, L"Tarvik"},
      {INSTALLPROPERTY_VERSIONSTRING, built_.version},
  };
  for (const auto& [property, expected] : listEntry) {
    EXPECT_EQ(productInfo(product, property), expected) << testing::PrintToString(property);
  }
  EXPECT_TRUE(samePath(productInfo(product, INSTALLPROPERTY_INSTALLLOCATION), installFolder()));
  // The same three facts again, this time from the Uninstall key: the installer's own record and
  // the list entry are read separately, so each has to be right.
  const struct {
    const wchar_t* name;
    std::wstring expected;
  } uninstallEntry[] = {
      {L"DisplayName", L"Tarvik Agent"},
      {L"Publisher", L"Tarvik"},
      {L"DisplayVersion", built_.version},
  };
  for (const auto& [name, expected] : uninstallEntry) {
    EXPECT_EQ(uninstallEntryValue(product, name), expected) << testing::PrintToString(name);
  }

  const ShellLink shortcut = readShellLink(startMenuShortcut());
  EXPECT_TRUE(samePath(shortcut.target, installFolder() / program_));
  EXPECT_TRUE(samePath(shortcut.workingDirectory, installFolder()));
  // The shortcut and the list show the program's own icon, kept by the installer beside its
  // cached data; a program without an icon leaves both to the system's default.
  const std::filesystem::path productIcon = productInfo(product, INSTALLPROPERTY_PRODUCTICON);
  // With index -1 and no arrays to fill, ExtractIconExW returns the number of icons in the file
  // and extracts none.
  const bool programHasIcon = ExtractIconExW((installFolder() / program_).c_str(), -1, nullptr, nullptr, 0) > 0;
  if (programHasIcon) {
    EXPECT_TRUE(std::filesystem::exists(productIcon)) << productIcon;
    EXPECT_TRUE(samePath(shortcut.icon, productIcon));
  } else {
    EXPECT_TRUE(productIcon.empty()) << productIcon;
    EXPECT_TRUE(shortcut.icon.empty()) << shortcut.icon;
  }
}

TEST_F(InstallerTest, InstalledProgramStartsFromItsShortcutShowsItsWindowAndExitsZeroOnClose) {
  ASSERT_EQ(install(built_.current, L"install-to-run").exitCode, 0u);
  const ShellLink shortcut = readShellLink(startMenuShortcut());

  // Started from what the shortcut holds, not from installFolder(), so a wrong target or working
  // directory shows up here. The run is local to the body: if an ASSERT leaves early, its
  // destructor ends the process before TearDown uninstalls the program.
  ProgramRun run(shortcut.target, shortcut.workingDirectory);
  const HWND window = run.waitForShownWindow(60s);
  ASSERT_NE(window, nullptr) << "no window from " << shortcut.target;
  EXPECT_EQ(windowTitle(window), L"tarvik_agent");
  const std::optional<DWORD> exitCode = run.closeAndWaitForExit(window, 30s);
  ASSERT_TRUE(exitCode.has_value()) << "the program did not end after its window was closed";
  EXPECT_EQ(*exitCode, 0u);
}

// The agent's screen is in the package once its application library carries the worker button.
bool packageHoldsTheAgentScreen(const std::filesystem::path& package) {
  // A library that cannot be opened reads as no bytes, so the answer is then false and the test
  // that asks is skipped.
  std::ifstream library(package / L"data" / L"app.so", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(library), std::istreambuf_iterator<char>()};
  // The two escapes are the UTF-8 bytes of é, written out so that the search does not depend on
  // the encoding the compiler assumes for this source.
  return bytes.find("Traiter le prochain job sign\xc3\xa9") != std::string::npos;
}

TEST_F(InstallerTest, WorkerRunFromTheInstalledProgramCreatesReportsBesideIt) {
  if (!std::filesystem::exists(built_.package / L"tools" / L"tarvik_engine.py") ||
      !packageHoldsTheAgentScreen(built_.package)) {
    GTEST_SKIP() << "the package does not hold the agent yet (its screen in data\\app.so and tools\\tarvik_engine.py)";
  }
  ASSERT_EQ(install(built_.current, L"install-to-work").exitCode, 0u);
  const ShellLink shortcut = readShellLink(startMenuShortcut());
  ProgramRun run(shortcut.target, shortcut.workingDirectory);
  const HWND window = run.waitForShownWindow(60s);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window_testing::waitForFocusedChild(window, 10s), nullptr) << "the view never took the focus";

  // The worker refuses to start without the authorisation, a token and a secret. The keyboard
  // walks the screen in its order: URL, token, secret, region, authorisation row, then the
  // checks, sync and worker buttons.
  postKey(window, VK_TAB);  // URL
  postKey(window, VK_TAB);  // token
  postText(window, L"ta_agent_installer");
  postKey(window, VK_TAB);  // secret
  postText(window, L"scope-secret");
  postKey(window, VK_TAB);  // region
  postKey(window, VK_TAB);  // authorisation row
  postKey(window, VK_SPACE);
  for (int button = 0; button < 3; ++button) postKey(window, VK_TAB);
  postKey(window, VK_RETURN);

  // The run creates the folder before it starts an interpreter, whether or not one can be found.
  const std::filesystem::path reports = installFolder() / L"reports";
  EXPECT_TRUE(run.waitWhileRunning([&] { return std::filesystem::is_directory(reports); }, 60s)) << reports;
  const std::optional<DWORD> exitCode = run.closeAndWaitForExit(window, 30s);
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0u);
}

// An empty reports folder goes with the rest; one that holds reports stays, and the log says so.
TEST_F(InstallerTest, SilentUninstallRemovesWhatItInstalledAndKeepsTheReports) {
  const struct {
    const char* name;
    bool reportsFolderMade;
    const wchar_t* reportWritten;  // null: none
  } cases[] = {{"after a worker run", true, kReportFile},
               {"with a report still to send", true, kPendingReportFile},
               {"after a worker run that wrote no report", true, nullptr},
               {"before any worker run", false, nullptr}};
  for (const auto& [name, reportsFolderMade, reportWritten] : cases) {
    const bool reportsWritten = reportWritten != nullptr;
    SCOPED_TRACE(name);
    ASSERT_EQ(install(built_.current, L"install-to-remove").exitCode, 0u);
    const std::wstring product = onlyProduct();
    // The installer's copy of the program's icon, for the shortcut and the list entry.
    const std::filesystem::path productIcon = productInfo(product, INSTALLPROPERTY_PRODUCTICON);
    // What the agent's worker leaves beside the program.
    if (reportsFolderMade) std::filesystem::create_directories(installFolder() / L"reports");
    if (reportsWritten) writeReport(installFolder(), reportWritten);

    const MsiexecResult result = uninstallSilently(product, built_.logs / L"uninstall.log");
    ASSERT_EQ(result.exitCode, 0u) << result.log;

    EXPECT_TRUE(relatedProducts(upgradeCode_).empty());
    EXPECT_EQ(uninstallEntryValue(product, L"DisplayName"), L"");
    EXPECT_FALSE(std::filesystem::exists(startMenuShortcut()));
    if (!productIcon.empty()) {
      EXPECT_FALSE(std::filesystem::exists(productIcon)) << productIcon;
    }
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tarvik\\Tarvik Agent", 0, KEY_READ, &key), ERROR_SUCCESS);
    if (key) RegCloseKey(key);
    const std::wstring keptNote =
        L"le dossier des rapports " + (installFolder() / L"reports").wstring() + L" est conservé";
    if (reportsWritten) {
      EXPECT_EQ(filesUnder(installFolder()), std::set<std::filesystem::path>{reportWritten});
      std::ifstream report(installFolder() / reportWritten);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(report), std::istreambuf_iterator<char>()), kReportText);
      EXPECT_TRUE(contains(result.log, keptNote)) << result.log;
    } else {
      EXPECT_FALSE(std::filesystem::exists(installFolder()));
      EXPECT_FALSE(contains(result.log, L"le dossier des rapports"));
    }
    removeEverything();
  }
}

// Removal finds the files only in the user's own folder, so nothing may land anywhere else: an
// INSTALLDIR elsewhere is refused; the same folder spelled otherwise is the same folder, and its
// removal takes everything away. A LocalAppDataFolder given on the command line would move the
// folder too where the installer takes it (the refusal compares with the system's own answer);
// Wine's installer ignores it and installs in the user's folder, which is as good.
TEST_F(InstallerTest, NothingLandsOutsideTheUsersOwnFolderAndItsRemovalTakesEverything) {
  const std::wstring refusal = L"Tarvik Agent s’installe dans le dossier de programmes de l’utilisateur";
  const std::filesystem::path elsewhere = L"C:\\Tools\\Tarvik";
  std::wstring ownFolderOtherwise = withoutTrailingSeparator(installFolder());
  for (wchar_t& c : ownFolderOtherwise) c = static_cast<wchar_t>(towupper(c));
  enum class Outcome { kRefused, kInstalledInOwnFolder, kRefusedOrInstalledInOwnFolder };
  const struct {
    const char* name;
    std::wstring properties;
    Outcome outcome;
  } cases[] = {
      {"INSTALLDIR elsewhere", L"INSTALLDIR=\"" + elsewhere.wstring() + L"\"", Outcome::kRefused},
      {"INSTALLDIR elsewhere, with a final separator", L"INSTALLDIR=\"" + elsewhere.wstring() + L"\\\"",
       Outcome::kRefused},
      {"the user's folder property moved", L"LocalAppDataFolder=\"C:\\Tools\\\"",
       Outcome::kRefusedOrInstalledInOwnFolder},
      {"the user's own folder in capitals, without a final separator", L"INSTALLDIR=\"" + ownFolderOtherwise + L"\"",
       Outcome::kInstalledInOwnFolder},
  };
  for (const auto& [name, properties, outcome] : cases) {
    SCOPED_TRACE(name);
    const MsiexecResult result = install(built_.current, L"install-folder", properties);
    EXPECT_FALSE(std::filesystem::exists(L"C:\\Tools")) << "the installation wrote under C:\\Tools";
    std::error_code ignored;
    std::filesystem::remove_all(L"C:\\Tools", ignored);
    const bool refused = result.exitCode == static_cast<DWORD>(ERROR_INSTALL_FAILURE);
    if (outcome == Outcome::kRefused || (outcome == Outcome::kRefusedOrInstalledInOwnFolder && refused)) {
      EXPECT_TRUE(refused) << result.exitCode;
      EXPECT_TRUE(contains(result.log, refusal)) << result.log;
      EXPECT_TRUE(relatedProducts(upgradeCode_).empty());
      EXPECT_FALSE(std::filesystem::exists(installFolder()));
      continue;
    }
    ASSERT_EQ(result.exitCode, 0u) << result.log;
    expectPackageInstalled();
    const MsiexecResult removal = uninstallSilently(onlyProduct(), built_.logs / L"uninstall-folder.log");
    ASSERT_EQ(removal.exitCode, 0u) << removal.log;
    EXPECT_FALSE(std::filesystem::exists(installFolder())) << "the removal left " << installFolder();
    removeEverything();
  }
}

TEST_F(InstallerTest, SilentUpgradeFromALowerVersionLeavesOneInstallationAtTheNewVersion) {
  ASSERT_EQ(install(built_.older, L"install-older").exitCode, 0u);
  const std::wstring older = onlyProduct();
  EXPECT_EQ(productInfo(older, INSTALLPROPERTY_VERSIONSTRING), packageProperty(built_.older, L"ProductVersion"));
  writeReport(installFolder(), kReportFile);

  const MsiexecResult result = install(built_.current, L"upgrade");
  ASSERT_EQ(result.exitCode, 0u) << result.log;

  const std::wstring current = onlyProduct();
  EXPECT_NE(current, older);
  EXPECT_EQ(productInfo(current, INSTALLPROPERTY_VERSIONSTRING), built_.version);
  expectPackageInstalled();
  EXPECT_TRUE(std::filesystem::exists(installFolder() / kReportFile));
  EXPECT_TRUE(samePath(readShellLink(startMenuShortcut()).target, installFolder() / program_));
}

TEST_F(InstallerTest, SameOrOlderVersionIsRefusedWithAClearMessage) {
  ASSERT_EQ(install(built_.current, L"install-current").exitCode, 0u);
  const std::wstring current = onlyProduct();
  const struct {
    const char* name;
    std::filesystem::path package;
    std::wstring message;
  } cases[] = {
      {"older", built_.older, L"Une version plus récente de Tarvik Agent est déjà installée : installation refusée."},
      {"same version, built again", built_.sameVersion,
       L"Cette version de Tarvik Agent est déjà installée : installation refusée."},
  };
  // Nothing is reinstalled between the cases: the second runs against the installation that the
  // first refusal had to leave alone.
  for (const auto& [name, package, message] : cases) {
    SCOPED_TRACE(name);
    const MsiexecResult result = install(package, L"refused");
    // The general failure code says nothing of the reason, so the message in the log is what tells
    // a refusal from another failed install.
    EXPECT_EQ(result.exitCode, static_cast<DWORD>(ERROR_INSTALL_FAILURE));
    EXPECT_TRUE(contains(result.log, message)) << result.log;
    // Comparing with a list of one code catches both a current product that was removed and a
    // second one that was added.
    EXPECT_EQ(relatedProducts(upgradeCode_), std::vector<std::wstring>{current});
    EXPECT_EQ(productInfo(current, INSTALLPROPERTY_VERSIONSTRING), built_.version);
  }
  expectPackageInstalled();
}

}  // namespace
}  // namespace installer_tests
