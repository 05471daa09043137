#include "system_font_preloader.h"

#include <algorithm>
#include <utility>

namespace engine::embedder {

SystemFontPreloader::SystemFontPreloader(Load load) : load_(std::move(load)) {}

SystemFontPreloader::~SystemFontPreloader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::deque<SystemFontPreloader::Entry>::iterator SystemFontPreloader::find(const SystemFontRequest& request) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.request == request; });
}

void SystemFontPreloader::preload(SystemFontRequest request) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || find(request) != entries_.end()) return;
    entries_.push_back({std::move(request), State::Queued, std::nullopt});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

std::optional<std::optional<SystemFontData>> SystemFontPreloader::take(const SystemFontRequest& request) {
  std::unique_lock lock(mutex_);
  // An entry that clear() drops while this waits is no longer found: the caller then loads.
  changed_.wait(lock, [&] {
    const auto entry = find(request);
    return entry == entries_.end() || entry->state != State::Reading;
  });
  const auto entry = find(request);
  if (entry == entries_.end()) return std::nullopt;
  const bool read = entry->state == State::Read;
  std::optional<SystemFontData> font = std::move(entry->font);
  entries_.erase(entry);
  if (!read) return std::nullopt;
  return font;
}

void SystemFontPreloader::clear() {
  {
    std::lock_guard lock(mutex_);
    // An entry being read stays, so that its load finds it when it ends and drops its answer.
    std::erase_if(entries_, [](const Entry& e) { return e.state != State::Reading; });
    ++generation_;
  }
  changed_.notify_all();
}

void SystemFontPreloader::run() {
  std::unique_lock lock(mutex_);
  const auto queued = [](const Entry& e) { return e.state == State::Queued; };
  while (true) {
    changed_.wait(lock, [&] { return stopping_ || std::any_of(entries_.begin(), entries_.end(), queued); });
    if (stopping_) return;
    const auto next = std::find_if(entries_.begin(), entries_.end(), queued);
    next->state = State::Reading;
    const SystemFontRequest request = next->request;
    const std::uint64_t generation = generation_;
    lock.unlock();
    std::optional<SystemFontData> font = load_(request);
    lock.lock();
    const auto entry = find(request);
    if (generation == generation_) {
      entry->font = std::move(font);
      entry->state = State::Read;
    } else {
      // Read from the fonts as they were before they changed: dropped, and freed outside the lock.
      entries_.erase(entry);
    }
    lock.unlock();
    changed_.notify_all();
    font.reset();
    lock.lock();
  }
}

}  // namespace engine::embedder
