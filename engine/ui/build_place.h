// BuildPlace: where a component is being built, as its build function sees it.
//
// Through it a build reaches the data its ancestors provide (the theme, the default text
// style, the message host: see ambient.h) and the services of the running UI. Reading
// ambient data also subscribes: when the provider changes its value, this place is rebuilt.
#pragma once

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
    return static_cast<const T*>(findAmbient(typeid(T)));
  }
  template <class T>
  const T& require() {
    if (const T* value = find<T>()) return *value;
    throw std::logic_error(std::string("no ancestor provides ") + typeid(T).name());
  }
  virtual UiServices& services() const = 0;

 protected:
  ~BuildPlace() = default;
  virtual const void* findAmbient(const std::type_info& type) = 0;
};

}  // namespace engine::ui
