/*
 * Tests the condition package by building well-formed packages from helpers, reading them with
 * TConditionPackage::Read, and altering one element at a time with With to check that each
 * malformed shape raises TPackageError carrying the exact element path. Env and Package build the
 * raw variant arrays, and With walks an index path into a copy and replaces what it finds there.
 * Other tests cover a writer filling a package by name, schedule and rule errors surfaced through
 * ScheduleOf, and what Find and Element return out of bounds.
 */
#include "lib/package/package.h"

#include <gtest/gtest.h>

#include "lib/package/schedule.h"

namespace pxq::package {
namespace {

// Entries 9 and 10 are set only when n reaches them, so Env(8) is one short of kMinEnvCount and
// Env(15) one past kMaxEnvCount for the malformed cases; the user code is stored wide so that Text
// has something to narrow.
VarArray Env(int n) {
  VarArray env(1, n);
  env[enProgram] = "PXQR07";
  env[enEnvCount] = n;
  env[enOptionCount] = 2;
  env[enCompany] = "DEMO";
  env[enUser] = Wide("U01");
  if (n >= enJobKind) env[enJobKind] = "r";
  if (n >= enGenMode) env[enGenMode] = 2;
  return env;
}

// The defaults give all five parts 0..4; with periodic false only parts 0..2 are built, which is
// the non-periodic shape.
Variant Package(int envCount = 14, bool periodic = true) {
  VarArray texts(1, 2), info(1, 2);
  texts[1] = VarArrayOf({"交货日", "sp06"});
  texts[2] = VarArrayOf({"厂商", "sp01"});
  info[1] = VarArrayOf({"4", "20240101", "20240131"});
  info[2] = "A01";
  std::vector<Variant> p = {Variant(Env(envCount)), Variant(std::move(texts)),
                            Variant(std::move(info))};
  if (periodic) {
    // Test 216 expects this to read as daily, every 2 days, at 06:05; the range is a start date
    // followed by an end kind of 0.
    p.push_back(VarArrayOf({"Y", "06:05", VarArrayOf({0, "2"}), VarArrayOf({"20240501", 0})}));
    // The rule text is split into adjacent literals because a hex escape takes every hex digit
    // that follows, so "\x031" or "\x03D" written together would each become a single different
    // character.
    p.push_back(VarArrayOf({1,
                            "0\x03sp06\x03Y\x03-1\x03"
                            "1\x03"
                            "1\x03"
                            "0\x03N\x03"
                            "0\x03"
                            "0\x03"
                            "0\x03"
                            "0\x03"
                            "D\x03"
                            "1"}));
  }
  return VarArrayOf(p);
}

// Sets element `path` (indexes from the package down) of a copy of the package.
Variant With(Variant p, std::vector<int> path, Variant value) {
  Variant* v = &p;
  // Each index descends one array level of the copy; an empty path replaces the whole package, as
  // the four-part case below does.
  for (int i : path) v = &v->Array()[i];
  *v = std::move(value);
  return p;
}

TEST(ConditionPackage, NamedAccessToAPackageItDidNotWrite) {
  const TConditionPackage p = TConditionPackage::Read(Package());
  EXPECT_EQ(p.Text(enProgram), "PXQR07");
  EXPECT_EQ(p.Text(enUser), "U01");  // wide in the package
  // Env(14) never sets entry 14, so even a package that has the entry reads it as an empty text.
  EXPECT_EQ(p.Text(enLayoutSuffix), "");
  EXPECT_EQ(p.GenMode(), gmAtTime);
  EXPECT_EQ(p.OptionCount(), 2);
  EXPECT_EQ(p.IndexOf("sp01"), 2);
  EXPECT_EQ(p.ValueOf("sp01"), Variant("A01"));
  EXPECT_EQ(p.CaptionOf("sp06"), "交货日");
  EXPECT_FALSE(p.IndexOf("sp99"));
  EXPECT_TRUE(p.ValueOf("sp99").IsBlank());
  const TSchedule s = ScheduleOf(p);
  EXPECT_EQ(s.Cycle, cyDaily);
  EXPECT_EQ(s.Every, 2);
  EXPECT_EQ(s.Hour * 60 + s.Minute, 6 * 60 + 5);
  // Reading and writing back gives a variant equal to a freshly built package, so Read neither
  // drops nor reshapes any part.
  EXPECT_EQ(p.ToVariant(), Package());
  // A package of nine entries reads its later entries as blank.
  const TConditionPackage small = TConditionPackage::Read(Package(9, false));
  EXPECT_TRUE(small.Entry(enGenTime).IsBlank());
  // Entry 10 is beyond nine entries, so GenMode falls back to gmQueue.
  EXPECT_EQ(small.GenMode(), gmQueue);
  EXPECT_FALSE(small.Periodic());
  EXPECT_THROW(ScheduleOf(small), TPackageError);
}

TEST(ConditionPackage, AWriterFillsItByName) {
  // Twelve entries and one option: SetEntry(13) and OptionValue(2) below lie outside these sizes
  // and must throw.
  TConditionPackage p(12, 1);
  p.SetEntry(enProgram, Variant("PXQR07"));
  p.SetOptionText(1, "日期", "edDate");
  p.OptionValue(1) = Variant("20240501");
  EXPECT_EQ(p.ValueOf("edDate"), Variant("20240501"));
  EXPECT_THROW(p.SetEntry(13, Variant(1)), TPackageError);
  EXPECT_THROW(p.OptionValue(2), TPackageError);
  // Whole parts are taken only in the shape a reader accepts.
  EXPECT_THROW(p.SetEnvironment(Variant(Env(8))), TPackageError);
  EXPECT_THROW(p.SetOptionTexts(VarArrayOf({1})), TPackageError);
  p.SetEnvironment(Variant(Env(9)));
  // Bounds 1..0 are an empty option list, which is accepted; OptionCount is the high bound, 0.
  p.SetOptionTexts(Variant(VarArray(1, 0)));
  EXPECT_EQ(p.EnvCount(), 9);
  EXPECT_EQ(p.OptionCount(), 0);
  EXPECT_EQ(Narrow(Wide("abc")), "abc");
  EXPECT_TRUE(Wide("abc").IsWide());
}

TEST(ConditionPackage, AMalformedPackageIsNamedByItsPath) {
  struct Case {
    Variant package;
    std::string path;
  };
  // Each case pairs a package with the path its error must name; for example With(Package(), {0,
  // enGenMode}, "x") puts a text at element 10 of the environment and expects "package[0][10]".
  // The case with four parts has a schedule but no rules, so it matches neither accepted shape and
  // is reported at "package".
  const Case cases[] = {
      {Variant("x"), "package"},
      {VarArrayOf({1, 2}), "package"},
      {With(Package(), {},
            VarArrayOf({Package().Array()[0], Package().Array()[1], Package().Array()[2],
                        Package().Array()[3]})),
       "package"},
      {With(Package(), {0}, VarArrayOf({1, 2})), "package[0]"},
      {With(Package(), {0}, Variant(Env(8))), "package[0]"},
      {With(Package(), {0}, Variant(Env(15))), "package[0]"},
      {With(Package(), {0, enGenMode}, Variant("x")), "package[0][10]"},
      {With(Package(), {0, enGenMode}, Variant(3)), "package[0][10]"},
      {With(Package(), {0, enOptionCount}, Variant(1.5)), "package[0][3]"},
      {With(Package(), {0, enProgram}, VarArrayOf({1})), "package[0][1]"},
      {With(Package(), {0, enRecipients}, VarArrayOf({1})), "package[0][12]"},
      {With(Package(), {1, 2}, VarArrayOf({"a", "b", "c"})), "package[1][2]"},
      {With(Package(), {1, 2, 1}, Variant(7)), "package[1][2][1]"},
      {With(Package(), {2}, Variant(VarArray(0, 3))), "package[2]"},
  };
  // Only TPackageError is caught, so a crash or any other exception fails the test, and a package
  // that is accepted is reported with its dump.
  for (const Case& c : cases) {
    try {
      TConditionPackage::Read(c.package);
      ADD_FAILURE() << "accepted " << c.package.Dump();
    } catch (const TPackageError& e) {
      EXPECT_EQ(e.Path, c.path) << e.what();
    }
  }
  // The earlier edition's notification choice is a number.
  EXPECT_EQ(
      TConditionPackage::Read(With(Package(), {0, enRecipients}, Variant(3))).Number(enRecipients),
      3);
}

TEST(ConditionPackage, AMalformedScheduleOrRuleIsNamedByItsPath) {
  // Replaces the whole schedule and keeps the valid rules, so the error can only come from the
  // schedule element being varied.
  const auto schedule = [](Variant time, Variant pattern, Variant range) {
    return With(Package(), {3}, VarArrayOf({"Y", time, pattern, range}));
  };
  const Variant daily = VarArrayOf({0, "1"}), range = VarArrayOf({"20240501", 0});
  struct Case {
    Variant package;
    std::string path;
  };
  // An error may come from Read or from ScheduleOf. Rule texts carry a suffix after the path: the
  // rule cut short after three fields, and the complete one whose last field is 3 where the valid
  // rule has 1, are both reported as "package[4][1] value index".
  const Case cases[] = {
      {With(Package(), {3, 0}, Variant("N")), "package[3][0]"},
      {schedule("24:00", daily, range), "package[3][1]"},
      {schedule("6:05", daily, range), "package[3][1]"},
      {schedule("06:05", VarArrayOf({4, "1"}), range), "package[3][2][0]"},
      {schedule("06:05", VarArrayOf({0, "0"}), range), "package[3][2][1]"},
      {schedule("06:05", VarArrayOf({0, "1x"}), range), "package[3][2][1]"},
      {schedule("06:05", VarArrayOf({1, VarArrayOf({"1", 7})}), range), "package[3][2][1][1]"},
      {schedule("06:05", VarArrayOf({2, VarArrayOf({0, "1", "32"})}), range),
       "package[3][2][1][2]"},
      {schedule("06:05", VarArrayOf({2, VarArrayOf({1, "1", 5, 0})}), range),
       "package[3][2][1][2]"},
      {schedule("06:05", VarArrayOf({2, VarArrayOf({1, "1", 4})}), range), "package[3][2][1]"},
      {schedule("06:05", VarArrayOf({3, 0.0}), range), "package[3][2][1]"},
      {schedule("06:05", VarArrayOf({3, "x"}), range), "package[3][2][1]"},
      {schedule("06:05", daily, VarArrayOf({"2024/05/01", 0})), "package[3][3][0]"},
      {schedule("06:05", daily, VarArrayOf({"20240501", 1})), "package[3][3][2]"},
      {schedule("06:05", daily, VarArrayOf({"20240501", 1, "0"})), "package[3][3][2]"},
      {schedule("06:05", daily, VarArrayOf({"20240501", 2, "20240231"})), "package[3][3][2]"},
      {With(Package(), {4, 0}, Variant(2)), "package[4]"},
      {With(Package(), {4, 1}, Variant(1)), "package[4][1]"},
      {With(Package(), {4, 1}, Variant("0\x03sp06\x03N")), "package[4][1] value index"},
      {With(Package(), {4, 1},
            Variant("0\x03sp06\x03N\x03"
                    "0\x03"
                    "0\x03"
                    "0\x03"
                    "0\x03N\x03"
                    "0\x03"
                    "0\x03"
                    "0\x03"
                    "0\x03"
                    "D\x03"
                    "3")),
       "package[4][1] value index"},
      {With(Package(), {4, 1}, Variant("7\x03sp06")), "package[4][1]"},
  };
  for (const Case& c : cases) {
    try {
      // Both calls sit inside the try, so a case passes whether Read or ScheduleOf rejects it.
      ScheduleOf(TConditionPackage::Read(c.package));
      ADD_FAILURE() << "accepted " << c.package.Dump();
    } catch (const TPackageError& e) {
      EXPECT_EQ(e.Path, c.path) << e.what();
    }
  }
}

TEST(ConditionPackage, SafeElementAccess) {
  // Element(a, 1) giving "x" shows this array is indexed from 0.
  const Variant a = VarArrayOf({1, "x"});
  EXPECT_EQ(Element(a, 1), Variant("x"));
  EXPECT_TRUE(Element(a, 2).IsBlank());
  EXPECT_EQ(Find(a, -1), nullptr);
  EXPECT_EQ(Find(Variant("x"), 0), nullptr);
  // Bounds 0..1 by 0..1 make a two-dimensional array, which Find does not index even at a valid
  // position.
  EXPECT_EQ(Find(Variant(VarArray(0, 1, 0, 1)), 0), nullptr);  // two dimensions
}

}  // namespace
}  // namespace pxq::package
