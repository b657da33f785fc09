/*
 * Checks that the names used to stream the controls' enumerations match their C++ names and
 * convert back to the same values. The first and last enumerator of each type is tested, with
 * label position, panel side and the type-prefixed enumerations among them.
 */
#include <gtest/gtest.h>

#include "lib/controls/labelled_edits.h"
#include "lib/controls/row_order.h"
#include "lib/controls/select_panel.h"
#include "platform/vcl/enum_names.h"
#include "platform/vcl/enum_names_testing.h"

namespace pxq::controls {
namespace {

// One row per C++ enumerator, the first and the last of each type.
using vcl::enum_testing::EnumCase;
using vcl::enum_testing::ExpectRoundTrips;

TEST(ControlEnums, ValueNamesAreTheCppNames) {
  const EnumCase cases[] = {
      PXQ_ENUM_CASE(lpAbove),      PXQ_ENUM_CASE(lpRight),       PXQ_ENUM_CASE(psTop),
      PXQ_ENUM_CASE(psBottom),     PXQ_ENUM_CASE(cd_None),       PXQ_ENUM_CASE(cd_CaseInsensitive),
      PXQ_ENUM_CASE(sp_Range),     PXQ_ENUM_CASE(sp_UserChoice), PXQ_ENUM_CASE(vt_String),
      PXQ_ENUM_CASE(vt_OtherMask), PXQ_ENUM_CASE(dt_NoneCare),   PXQ_ENUM_CASE(dt_YYYMMDD),
  };
  // Each case is checked in both directions, value to name and name to value.
  for (const EnumCase& c : cases) ExpectRoundTrips(c);
}

}  // namespace
}  // namespace pxq::controls
