// Key: what lets a component keep its place, and its state, when its siblings change order.
//
// Siblings with keys are matched by key; siblings without are matched by position among the
// unkeyed ones. A key compares by value, so one made from the same text on the next build is
// the same key.
#pragma once

#include <string>
#include <string_view>

namespace engine::ui {

class Key {
 public:
  Key() = default;
  Key(std::string value) : value_(std::move(value)), set_(true) {}
  Key(const char* value) : value_(value), set_(true) {}
  // Numbers and texts never collide: a number key carries a prefix no text key starts with.
  static Key number(long long value) { return Key("\x01" + std::to_string(value)); }

  bool empty() const { return !set_; }
  std::string_view value() const { return value_; }
  friend bool operator==(const Key&, const Key&) = default;

 private:
  std::string value_;
  bool set_ = false;
};

}  // namespace engine::ui
