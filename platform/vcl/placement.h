// Creating a control in code in one call: owned by `owner` (which frees it), shown on `parent`,
// named and placed. Tests, demos and forms built without a description use it instead of
// repeating the four steps.
#pragma once

#include <string>

#include "platform/vcl/control.h"

namespace pxq::vcl {

// The control keeps its class's default size.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, const std::string& name) {
  auto* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}

template <class T>
T* Place(TComponent* owner, TWinControl* parent, const std::string& name, int left, int top,
         int width, int height) {
  T* control = Place<T>(owner, parent, name);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace pxq::vcl
