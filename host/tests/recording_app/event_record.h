// EventRecord: where the recording application writes what it received and saw, one line per
// event, so that a test in another process (or the same one) can read it back.
//
// The file is named by the environment variable HOST_TEST_RECORD; with it unset nothing is
// written. Lines:
//   argument <hex of the UTF-8 bytes>   one per entry argument, in order ("argument -" for an empty one)
//   frame <width> <height> <scale x 1000> visible=<0|1>   the host window's visibility as it was drawn
//   focus <0|1>
//   fonts-changed
//   shutdown window=<0|1> quit=<0|1>   whether the host window and a posted quit existed then
#pragma once

#include <string>

namespace recording_app {

// The line that records one entry argument.
std::string argumentLine(const std::string& argument);

class EventRecord {
 public:
  EventRecord();
  void write(const std::string& line) const;

 private:
  std::wstring path_;
};

}  // namespace recording_app
