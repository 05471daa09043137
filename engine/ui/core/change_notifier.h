// ChangeNotifier: listeners told that an object changed, for controllers that outlive the
// components showing them. Listeners are removed by the id they were added under; a listener
// removed while notification runs is not called afterwards.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

class ChangeNotifier {
 public:
  using ListenerId = std::uint64_t;

  ChangeNotifier() = default;
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  ListenerId addListener(std::function<void()> listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void removeListener(ListenerId id) {
    for (auto& entry : listeners_) {
      if (entry.first == id) entry.second = nullptr;
    }
    if (notifying_ == 0) std::erase_if(listeners_, [](const auto& e) { return !e.second; });
  }

 protected:
  ~ChangeNotifier() = default;
  void notifyListeners() {
    ++notifying_;
    // By index: a listener may add another, which must not invalidate the walk.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
      if (listeners_[i].second) {
        auto listener = listeners_[i].second;
        listener();
      }
    }
    if (--notifying_ == 0) std::erase_if(listeners_, [](const auto& e) { return !e.second; });
  }

 private:
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId lastId_ = 0;
  int notifying_ = 0;
};

}  // namespace engine::ui
