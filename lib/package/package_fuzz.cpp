// Fuzz target of the condition package reader: the input is a MessagePack value as the wire
// carries it; reading it as a package, its schedule and its run plan may raise TPackageError
// and nothing else, and must not crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "appserver/wire/codec.h"
#include "lib/package/run_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pxq::Variant v;
  try {
    v = pxq::appserver::wire::DecodeVariant(
        std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  try {
    const auto package = pxq::package::TConditionPackage::Read(v);
    package.IndexOf("sp01");
    if (!package.Periodic()) return 0;
    const pxq::package::TRunPlan plan(pxq::package::ScheduleOf(package), 45413L * 86400);
    for (pxq::package::TMoment m : plan.Runs(3))
      pxq::package::MovedOptionInfo(package.OptionInfo(), package.Schedule(), package.Rules(),
                                    pxq::package::DateOf(m));
  } catch (const pxq::package::TPackageError&) {
  }
  return 0;
}
