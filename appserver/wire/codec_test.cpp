/*
 * Round-trip tests for the variant and message codec and for the frame buffer: each encodes a
 * value, decodes it again and compares, or feeds bytes that must raise CodecError or FrameError.
 * They rely on Variant and Message equality, so a value that comes back with a different kind
 * fails. The budget test leans on the header's DecodeBudget numbers, and the frame test on a
 * FrameBuffer with a 10-byte limit.
 */
#include "appserver/wire/codec.h"

#include <gtest/gtest.h>

#include "appserver/wire/frame.h"

namespace pxq::appserver::wire {
namespace {

TEST(CodecTest, EveryKindComesBackAsItWasSent) {
  // Bounds 1..3 are not 0-based, so this array travels with its ext-type-3 bounds; the 0..1 by
  // 0..2 grid takes the two-dimensional form, and the empty list takes the plain one.
  VarArray bounded(1, 3);
  bounded[1] = Variant(u"宽");
  bounded[2] = Variant(std::string("\xB0\xA1"));  // narrow bytes stay bytes
  bounded[3] = Variant::Null();
  VarArray grid(0, 1, 0, 2);
  grid.At(1, 2) = Variant(7);
  // A value of -5 shifted left by 40 needs more than 32 bits, so a narrowing of integers would
  // show.
  const Variant value(
      VarArray::Of({Variant(), Variant::Null(), Variant(int64_t{-5} << 40), Variant(true),
                    Variant(2.5), Variant::Date(45413.75), Variant(std::move(bounded)),
                    Variant(std::move(grid)), Variant(VarArray::Of({}))}));
  EXPECT_EQ(DecodeVariant(EncodeVariant(value)), value);

  Message call{MessageKind::Call, "InsertConTable", Variant(), {value, Variant(u"x")}};
  const Message back = DecodeMessage(EncodeMessage(call));
  EXPECT_EQ(back.kind, MessageKind::Call);
  EXPECT_EQ(back.name, "InsertConTable");
  EXPECT_EQ(back.args, call.args);
}

TEST(CodecTest, MalformedInputIsRefused) {
  const std::string deep = [] {
    // 200 levels is well past the 64-level nesting limit.
    std::string s(200, '\x91');  // 200 nested one-element arrays
    return s + '\xC0';
  }();
  const std::string cases[] = {
      "",  // nothing
      "\x81\xA1"
      "a\x01",                                             // a map
      "\xCF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",              // unsigned above the signed range
      "\xDD\x7F\xFF\xFF\xFF",                              // an array claiming 2^31 elements
      "\x92\xD7\x03\x00\x00\x00\x05\x00\x00\x00\x09\xC0",  // bounds 5..9 for one element
      "\xC0\xC0",                                          // trailing bytes
      "\xD4\x09\x00",                                      // unknown extension
      deep,
  };
  for (const std::string& bytes : cases)
    EXPECT_THROW(DecodeVariant(bytes), CodecError) << ToHex(bytes);
  // An array whose first element, 9, names no message kind.
  EXPECT_THROW(DecodeMessage(EncodeVariant(Variant(VarArray::Of({Variant(9), Variant(u"x")})))),
               CodecError);
  EXPECT_THROW(EncodeVariant(Variant(AutoRef())), CodecError);
}

TEST(CodecTest, HelloCarriesCredentialsAndAnAnonymousOneIsMarked) {
  Message hello{MessageKind::Hello, "Some.Class", Variant(), {}};
  hello.credentials = {"U01", "DEMO", "p\xC3\xA4ss"};
  const Message back = DecodeMessage(EncodeMessage(hello));
  EXPECT_EQ(back.kind, MessageKind::Hello);
  EXPECT_FALSE(back.anonymous);
  EXPECT_EQ(back.credentials.user, "U01");
  EXPECT_EQ(back.credentials.company, "DEMO");
  EXPECT_EQ(back.credentials.secret, "p\xC3\xA4ss");
  // A hello with no third element decodes but is marked anonymous.
  EXPECT_TRUE(DecodeMessage("\x92\x02\xA1x").anonymous);  // [2, "x"]
  EXPECT_THROW(DecodeMessage("\x93\x02\xA1x\x92\xA1u\xA1"
                             "c"),
               CodecError);  // two texts
}

// A budget refuses payloads of many small values before building them, whatever their shape.
TEST(CodecTest, TheBudgetRefusesPayloadsOfTooManyValues) {
  const std::string nils =
      std::string("\x93\x01\xA9LoadTable\xDD\x00\x01\x00\x00", 17) + std::string(65536, '\xC0');
  // About 65,553 bytes under the default budget of 4096 plus one value per byte admit the
  // 65,537-odd values; the client budget allows only 4096 + 65,553 / 16, roughly 8,193.
  EXPECT_NO_THROW(DecodeMessage(nils));  // no budget beyond one value a byte
  EXPECT_THROW(DecodeMessage(nils, kClientFrameBudget), CodecError);
  std::string nested("\x93\x01\xA9LoadTable\xDD\x00\x00\x80\x00", 17);
  for (int i = 0; i < 32768; ++i) nested += "\x91\xC0";  // [[nil], [nil], ...]
  // 32,768 one-element arrays of nil are about 65,536 values in 65,553 bytes, again far above the
  // roughly 8,193 the client budget admits.
  EXPECT_THROW(DecodeMessage(nested, kClientFrameBudget), CodecError);
  // Texts of any size pass: the budget counts values, not bytes.
  Message call{
      MessageKind::Call, "InsertConTable", Variant(), {Variant(std::string(1 << 20, 'x'))}};
  EXPECT_EQ(DecodeMessage(EncodeMessage(call), kClientFrameBudget).args, call.args);
}

TEST(FrameTest, SplitsFramesAndRefusesOversizedOnes) {
  // Frame("abc") takes 7 bytes and Frame("") takes 4; the 5 bytes given first hold the first
  // header and only one payload byte.
  FrameBuffer buffer(10);
  const std::string two = Frame("abc") + Frame("");
  std::string payload;
  buffer.Append(two.substr(0, 5));
  EXPECT_FALSE(buffer.Next(payload));
  buffer.Append(two.substr(5));
  ASSERT_TRUE(buffer.Next(payload));
  EXPECT_EQ(payload, "abc");
  ASSERT_TRUE(buffer.Next(payload));
  EXPECT_EQ(payload, "");
  // Only the 4-byte header of an 11-byte payload is present, and its length is over the limit of
  // 10.
  buffer.Append(Frame(std::string(11, 'x')).substr(0, 4));  // the header alone is enough
  EXPECT_THROW(buffer.Next(payload), FrameError);
}

}  // namespace
}  // namespace pxq::appserver::wire
