/*
 * Tests the published names of enumerations. A table holds the first and last C++ enumerator of
 * each published type, and each row is checked to read back by its own spelling. TLeftRight is
 * checked apart from the table, because it publishes the alignment names. Direct cases cover
 * splitting of the stringified enumerator list and the static check against explicit values.
 * Property text is set and read back on a check box and a label through SetPropText and
 * GetPropText, the same path a description takes.
 */
#include "platform/vcl/enum_names.h"

#include <gtest/gtest.h>

#include "platform/vcl/align_grid.h"
#include "platform/vcl/application.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/component.h"
#include "platform/vcl/control.h"
#include "platform/vcl/enum_names_testing.h"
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

// One row per C++ enumerator, the first and the last of each type.
using enum_testing::EnumCase;
using enum_testing::ExpectRoundTrips;

// Checking the first and last enumerators of a type covers both ends of its 0-based range, so a
// name list that is too short or shifted by one fails here.
TEST(PublishedEnums, ValueNamesAreTheCppNames) {
  const EnumCase cases[] = {
      PXQ_ENUM_CASE(ekText),          PXQ_ENUM_CASE(ekCheckBox),
      PXQ_ENUM_CASE(mtWarning),       PXQ_ENUM_CASE(mtCustom),
      PXQ_ENUM_CASE(mbYes),           PXQ_ENUM_CASE(mbHelp),
      PXQ_ENUM_CASE(bkCustom),        PXQ_ENUM_CASE(bkAll),
      PXQ_ENUM_CASE(blGlyphLeft),     PXQ_ENUM_CASE(blGlyphBottom),
      PXQ_ENUM_CASE(dupIgnore),       PXQ_ENUM_CASE(dupError),
      PXQ_ENUM_CASE(csLoading),       PXQ_ENUM_CASE(csDesignInstance),
      PXQ_ENUM_CASE(alNone),          PXQ_ENUM_CASE(alCustom),
      PXQ_ENUM_CASE(taLeftJustify),   PXQ_ENUM_CASE(taCenter),
      PXQ_ENUM_CASE(akLeft),          PXQ_ENUM_CASE(akBottom),
      PXQ_ENUM_CASE(bvNone),          PXQ_ENUM_CASE(bvSpace),
      PXQ_ENUM_CASE(bsBox),           PXQ_ENUM_CASE(bsSpacer),
      PXQ_ENUM_CASE(bsLowered),       PXQ_ENUM_CASE(bsRaised),
      PXQ_ENUM_CASE(rsNone),          PXQ_ENUM_CASE(rsPattern),
      PXQ_ENUM_CASE(aviNone),         PXQ_ENUM_CASE(aviDeleteFile),
      PXQ_ENUM_CASE(fsBold),          PXQ_ENUM_CASE(fsStrikeOut),
      PXQ_ENUM_CASE(fpDefault),       PXQ_ENUM_CASE(fpFixed),
      PXQ_ENUM_CASE(caNone),          PXQ_ENUM_CASE(caMinimize),
      PXQ_ENUM_CASE(poDesigned),      PXQ_ENUM_CASE(poOwnerFormCenter),
      PXQ_ENUM_CASE(bsNone),          PXQ_ENUM_CASE(bsSizeToolWin),
      PXQ_ENUM_CASE(biSystemMenu),    PXQ_ENUM_CASE(biHelp),
      PXQ_ENUM_CASE(wsNormal),        PXQ_ENUM_CASE(wsMaximized),
      PXQ_ENUM_CASE(fsNormal),        PXQ_ENUM_CASE(fsStayOnTop),
      PXQ_ENUM_CASE(goFixedVertLine), PXQ_ENUM_CASE(goThumbTracking),
      PXQ_ENUM_CASE(iaTop),           PXQ_ENUM_CASE(iaLeft),
      PXQ_ENUM_CASE(vsIcon),          PXQ_ENUM_CASE(vsReport),
      PXQ_ENUM_CASE(stNone),          PXQ_ENUM_CASE(stBoth),
      PXQ_ENUM_CASE(ctText),          PXQ_ENUM_CASE(ctState),
      PXQ_ENUM_CASE(ssShift),         PXQ_ENUM_CASE(ssDouble),
      PXQ_ENUM_CASE(mbLeft),          PXQ_ENUM_CASE(mbMiddle),
      PXQ_ENUM_CASE(tpTop),           PXQ_ENUM_CASE(tpRight),
      PXQ_ENUM_CASE(tsTabs),          PXQ_ENUM_CASE(tsFlatButtons),
      PXQ_ENUM_CASE(tlTop),           PXQ_ENUM_CASE(tlBottom),
      PXQ_ENUM_CASE(ecNormal),        PXQ_ENUM_CASE(ecLowerCase),
      PXQ_ENUM_CASE(imDisable),       PXQ_ENUM_CASE(imHanguel),
      PXQ_ENUM_CASE(cbUnchecked),     PXQ_ENUM_CASE(cbGrayed),
      PXQ_ENUM_CASE(csDropDown),      PXQ_ENUM_CASE(csOwnerDrawVariable),
      PXQ_ENUM_CASE(tbsButton),       PXQ_ENUM_CASE(tbsDivider),
      PXQ_ENUM_CASE(lrLeftJustify),   PXQ_ENUM_CASE(lrRightJustify),
  };
  for (const EnumCase& c : cases) {
    // TLeftRight's published names are "taLeftJustify" and "taRightJustify", not the spellings of
    // its own enumerators, so the round trip by spelling would fail for it.
    if (c.info.Name == "TLeftRight") continue;  // published under the alignments' names
    ExpectRoundTrips(c);
  }
  // Each shared name must give the same number in TLeftRight and TAlignment; for example,
  // "taRightJustify" gives 1 in both.
  for (const std::string_view name : {"taLeftJustify", "taRightJustify"}) {
    EXPECT_EQ(EnumValue(EnumInfoOf(static_cast<TLeftRight*>(nullptr)), name),
              EnumValue(EnumInfoOf(static_cast<TAlignment*>(nullptr)), name));
  }
  // There are exactly two names, so "taCenter", the third TAlignment name, is not a TLeftRight
  // value.
  EXPECT_EQ(EnumInfoOf(static_cast<TLeftRight*>(nullptr)).Values.size(), 2u);
}

TEST(PublishedEnums, NamesAreSplitFromTheDeclaration) {
  using V = std::vector<std::string_view>;
  // Spaces around names are trimmed, and a missing space after a comma makes no difference.
  EXPECT_EQ(enum_names::Split("a, b,c"), (V{"a", "b", "c"}));
  // Tabs and newlines count as blanks, and the empty piece after the trailing comma is dropped.
  EXPECT_EQ(enum_names::Split(" a ,\n\tb , "), (V{"a", "b"}));
  EXPECT_EQ(enum_names::Split(""), V{});
  // Any '=' in the list makes Plain false, and that is what fails PXQ_ENUM's static_assert.
  static_assert(!enum_names::Plain("a, b = 2"));
}

TEST(PublishedEnums, PropertiesReadAndWriteByName) {
  TCheckBox box(nullptr);
  // The check box's Alignment takes TAlignment's name text but stores the TLeftRight value with
  // the same number.
  ASSERT_TRUE(SetPropText(&box, "Alignment", "taLeftJustify"));
  EXPECT_EQ(box.Alignment(), lrLeftJustify);
  EXPECT_EQ(GetPropText(&box, "Alignment"), "taLeftJustify");
  // "taCenter" is a TAlignment name that is not among TLeftRight's two names, so the write is
  // refused.
  EXPECT_FALSE(SetPropText(&box, "Alignment", "taCenter"));
  TLabel label(nullptr);
  // TLabel takes the full TAlignment set, so the value refused for the check box is accepted here.
  ASSERT_TRUE(SetPropText(&label, "Alignment", "taCenter"));
  EXPECT_EQ(label.Alignment(), taCenter);
}

}  // namespace
}  // namespace pxq::vcl
