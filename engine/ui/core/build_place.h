// BuildPlace: where a component is being built, as its build function sees it.
//
// Through it a build reaches the data its ancestors provide (the theme, the default text
// style, the message host: see ambient.h) and the services of the running UI. Reading
// ambient data also subscribes: when the provider changes its value, this place is rebuilt.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine::ui {

class UiServices;

class BuildPlace {
 public:
  // The nearest ancestor's value of type T, or null when no ancestor provides one.
  template <class T>
  const T* find() {
    return static_cast<const T*>(findAmbient(typeid(T), typeHash<T>()));
  }
  template <class T>
  const T& require() {
    if (const T* value = find<T>()) return *value;
    throw std::logic_error(std::string("no ancestor provides ") + typeid(T).name());
  }
  virtual UiServices& services() const = 0;

  // A type's hash, worked out once: comparing type_info objects of different types compares
  // their names character by character, which a lookup past every ancestor would do each time.
  template <class T>
  static std::size_t typeHash() {
    static const std::size_t hash = typeid(T).hash_code();
    return hash;
  }

 protected:
  ~BuildPlace() = default;
  virtual const void* findAmbient(const std::type_info& type, std::size_t typeHash) = 0;
};

}  // namespace engine::ui
