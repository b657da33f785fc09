#include <gtest/gtest.h>

#include "lib/controls/labelled_edits.h"
#include "lib/controls/row_order.h"
#include "lib/controls/select_panel.h"
#include "platform/vcl/enum_names.h"

namespace pxq::vcl {
namespace {

// Each row is a C++ enumerator: its spelling must be a published name of its type, and that
// name must read back as the enumerator's value. The last enumerator of a type is also the
// last published name, so no name is missing or left over.
#define PXQ_VALUE(v) \
  EnumCase { #v, EnumInfoOf(static_cast <decltype(v)*>(nullptr)), static_cast < int64_t>(v) }

struct EnumCase {
  const char* name;
  const TEnumInfo& info;
  int64_t value;
};

void ExpectRoundTrips(const EnumCase& c) {
  EXPECT_EQ(EnumValue(c.info, c.name), c.value) << c.info.Name << " " << c.name;
  ASSERT_LT(static_cast<size_t>(c.value), c.info.Values.size()) << c.name;
  EXPECT_EQ(c.info.Values[static_cast<size_t>(c.value)], c.name);
}

TEST(ControlEnums, ValueNamesAreTheCppNames) {
  const EnumCase cases[] = {
      PXQ_VALUE(lpAbove),      PXQ_VALUE(lpRight),       PXQ_VALUE(psTop),
      PXQ_VALUE(psBottom),     PXQ_VALUE(cd_None),       PXQ_VALUE(cd_CaseInsensitive),
      PXQ_VALUE(sp_Range),     PXQ_VALUE(sp_UserChoice), PXQ_VALUE(vt_String),
      PXQ_VALUE(vt_OtherMask), PXQ_VALUE(dt_NoneCare),   PXQ_VALUE(dt_YYYMMDD),
  };
  for (const EnumCase& c : cases) ExpectRoundTrips(c);
}

}  // namespace
}  // namespace pxq::vcl
