// Timers of the event loop, ordered by deadline and then by the order they were added, so that
// two timers due at the same moment fire in the order they were set.
#pragma once

#include <runtime/clock.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace engine {

class TimerQueue {
 public:
  using Id = std::uint64_t;

  Id add(TimePoint deadline, std::function<void()> callback);
  void cancel(Id id) noexcept;
  std::optional<TimePoint> nextDeadline() const;
  // Removes and returns the earliest timer due at or before now, if any.
  std::optional<std::function<void()>> takeDue(TimePoint now);
  std::size_t size() const noexcept { return timers_.size(); }

 private:
  using Key = std::pair<TimePoint, Id>;
  std::map<Key, std::function<void()>> timers_;
  std::map<Id, TimePoint> deadlines_;
  Id nextId_ = 1;
};

}  // namespace engine
