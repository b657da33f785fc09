// The library's standard classes (forms, the standard controls, menus, image lists), which form
// descriptions can create by name.
#pragma once

namespace pxq::vcl {

// Registers them with the class registry once; FindClass calls it before every look-up.
void RegisterStandardClasses();

}  // namespace pxq::vcl
