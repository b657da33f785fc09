#include "lib/report/server_controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace pxq::report {
namespace {

// The vtable slot of a virtual member function in the Itanium C++ ABI (used by g++ and clang on
// Linux): its member pointer holds 1 + the slot's byte offset in the vtable.
template <typename Pmf>
std::ptrdiff_t Slot(Pmf pmf) {
  struct {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } raw;
  static_assert(sizeof(raw) == sizeof(pmf));
  std::memcpy(&raw, &pmf, sizeof raw);
  return static_cast<std::ptrdiff_t>(raw.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Callers built against an earlier copy of the declaration find each operation in its slot:
// the message operation second, the run operation third.
TEST(ServerController, OperationsKeepTheirSlots) {
  using C = TSvrController;
  EXPECT_EQ(Slot(&C::GetVersion), 0);
  EXPECT_EQ(Slot(&C::GetMessageText), 1);
  EXPECT_EQ(Slot(&C::Run), 2);
}

// A controller deleted through the interface runs the library's destructor; the table has no
// data members, so the object is only its table pointer.
TEST(ServerController, DeletedThroughTheInterface) {
  static bool destroyed = false;
  struct Probe : TSvrController {
    std::u16string GetVersion() override { return {}; }
    void GetMessageText(std::u16string& Text) override { Text.clear(); }
    void Run(const Variant&) override {}
    ~Probe() override { destroyed = true; }
  };
  static_assert(sizeof(TSvrController) == sizeof(void*));
  TSvrController* c = new Probe;
  delete c;
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace pxq::report
