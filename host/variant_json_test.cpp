/*
 * Checks VariantToJson against one expected JSON text per variant kind. The cases include the
 * carry of a date a fraction of a second before midnight, an empty array with bounds 0..-1, and a
 * two-dimensional table.
 */
#include "host/variant_json.h"

#include <gtest/gtest.h>

#include "lib/util/dates.h"
#include "platform/automation/scripted_object.h"
#include "platform/os/codepage.h"

namespace pxq::host {
namespace {

TEST(VariantJson, EachKindHasItsDocumentedForm) {
  const double noon = util::EncodeDate(2024, 5, 1) + 0.5;
  const std::pair<Variant, const char*> cases[] = {
      {Variant(), "null"},
      {Variant::Null(), "null"},
      {Variant(42), "42"},
      {Variant(true), "true"},
      {Variant(2.5), "2.5"},
      {Variant(u"采购"), "\"采购\""},
      {Variant(os::Ansi("采购")), "\"采购\""},  // narrow: bytes of the ANSI code page
      {Variant::Date(noon), "\"2024-05-01 12:00:00\""},
      {Variant::Date(util::EncodeDate(2024, 5, 1) + 86399.6 / 86400), "\"2024-05-02 00:00:00\""},
      {Variant(VarArray::Of({Variant(1), Variant(u"a")}, 1)), "[1,\"a\"]"},
      {Variant(VarArray(0, -1)), "[]"},
      {Variant(AutoRef(ScriptedObject::Create("Srv"))), "{\"object\":\"Srv\"}"},
  };
  for (const auto& [value, json] : cases) {
    SCOPED_TRACE(value.Dump());
    EXPECT_EQ(VariantToJson(value).dump(), json);
  }
  // Rows 0..1 by columns 0..2. The cells left unset are empty variants and come out as null, row
  // by row.
  VarArray table(0, 1, 0, 2);
  table.At(0, 2) = Variant(u"x");
  table.At(1, 0) = Variant(7);
  EXPECT_EQ(VariantToJson(Variant(table)).dump(), "[[null,null,\"x\"],[7,null,null]]");
}

}  // namespace
}  // namespace pxq::host
