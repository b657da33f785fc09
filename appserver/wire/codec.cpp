/*
 * Encodes Variants and wire messages as MessagePack and decodes them back. Pack and Unpack map
 * each Variant kind to one MessagePack type, using extension types for Null, dates and array
 * bounds. Every decode goes through Parse. Parse first counts values and depth against a budget
 * scaled by input size, then unpacks under limits tied to the input length, and rejects bytes left
 * over. A message is an array whose first element is its kind: 0 answer, 1 call, 2 hello, 3
 * failure.
 */
#include "appserver/wire/codec.h"

#include <msgpack.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/os/codepage.h"

namespace pxq::appserver::wire {

namespace {

// Pack and Unpack must agree on these extension type codes; Unpack refuses any other code.
constexpr int8_t kExtNull = 1;
constexpr int8_t kExtDate = 2;
constexpr int8_t kExtBounds = 3;
// Parse allows two more array levels than this, for the message array and its argument array that
// wrap each value.
constexpr size_t kMaxDepth = 64;

using Packer = msgpack::packer<msgpack::sbuffer>;

// Writes the low `bytes` bytes of value, most significant first. For example, 0x01020304 with 4
// bytes gives 01 02 03 04.
void PutBigEndian(char* out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    out[i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}
// Reads the bytes back in the order PutBigEndian writes them, treating each byte as unsigned.
uint64_t GetBigEndian(const char* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(in[i]);
  return value;
}

void Pack(Packer& p, const Variant& v) {
  switch (v.Kind()) {
    // Empty travels as MessagePack nil, while Null is a zero-length extension, so the two stay
    // distinct after decoding.
    case VarKind::Empty:
      p.pack_nil();
      return;
    case VarKind::Null:
      p.pack_ext(0, kExtNull);
      return;
    case VarKind::Integer:
      p.pack_int64(v.ToInt());
      return;
    case VarKind::Boolean:
      if (v.ToBool())
        p.pack_true();
      else
        p.pack_false();
      return;
    case VarKind::Double:
      p.pack_double(v.ToDouble());
      return;
    case VarKind::Date: {
      char data[8];
      // The date's double is sent as its raw 64-bit pattern, so decoding restores exactly the same
      // value.
      PutBigEndian(data, std::bit_cast<uint64_t>(v.DateDays()), 8);
      p.pack_ext(8, kExtDate);
      p.pack_ext_body(data, 8);
      return;
    }
    case VarKind::WideText: {
      // Wide text is sent as UTF-8 str, and narrow text as bin with its bytes unchanged; Unpack
      // maps str and bin back the same way.
      const std::string utf8 = os::WideToUtf8(v.Wide());
      p.pack_str(static_cast<uint32_t>(utf8.size()));
      p.pack_str_body(utf8.data(), static_cast<uint32_t>(utf8.size()));
      return;
    }
    case VarKind::NarrowText:
      p.pack_bin(static_cast<uint32_t>(v.Narrow().size()));
      p.pack_bin_body(v.Narrow().data(), static_cast<uint32_t>(v.Narrow().size()));
      return;
    case VarKind::Array: {
      const VarArray& a = v.Array();
      const auto& elements = a.Elements();
      // A one-dimensional array from 0 is sent as a plain array. Any other shape adds a bounds
      // extension first, so the header counts one more element. For example, bounds 1..3 give an
      // array of 4: the extension holding 1 and 3, then the three elements.
      const bool plain = a.DimCount() == 1 && a.Low(1) == 0;
      p.pack_array(static_cast<uint32_t>(elements.size() + (plain ? 0 : 1)));
      if (!plain) {
        char data[16];
        int n = 0;
        for (int d = 1; d <= a.DimCount(); ++d) {
          // Bounds go as 32-bit two's complement values, so a negative low bound survives the
          // round trip. The 16 bytes hold the low and high bounds of two dimensions.
          PutBigEndian(data + 4 * n++, static_cast<uint32_t>(a.Low(d)), 4);
          PutBigEndian(data + 4 * n++, static_cast<uint32_t>(a.High(d)), 4);
        }
        p.pack_ext(static_cast<uint32_t>(4 * n), kExtBounds);
        p.pack_ext_body(data, static_cast<uint32_t>(4 * n));
      }
      for (const Variant& e : elements) Pack(p, e);
      return;
    }
    case VarKind::Object:
      // Object values have no encoding and stop the whole encode with CodecError.
      throw CodecError("An automation object cannot be sent to another process");
  }
}

Variant Unpack(const msgpack::object& o, size_t depth);

Variant UnpackArray(const msgpack::object_array& a, size_t depth) {
  size_t first = 0;
  bool bounded = false;
  int bounds[4] = {0, 0, 0, 0};
  int dims = 1;
  // Only a first element that is an extension of the bounds type is read as bounds. An 8-byte one
  // gives one dimension, a 16-byte one two.
  if (a.size > 0 && a.ptr[0].type == msgpack::type::EXT && a.ptr[0].via.ext.type() == kExtBounds) {
    const auto& ext = a.ptr[0].via.ext;
    if (ext.size != 8 && ext.size != 16) throw CodecError("Array bounds of a bad size");
    dims = static_cast<int>(ext.size / 8);
    for (int i = 0; i < 2 * dims; ++i)
      bounds[i] = static_cast<int32_t>(static_cast<uint32_t>(GetBigEndian(ext.data() + 4 * i, 4)));
    first = 1;
    bounded = true;
  }
  const size_t count = a.size - first;
  // Without bounds, the array runs from 0 to count-1. A count above int's range is refused so the
  // high bound fits.
  if (!bounded) {
    if (count > static_cast<size_t>(std::numeric_limits<int>::max()))
      throw CodecError("Array too long");
    bounds[0] = 0;
    bounds[1] = static_cast<int>(count) - 1;
  }
  // Each dimension's length must not be negative nor exceed the element count, and their product
  // must equal it. For example, bounds 1..2 and 0..2 need exactly 6 elements. An empty
  // one-dimensional array (0..-1) is allowed, but a zero length in two dimensions is not.
  int64_t expected = 1;
  for (int d = 0; d < dims; ++d) {
    const int64_t length = static_cast<int64_t>(bounds[2 * d + 1]) - bounds[2 * d] + 1;
    if (length < 0 || (length == 0 && dims == 2)) throw CodecError("Array bounds out of order");
    if (length > static_cast<int64_t>(count))
      throw CodecError("Array bounds do not match its elements");
    expected *= length;
  }
  if (expected != static_cast<int64_t>(count))
    throw CodecError("Array bounds do not match its elements");
  VarArray out = dims == 1 ? VarArray(bounds[0], bounds[1])
                           : VarArray(bounds[0], bounds[1], bounds[2], bounds[3]);
  auto& elements = out.Elements();
  // Elements are filled in the order they were sent, one level deeper than the array.
  for (size_t i = 0; i < count; ++i) elements[i] = Unpack(a.ptr[first + i], depth + 1);
  return Variant(std::move(out));
}

Variant Unpack(const msgpack::object& o, size_t depth) {
  // The depth check runs before the type switch, so every nested array and value is covered.
  if (depth > kMaxDepth) throw CodecError("Values nested too deeply");
  switch (o.type) {
    case msgpack::type::NIL:
      return Variant();
    case msgpack::type::BOOLEAN:
      return Variant(o.via.boolean);
    case msgpack::type::POSITIVE_INTEGER:
      // Positive integers above int64's maximum are refused rather than wrapped.
      if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        throw CodecError("Integer out of range");
      return Variant(static_cast<int64_t>(o.via.u64));
    case msgpack::type::NEGATIVE_INTEGER:
      return Variant(static_cast<int64_t>(o.via.i64));
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
      // A FLOAT32 is widened to double.
      return Variant(o.via.f64);
    case msgpack::type::STR:
      return Variant(os::Utf8ToWide(std::string_view(o.via.str.ptr, o.via.str.size)));
    case msgpack::type::BIN:
      return Variant(std::string(o.via.bin.ptr, o.via.bin.size));
    case msgpack::type::ARRAY:
      return UnpackArray(o.via.array, depth);
    case msgpack::type::EXT: {
      const auto& ext = o.via.ext;
      // Extensions must have the exact size of their type: 0 bytes for Null, 8 for a date.
      if (ext.type() == kExtNull && ext.size == 0) return Variant::Null();
      if (ext.type() == kExtDate && ext.size == 8)
        return Variant::Date(std::bit_cast<double>(GetBigEndian(ext.data(), 8)));
      throw CodecError("Unknown extension value");
    }
    // Maps are refused here.
    default:
      throw CodecError("Maps are not values");
  }
}

// Counts the objects of a payload and checks its depth without building anything, so that a
// frame is refused before decoding it could cost more memory than its budget allows.
struct BudgetCheck : msgpack::null_visitor {
  // objects counts every value, arrays and maps included. A visit answering false stops the walk
  // as soon as the count passes maxObjects or the depth passes its limit.
  size_t objects = 0, maxObjects = 0, depth = 0;
  bool tooMany = false, tooDeep = false;
  bool Count() {
    if (++objects <= maxObjects) return true;
    tooMany = true;
    return false;
  }
  bool visit_nil() { return Count(); }
  bool visit_boolean(bool) { return Count(); }
  bool visit_positive_integer(uint64_t) { return Count(); }
  bool visit_negative_integer(int64_t) { return Count(); }
  bool visit_float32(float) { return Count(); }
  bool visit_float64(double) { return Count(); }
  bool visit_str(const char*, uint32_t) { return Count(); }
  bool visit_bin(const char*, uint32_t) { return Count(); }
  bool visit_ext(const char*, uint32_t) { return Count(); }
  bool start_array(uint32_t) {
    if (++depth > kMaxDepth + 2) {
      tooDeep = true;
      return false;
    }
    return Count();
  }
  bool end_array() {
    --depth;
    return true;
  }
  // Maps are counted so that they use up the budget too, before Unpack refuses them.
  bool start_map(uint32_t) { return Count(); }
};

msgpack::object_handle Parse(std::string_view bytes, DecodeBudget budget) {
  const size_t n = bytes.size();
  BudgetCheck check;
  // The budget grows with the input. For example, base 100 and bytesPerObject 4 allow 350 values
  // in a 1000-byte message; the max keeps a zero divisor from dividing by zero.
  check.maxObjects = budget.base + n / std::max<size_t>(1, budget.bytesPerObject);
  size_t offset = 0;
  try {
    // Errors in this first walk are ignored because the second parse reports malformed bytes with
    // their reason.
    msgpack::v2::parse(bytes.data(), n, offset, check);
  } catch (const std::exception&) {
    // malformed bytes are reported by the parse below
  }
  if (check.tooDeep) throw CodecError("Values nested too deeply");
  if (check.tooMany)
    throw CodecError("Message of " + std::to_string(n) + " bytes holds more than " +
                     std::to_string(check.maxObjects) + " values");
  // Every element takes at least one byte, so no count may exceed the input; the array limit
  // also bounds what the parser reserves for a claimed length before reading the elements.
  const msgpack::unpack_limit limit(std::min<size_t>(n, 1u << 20), 0, n, n, n, kMaxDepth + 2);
  offset = 0;
  msgpack::object_handle handle;
  try {
    handle = msgpack::unpack(bytes.data(), n, offset, nullptr, nullptr, limit);
  } catch (const std::exception& e) {
    throw CodecError(std::string("Malformed message: ") + e.what());
  }
  // One frame must hold exactly one value; anything after it is refused.
  if (offset != n) throw CodecError("Malformed message: trailing bytes");
  return handle;
}

std::string Str(const msgpack::object& o) {
  if (o.type != msgpack::type::STR) throw CodecError("Malformed message: a name is not a text");
  return std::string(o.via.str.ptr, o.via.str.size);
}

std::vector<Variant> Args(const msgpack::object& o) {
  if (o.type != msgpack::type::ARRAY) throw CodecError("Malformed message: arguments");
  std::vector<Variant> out;
  out.reserve(o.via.array.size);
  // Each argument is decoded one level below the top.
  for (uint32_t i = 0; i < o.via.array.size; ++i) out.push_back(Unpack(o.via.array.ptr[i], 1));
  return out;
}

}  // namespace

std::string EncodeVariant(const Variant& value) {
  msgpack::sbuffer buffer;
  Packer p(buffer);
  Pack(p, value);
  return std::string(buffer.data(), buffer.size());
}

Variant DecodeVariant(std::string_view bytes, DecodeBudget budget) {
  auto handle = Parse(bytes, budget);
  // A single value starts at depth 0, while message parts start at 1.
  return Unpack(handle.get(), 0);
}

std::string EncodeMessage(const Message& m) {
  msgpack::sbuffer buffer;
  Packer p(buffer);
  auto packStr = [&](const std::string& s) {
    p.pack_str(static_cast<uint32_t>(s.size()));
    p.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
  };
  auto packArgs = [&] {
    p.pack_array(static_cast<uint32_t>(m.args.size()));
    for (const Variant& a : m.args) Pack(p, a);
  };
  // Layouts: Call [1, name, args], Hello [2, name, [user, company, secret]], Answer [0, result,
  // args], Failure [3, name]. Hello is always encoded with credentials, though DecodeMessage also
  // accepts it without them.
  switch (m.kind) {
    case MessageKind::Call:
      p.pack_array(3);
      p.pack_int(1);
      packStr(m.name);
      packArgs();
      break;
    case MessageKind::Hello:
      p.pack_array(3);
      p.pack_int(2);
      packStr(m.name);
      p.pack_array(3);
      for (const std::string* s :
           {&m.credentials.user, &m.credentials.company, &m.credentials.secret})
        packStr(*s);
      break;
    case MessageKind::Answer:
      p.pack_array(3);
      p.pack_int(0);
      Pack(p, m.result);
      packArgs();
      break;
    case MessageKind::Failure:
      p.pack_array(2);
      p.pack_int(3);
      packStr(m.name);
      break;
  }
  return std::string(buffer.data(), buffer.size());
}

Message DecodeMessage(std::string_view bytes, DecodeBudget budget) {
  auto handle = Parse(bytes, budget);
  const msgpack::object& o = handle.get();
  // The kind must be a non-negative integer as the first element of an array of at least two.
  if (o.type != msgpack::type::ARRAY || o.via.array.size < 2 ||
      o.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER)
    throw CodecError("Malformed message: not a message");
  const auto& a = o.via.array;
  Message m;
  switch (a.ptr[0].via.u64) {
    case 1:
      // A kind whose element count does not fit breaks out of the switch and reaches the throw
      // below.
      if (a.size != 3) break;
      m.kind = MessageKind::Call;
      m.name = Str(a.ptr[1]);
      m.args = Args(a.ptr[2]);
      return m;
    case 2:
      if (a.size != 2 && a.size != 3) break;
      m.kind = MessageKind::Hello;
      m.name = Str(a.ptr[1]);
      // A two-element Hello has no credentials and is marked anonymous.
      m.anonymous = a.size == 2;
      if (a.size == 3) {
        const msgpack::object& c = a.ptr[2];
        if (c.type != msgpack::type::ARRAY || c.via.array.size != 3)
          throw CodecError("Malformed message: credentials");
        m.credentials = {Str(c.via.array.ptr[0]), Str(c.via.array.ptr[1]), Str(c.via.array.ptr[2])};
      }
      return m;
    case 0:
      if (a.size != 3) break;
      m.kind = MessageKind::Answer;
      m.result = Unpack(a.ptr[1], 1);
      m.args = Args(a.ptr[2]);
      return m;
    case 3:
      if (a.size != 2) break;
      m.kind = MessageKind::Failure;
      m.name = Str(a.ptr[1]);
      return m;
    default:
      break;
  }
  throw CodecError("Malformed message: unknown kind or size");
}

// Upper-case digits, two per byte; for example, byte 0x3A becomes "3A".
std::string ToHex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string FromHex(std::string_view hex) {
  // Odd length and any character outside 0-9, A-F and a-f are refused; both letter cases are
  // accepted.
  if (hex.size() % 2) throw CodecError("Odd hexadecimal text");
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw CodecError("Bad hexadecimal digit");
  };
  std::string out(hex.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1]));
  return out;
}

}  // namespace pxq::appserver::wire
