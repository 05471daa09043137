/*
 * Keeps two maps in step: one sorted by deadline and id, to find what is due, and one from id to
 * deadline, so that cancel can rebuild the sort key from an id alone. Callbacks are handed to the
 * caller after removal, not run here.
 */
#include <runtime/timer_queue.h>

namespace engine {

TimerQueue::Id TimerQueue::add(TimePoint deadline, std::function<void()> callback) {
  Id id = nextId_++;
  timers_.emplace(Key{deadline, id}, std::move(callback));
  deadlines_.emplace(id, deadline);
  return id;
}

void TimerQueue::cancel(Id id) noexcept {
  auto it = deadlines_.find(id);
  // A timer already taken or cancelled ends here, so an owner may cancel without knowing whether
  // it fired.
  if (it == deadlines_.end()) return;
  timers_.erase(Key{it->second, id});
  deadlines_.erase(it);
}

std::optional<TimePoint> TimerQueue::nextDeadline() const {
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first.first;
}

std::optional<std::function<void()>> TimerQueue::takeDue(TimePoint now) {
  if (timers_.empty() || timers_.begin()->first.first > now) return std::nullopt;
  auto node = timers_.extract(timers_.begin());
  deadlines_.erase(node.key().second);
  return std::move(node.mapped());
}

}  // namespace engine
