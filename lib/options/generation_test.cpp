/*
 * Tests the helpers of generation.h on built Variant arrays: rights answers with varied right
 * letters, the entries of queue, at-time, periodic and hourly jobs, the fall back to the queue on
 * an unreadable date or time, and the escaped default recipient list. Answer leaves element 0
 * empty so that the data sits at indexes 1 to 5. Environment presets entry 9 to "R". The
 * generation tests change one input a few fields at a time, so each step depends on the ones
 * before it.
 */
#include "lib/options/generation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/util/dates.h"

namespace pxq::options {
namespace {

Variant Answer(const char* items) {
  // A[4] is the prefix "LIM" and A[5] a counted list of two values.
  return VarArrayOf({Variant(), items, "a2", "a3", "LIM", VarArrayOf({2, "x", "y"})});
}

TEST(Rights, LettersFlagsAndRestriction) {
  struct Case {
    const char* items;
    bool flag7, amounts;
  };
  const Case cases[] = {
      {"u,Y,N,YYYYYYYY,e,f", true, true},
      {"u,Y,N,YYYYYYNN,e,f", false, false},
      {"u,Y,N,YYYYYYYN,e,f", true, false},
      {"u,Y,N,YYYYYYN,e,f", false, true},  // seven letters: amounts stay allowed
      {"u,Y,N,,e,f", true, true},
  };
  for (const Case& c : cases) {
    const TRightsAnswer r = ReadRightsAnswer(Answer(c.items));
    EXPECT_EQ(r.RightFlag7, c.flag7) << c.items;
    EXPECT_EQ(r.AmountsAllowed, c.amounts) << c.items;
  }
  const TRightsAnswer r = ReadRightsAnswer(Answer("u,Y,N,YYYYYYYY,e,f"));
  EXPECT_EQ(r.Items[0], "u");
  EXPECT_TRUE(r.Item2);
  EXPECT_FALSE(r.Item3);
  EXPECT_EQ(r.Items[5], "f");
  EXPECT_EQ(r.Rights2, "a2");
  // The prefix, the count and each value are each followed by \x03.
  EXPECT_EQ(r.BaseLimited,
            "LIM\x03"
            "2\x03x\x03y\x03");
  // A plain text is not an array, so reading it throws.
  EXPECT_ANY_THROW(ReadRightsAnswer(Variant("no rights")));
}

// Half a day past midnight.
const double kNow = util::TextToDate("20240601") + 0.5;  // noon

VarArray Environment() {
  VarArray env(1, 12);
  env[9] = "R";
  return env;
}

TEST(GenerationEntries, ModesDatesAndNotification) {
  VarArray env = Environment();
  TGenerationInput queue;
  queue.Now = kNow;
  ASSERT_TRUE(FillGenerationEntries(env, queue));
  EXPECT_EQ(env[9].ToAnsi(), "R");
  EXPECT_EQ(env[10].ToInt(), 0);
  // The queue mode leaves entry 11 at the submission moment.
  EXPECT_EQ(env[11], Variant::Date(kNow));
  EXPECT_EQ(env[12].ToAnsi(), "");

  TGenerationInput at = queue;
  at.Mode = gmAtTime;
  at.AtDate = util::TextToDate("20240501");
  at.Hour = "08";
  at.Minute = "30";
  at.Second = "15";
  at.Notify = true;
  at.NotifyXml = "<Root/>";
  ASSERT_TRUE(FillGenerationEntries(env, at));
  EXPECT_EQ(env[10].ToInt(), 2);
  EXPECT_DOUBLE_EQ(env[11].DateDays(),
                   util::TextToDate("20240501") + (8 * 3600 + 30 * 60 + 15) / 86400.0);
  EXPECT_EQ(env[12].ToAnsi(), "<Root/>");

  TGenerationInput periodic = at;
  periodic.Periodic = true;
  periodic.FirstRunDate = "20240503";
  // Ignored for a periodic job, so entry 11 becomes 08:30 exactly, 8.5/24 of a day.
  periodic.Second = "59";  // a periodic job runs on the minute
  ASSERT_TRUE(FillGenerationEntries(env, periodic));
  EXPECT_EQ(env[9].ToAnsi(), "r");
  EXPECT_DOUBLE_EQ(env[11].DateDays(), util::TextToDate("20240503") + 8.5 / 24);

  periodic.Hourly = true;
  ASSERT_TRUE(FillGenerationEntries(env, periodic));
  // Hourly keeps the submission moment although the date and time are valid.
  EXPECT_EQ(env[11], Variant::Date(kNow));
}

TEST(GenerationEntries, UnreadableTimeFallsBackToTheQueue) {
  TGenerationInput at;
  at.Mode = gmAtTime;
  at.Now = kNow;
  at.AtDate = util::TextToDate("20240501");
  const struct {
    double date;
    const char *h, *m, *s;
  } cases[] = {{0, "1", "2", "3"},          {at.AtDate, "24", "0", "0"}, {at.AtDate, "1", "x", "0"},
               {at.AtDate, "1", "2", "60"}, {at.AtDate, "", "2", "3"},   {at.AtDate, "1", " ", "3"},
               {at.AtDate, "1", "2", ""}};
  for (const auto& c : cases) {
    VarArray env = Environment();
    // `at` carries over between cases; each case sets all four fields.
    at.AtDate = c.date;
    at.Hour = c.h;
    at.Minute = c.m;
    at.Second = c.s;
    EXPECT_FALSE(FillGenerationEntries(env, at)) << c.h << ":" << c.m << ":" << c.s;
    EXPECT_EQ(env[10].ToInt(), 0);
  }
  // Copies the last case, whose blank Second does not matter for a periodic job.
  TGenerationInput periodic = at;
  periodic.Periodic = true;
  periodic.FirstRunDate = "";  // the pattern gives no first run
  VarArray env = Environment();
  // Fails on the date: the hour "1" and minute "2" are valid.
  EXPECT_FALSE(FillGenerationEntries(env, periodic));
  // A run time left blank is no run time.
  periodic.FirstRunDate = "20240501";
  periodic.Hour = "6";
  periodic.Minute = "";
  // A blank minute fails although a blank second would be ignored.
  EXPECT_FALSE(FillGenerationEntries(env, periodic));
  periodic.Minute = "5";
  EXPECT_TRUE(FillGenerationEntries(env, periodic));
}

TEST(Recipients, DefaultListNamesTheUserAlone) {
  EXPECT_EQ(DefaultRecipientXml("796"),
            "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"796\" Name=\"\" "
            "Type=\"5\" Msg=\"YNN\"/></Root>");
  // The quote, ampersand and less-than sign are escaped in the ID attribute.
  EXPECT_EQ(DefaultRecipientXml("a\"&<b"),
            "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"a&quot;&amp;&lt;b\" "
            "Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>");
}

}  // namespace
}  // namespace pxq::options
