// HeadlessLoop: an event loop bound to a headless embedder in the same process, the usual
// starting point of a test that runs tasks, timers or frames.
#pragma once

#include <headless/headless_embedder.h>
#include <runtime/event_loop.h>

namespace engine::headless {

struct HeadlessLoop {
  HeadlessEmbedder embedder;
  EventLoop loop;

  explicit HeadlessLoop(HeadlessOptions options = {}) : embedder(std::move(options)), loop(embedder.services()) {
    EngineAppCallbacks callbacks{};
    loop.fillCallbacks(callbacks);
    embedder.attach(callbacks);
  }
  ~HeadlessLoop() { embedder.shutdown(); }
};

}  // namespace engine::headless
