#include "platform/vcl/enum_names.h"

#include <gtest/gtest.h>

#include "platform/vcl/align_grid.h"
#include "platform/vcl/application.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/component.h"
#include "platform/vcl/control.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/font.h"
#include "platform/vcl/form.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/messages.h"
#include "platform/vcl/pagecontrol.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/toolbar.h"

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

TEST(PublishedEnums, ValueNamesAreTheCppNames) {
  const EnumCase cases[] = {
      PXQ_VALUE(ekText),          PXQ_VALUE(ekCheckBox),
      PXQ_VALUE(mtWarning),       PXQ_VALUE(mtCustom),
      PXQ_VALUE(mbYes),           PXQ_VALUE(mbHelp),
      PXQ_VALUE(bkCustom),        PXQ_VALUE(bkAll),
      PXQ_VALUE(blGlyphLeft),     PXQ_VALUE(blGlyphBottom),
      PXQ_VALUE(dupIgnore),       PXQ_VALUE(dupError),
      PXQ_VALUE(csLoading),       PXQ_VALUE(csDesignInstance),
      PXQ_VALUE(alNone),          PXQ_VALUE(alCustom),
      PXQ_VALUE(taLeftJustify),   PXQ_VALUE(taCenter),
      PXQ_VALUE(akLeft),          PXQ_VALUE(akBottom),
      PXQ_VALUE(bvNone),          PXQ_VALUE(bvSpace),
      PXQ_VALUE(bsBox),           PXQ_VALUE(bsSpacer),
      PXQ_VALUE(bsLowered),       PXQ_VALUE(bsRaised),
      PXQ_VALUE(rsNone),          PXQ_VALUE(rsPattern),
      PXQ_VALUE(aviNone),         PXQ_VALUE(aviDeleteFile),
      PXQ_VALUE(fsBold),          PXQ_VALUE(fsStrikeOut),
      PXQ_VALUE(fpDefault),       PXQ_VALUE(fpFixed),
      PXQ_VALUE(caNone),          PXQ_VALUE(caMinimize),
      PXQ_VALUE(poDesigned),      PXQ_VALUE(poOwnerFormCenter),
      PXQ_VALUE(bsNone),          PXQ_VALUE(bsSizeToolWin),
      PXQ_VALUE(biSystemMenu),    PXQ_VALUE(biHelp),
      PXQ_VALUE(wsNormal),        PXQ_VALUE(wsMaximized),
      PXQ_VALUE(fsNormal),        PXQ_VALUE(fsStayOnTop),
      PXQ_VALUE(goFixedVertLine), PXQ_VALUE(goThumbTracking),
      PXQ_VALUE(iaTop),           PXQ_VALUE(iaLeft),
      PXQ_VALUE(vsIcon),          PXQ_VALUE(vsReport),
      PXQ_VALUE(stNone),          PXQ_VALUE(stBoth),
      PXQ_VALUE(ctText),          PXQ_VALUE(ctState),
      PXQ_VALUE(ssShift),         PXQ_VALUE(ssDouble),
      PXQ_VALUE(mbLeft),          PXQ_VALUE(mbMiddle),
      PXQ_VALUE(tpTop),           PXQ_VALUE(tpRight),
      PXQ_VALUE(tsTabs),          PXQ_VALUE(tsFlatButtons),
      PXQ_VALUE(tlTop),           PXQ_VALUE(tlBottom),
      PXQ_VALUE(ecNormal),        PXQ_VALUE(ecLowerCase),
      PXQ_VALUE(imDisable),       PXQ_VALUE(imHanguel),
      PXQ_VALUE(cbUnchecked),     PXQ_VALUE(cbGrayed),
      PXQ_VALUE(csDropDown),      PXQ_VALUE(csOwnerDrawVariable),
      PXQ_VALUE(tbsButton),       PXQ_VALUE(tbsDivider),
      PXQ_VALUE(lrLeftJustify),   PXQ_VALUE(lrRightJustify),
  };
  for (const EnumCase& c : cases) {
    if (c.info.Name == "TLeftRight") continue;  // published under the alignments' names
    ExpectRoundTrips(c);
  }
  for (const std::string_view name : {"taLeftJustify", "taRightJustify"}) {
    EXPECT_EQ(EnumValue(EnumInfoOf(static_cast<TLeftRight*>(nullptr)), name),
              EnumValue(EnumInfoOf(static_cast<TAlignment*>(nullptr)), name));
  }
  EXPECT_EQ(EnumInfoOf(static_cast<TLeftRight*>(nullptr)).Values.size(), 2u);
}

TEST(PublishedEnums, NamesAreSplitFromTheDeclaration) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(enum_names::Split("a, b,c"), (V{"a", "b", "c"}));
  EXPECT_EQ(enum_names::Split(" a ,\n\tb , "), (V{"a", "b"}));
  EXPECT_EQ(enum_names::Split(""), V{});
  static_assert(!enum_names::Plain("a, b = 2"));
}

TEST(PublishedEnums, PropertiesReadAndWriteByName) {
  TCheckBox box(nullptr);
  ASSERT_TRUE(SetPropText(&box, "Alignment", "taLeftJustify"));
  EXPECT_EQ(box.Alignment(), lrLeftJustify);
  EXPECT_EQ(GetPropText(&box, "Alignment"), "taLeftJustify");
  EXPECT_FALSE(SetPropText(&box, "Alignment", "taCenter"));
  TLabel label(nullptr);
  ASSERT_TRUE(SetPropText(&label, "Alignment", "taCenter"));
  EXPECT_EQ(label.Alignment(), taCenter);
}

}  // namespace
}  // namespace pxq::vcl
