// The packaged agent behind a company proxy, as a user there runs it: the workspace's name
// resolves nowhere and only the loopback proxy reaches it (it maps the name to the loopback
// server's TLS port, whose certificate comes from a root in the user's store, as a company's
// would). With the proxy typed into the user's Internet settings, and with only a PAC URL there
// (the script served and its fetch logged by the proxy), the window's "Synchroniser avec
// Tarvik" button registers the device through the proxy's tunnel, and the worker button hands
// the engine script that same proxy. That the script then goes through it is shown by the
// script's own tests against the same proxy (tools/tests/test_engine_behind_proxy.py): a Wine
// prefix has no Python, and Wine cannot wait for a Unix one.
#include <base/utf16.h>
#include <embedder/tests/support/posted_input.h>
#include <embedder/tests/support/temporary_folder.h>
#include <io/testing/loopback_server.h>
#include <io/testing/windows_user_settings.h>
#include "host_process.h"
#include "packaged_program_fixture.h"
#include "started_agent.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace host_test {
namespace {

using namespace std::chrono_literals;
using engine::io::testing::LoopbackProxy;
using engine::io::testing::LoopbackServer;
using engine::io::testing::TrustedTestRoot;
using engine::io::testing::UserProxySettings;
using window_testing::postKey;
using window_testing::postText;
using window_testing::TemporaryFolder;

constexpr char kWorkspaceHost[] = "workspace.tarvik.test";

enum class Settings { ManualProxy, PacScriptOnly };

struct ProxyCase {
  const char* name;
  Settings settings;
};
void PrintTo(const ProxyCase& c, std::ostream* out) { *out << c.name; }

class BehindProxyTest : public ::testing::TestWithParam<ProxyCase> {
 protected:
  TemporaryFolder interpreters_{L"proxy-interpreters-"};
  TemporaryFolder elsewhere_{L"proxy-elsewhere-"};
};

TEST_P(BehindProxyTest, TheWindowsButtonsRegisterThroughTheUsersProxyAndHandItToTheWorker) {
  LoopbackServer server;
  const std::string trusted = server.trustedUrl("");
  const std::string port = trusted.substr(trusted.rfind(':') + 1);
  const std::string workspace = std::string("https://") + kWorkspaceHost + ":" + port;

  const std::string pac = engine::base::wideToUtf8(elsewhere_.path()).text + "\\proxy.pac";
  std::ofstream(std::filesystem::u8path(pac))
      << "function FindProxyForURL(url, host) {\n"
         "  if (dnsDomainIs(host, \".tarvik.test\")) return \"PROXY {proxy}\";\n"
         "  return \"DIRECT\";\n}\n";
  LoopbackProxy proxy(
      {"--map", std::string(kWorkspaceHost) + "=127.0.0.1:" + port, "--pac", engine::io::testing::hostPathOf(pac)});
  // The agent starts after both, so its TLS sees the root and its WinHTTP the settings.
  TrustedTestRoot root(server.testRootPath());
  ASSERT_TRUE(root.added());
  const bool manual = GetParam().settings == Settings::ManualProxy;
  UserProxySettings settings(manual ? UserProxySettings::Choice{proxy.address(), "<local>", ""}
                                    : UserProxySettings::Choice{"", "", "http://" + proxy.address() + "/proxy.pac"});

  // "py" is the fake interpreter, first on the search path; it records what the worker gets.
  const std::wstring recordPath = elsewhere_.path() + L"\\record.json";
  RecordingInterpreterOnPath py(interpreters_.path(), recordPath);
  ASSERT_TRUE(py.copied());
  ScopedVariable noUserProxy(L"HTTPS_PROXY", L"");
  SetEnvironmentVariableW(L"HTTPS_PROXY", nullptr);

  const std::wstring program = packageFolder() + L"\\tarvik_agent.exe";
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             elsewhere_.path().c_str(), &startup, &info));
  CloseHandle(info.hThread);
  const HWND window = waitForAgentWindow(60s);
  ASSERT_NE(window, nullptr) << "no window";
  ASSERT_NE(window_testing::waitForFocusedChild(window, 10s), nullptr) << "the view never took the focus";

  // The keyboard walks the screen in its order: URL, token, secret, region, authorisation row,
  // then the checks, sync and worker buttons.
  postKey(window, VK_TAB);  // URL: its default text goes, the workspace's comes
  postKey(window, VK_END);
  for (int i = 0; i < 80; ++i) postKey(window, VK_BACK);
  postText(window, engine::base::utf8ToWide(workspace).text);
  postKey(window, VK_TAB);  // token
  postText(window, L"tv_agent_proxy");
  postKey(window, VK_TAB);  // secret
  postText(window, L"s3cret-derri\u00e8re-le-proxy-0123456789abcdef");
  postKey(window, VK_TAB);  // region
  postKey(window, VK_TAB);  // authorisation row
  postKey(window, VK_SPACE);
  postKey(window, VK_TAB);  // checks
  postKey(window, VK_TAB);  // sync
  postKey(window, VK_RETURN);

  auto registered = [&] {
    for (const auto& request : server.requests()) {
      if (request.value("method", "") == "POST" &&
          request.value("target", "").find("/api/agent/register") != std::string::npos &&
          request.value("body", "").find("\"deviceId\"") != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  const bool reached = waitFor(registered, 60s);
  EXPECT_TRUE(reached) << "the registration never reached the workspace";
  bool tunnelled = false, pacFetched = false;
  for (const auto& entry : proxy.log()) {
    tunnelled = tunnelled || (entry.value("event", "") == "connect" &&
                              entry.value("target", "") == std::string(kWorkspaceHost) + ":" + port);
    pacFetched = pacFetched || entry.value("event", "") == "pac";
  }
  EXPECT_TRUE(tunnelled) << "the registration did not go through the proxy";
  EXPECT_EQ(pacFetched, !manual) << "the PAC script is fetched when the settings name it, and only then";

  // The worker button, once the registration has ended and the buttons are back.
  Sleep(2000);
  postKey(window, VK_TAB);  // worker
  postKey(window, VK_RETURN);
  const bool ran = waitFor([&] { return std::filesystem::exists(recordPath); }, 60s);
  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForSingleObject(info.hProcess, 30000);
  CloseHandle(info.hProcess);
  ASSERT_TRUE(ran) << "the worker never ran";
  const nlohmann::json run = waitForWholeJson(recordPath, 10s);
  ASSERT_FALSE(run.is_discarded()) << "the worker's record never read whole";
  EXPECT_EQ(run["environment"].value("HTTPS_PROXY", "(absent)"), "http://" + proxy.address());
  EXPECT_EQ(run["environment"].value("NO_PROXY", "(absent)"), "localhost,127.0.0.1,::1");
  EXPECT_EQ(run["arguments"][2], workspace + "/api/agent/jobs/claim");
}

INSTANTIATE_TEST_SUITE_P(UsersSettings, BehindProxyTest,
                         ::testing::Values(ProxyCase{"ManualProxy", Settings::ManualProxy},
                                           ProxyCase{"PacScriptOnly", Settings::PacScriptOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_test
