// Variants and automation calls as MessagePack, the form they take on the wire between
// pxappserver and its clients and in the job table.
//
// Variant mapping (kinds are kept, so a value comes back as it was sent):
//   empty            nil
//   null             ext type 1, no data
//   integer          integer (64-bit signed)
//   Boolean          true / false
//   double           float 64
//   date-time        ext type 2: the day count as an IEEE double, 8 bytes big-endian
//   wide text        str (UTF-8)
//   narrow text      bin (the bytes as they are)
//   array, 0-based,  array of the elements
//     one dimension
//   any other array  array whose first element is ext type 3 holding the bounds as 32-bit
//                    big-endian integers (low, high for one dimension; low1, high1, low2, high2
//                    for two), followed by the elements in storage order
//   object           not sendable (CodecError)
// Maps, unsigned integers above the 64-bit signed range and other ext types are malformed.
//
// A call:    [1, method name (str), [argument, ...]]
// A hello:   [2, server class name (str), [user, company, secret] (str each)]
//                                                    first frame of a connection; the secret is
//                                                    a password or a session token. A hello
//                                                    without the third element is anonymous
//                                                    (decoded, and refused by the server)
// An answer: [0, result, [argument, ...]]            the arguments as the callee left them
// A failure: [3, error text (str)]
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/service/identity.h"
#include "platform/variant/variant.h"

namespace pxq::appserver::wire {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most values a payload may decode to: `base` plus one for every `bytesPerObject` of its
// bytes. Decoding builds about 64 bytes for every value, so a budget keeps what a payload costs
// in memory a bounded multiple of its size; the default admits every payload that parses.
struct DecodeBudget {
  size_t base = 4096;
  size_t bytesPerObject = 1;
};
// What a server admits in a client's frame: calls carry texts and short lists, so 4096 values
// and one more for every 16 bytes are plenty, and a frame costs at most about five times its
// size once decoded.
inline constexpr DecodeBudget kClientFrameBudget{4096, 16};

std::string EncodeVariant(const Variant& value);
// CodecError for malformed bytes, trailing bytes, nesting deeper than 64 levels, or more values
// than the budget admits (checked before anything is built).
Variant DecodeVariant(std::string_view bytes, DecodeBudget budget = {});

enum class MessageKind { Answer = 0, Call = 1, Hello = 2, Failure = 3 };

struct Message {
  Message(MessageKind kind_ = MessageKind::Call, std::string name_ = {}, Variant result_ = {},
          std::vector<Variant> args_ = {})
      : kind(kind_), name(std::move(name_)), result(std::move(result_)), args(std::move(args_)) {}

  MessageKind kind;
  std::string name;           // method (call), class (hello), error text (failure), UTF-8
  Variant result;             // answer
  std::vector<Variant> args;  // call and answer
  Credentials credentials;    // hello
  bool anonymous = false;     // a hello that came without credentials
};

std::string EncodeMessage(const Message& message);
Message DecodeMessage(std::string_view bytes, DecodeBudget budget = {});

// Hexadecimal form of bytes (upper case), and back; CodecError for a bad hexadecimal text.
std::string ToHex(std::string_view bytes);
std::string FromHex(std::string_view hex);

}  // namespace pxq::appserver::wire
