// The packaged program end to end, as a user runs it: build/package/tarvik_agent/tarvik_agent.exe
// started from another folder, looked at on the screen, used through the system's input path,
// and closed with alt+F4. What the screen shows is compared with the same application library
// run on the headless embedder in the test (HeadlessReference), given the same input.
#pragma once

#include <embedder/tests/support/temporary_folder.h>
#include "headless_reference.h"
#include "host_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace host_test {

using window_testing::TemporaryFolder;

std::wstring packageFolder();

class PackagedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the packaged program, waits for its window and starts the reference at the window's
  // client size and scale.
  void start();
  // Waits for a capture of the window that matches the reference's last frame, the way a person
  // looks again until the screen has settled; false, with what differs, when none did in time.
  bool screenShowsTheReference(std::chrono::seconds limit, std::string& mismatch);
  void closeWithAltF4();

  EventRecordFile record_;
  TemporaryFolder elsewhere_;
  std::unique_ptr<HostProcess> program_;
  HWND window_ = nullptr;
  double scale_ = 1;
  std::unique_ptr<HeadlessReference> reference_;
};

}  // namespace host_test
