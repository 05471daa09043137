// SystemFontPreloader: system faces read on a thread of its own, ahead of the application's
// request for them.
//
// Reading a face through GDI takes the better part of a millisecond (more from a cold disk), and
// the first frame cannot be laid out before its faces are read. The application says which
// faces it is about to ask for as it builds its screen; they are read here meanwhile, while the
// loop goes on creating the view, and the request that follows takes what was read, waiting for
// it if it is still being read. A face nobody hinted is not read here at all.
//
// Answers are the same either way: the thread runs the very load the request would have run.
#pragma once

#include "gdi_font_loader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine::embedder {

struct SystemFontRequest {
  std::string family;  // UTF-8, as the application names it
  int weight = 400;
  bool italic = false;
  bool operator==(const SystemFontRequest&) const = default;
};

class SystemFontPreloader {
 public:
  using Load = std::function<std::optional<SystemFontData>(const SystemFontRequest&)>;

  // load runs on the preloader's thread; it must be safe to run beside the loop thread.
  explicit SystemFontPreloader(Load load);
  // Waits for a load under way; what was read and never taken is freed.
  ~SystemFontPreloader();
  SystemFontPreloader(const SystemFontPreloader&) = delete;
  SystemFontPreloader& operator=(const SystemFontPreloader&) = delete;

  // Queues the face to be read, unless it is queued or read already.
  void preload(SystemFontRequest request);
  // The preloaded answer for the request, waiting if it is being read; none when it was never
  // hinted, was taken already, or is still queued (it is then taken off the queue), in which
  // cases the caller loads it itself, beside whatever the thread is reading.
  std::optional<std::optional<SystemFontData>> take(const SystemFontRequest& request);
  // The system's fonts changed: what was read or queued is dropped, and a load under way is
  // dropped when it ends.
  void clear();

 private:
  enum class State { Queued, Reading, Read };
  struct Entry {
    SystemFontRequest request;
    State state = State::Queued;
    std::optional<SystemFontData> font;
  };

  void run();
  std::deque<Entry>::iterator find(const SystemFontRequest& request);

  Load load_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> entries_;  // in the order they were hinted, which is the order they are read
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // started by the first hint
};

}  // namespace engine::embedder
