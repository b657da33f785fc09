/*
 * Parses form description text into a component tree under an existing root component. Lexer turns
 * the text into tokens with one token of lookahead and raises EReadError with a line number for
 * any error. Reader walks object blocks recursively, creating or locating components, and assigns
 * each property through the type-info setters according to the property's kind. References to
 * other components are collected as fixups and resolved only in Finish, after the whole
 * description has been read; Finish then clears the reading state and calls Loaded.
 * ReadDescription runs Read and then Finish for each text in turn, and on any exception calls
 * Abandon before rethrowing.
 */
#include "platform/vcl/form_description.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "platform/os/codepage.h"
#include "platform/os/numbers.h"
#include "platform/os/text.h"
#include "platform/vcl/bitmap.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/component.h"
#include "platform/vcl/form.h"

namespace pxq::vcl {

namespace {

// Deepest nesting of object blocks below the root. ReadObject fails once depth exceeds it, so with
// the root at depth 0, 64 nested levels are accepted and the 65th is refused.
constexpr int kMaxDepth = 64;

enum class Tok { End, Ident, Int, Float, String, Binary, Symbol };

// Only the field that matches kind is meaningful. line is the line where the token starts and is
// used in error messages.
struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier, UTF-8 string, bytes of binary data, symbol
  int64_t integer = 0;
  double real = 0;
  int line = 1;
};

// Splits description text into tokens. The constructor already reads the first token, so Peek
// always shows the current one and Take returns it while advancing. A token of kind End marks the
// end of input.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) { Next(); }

  const Token& Peek() const { return tok_; }
  Token Take() {
    Token t = tok_;
    Next();
    return t;
  }
  [[noreturn]] void Fail(const std::string& what) const { FailAt(tok_.line, what); }
  [[noreturn]] static void FailAt(int line, const std::string& what) {
    throw EReadError("Line " + std::to_string(line) + ": " + what);
  }
  // Symbol tokens always hold exactly one character, so checking text[0] is enough.
  bool IsSymbol(char c) const { return tok_.kind == Tok::Symbol && tok_.text[0] == c; }
  // Keywords such as object, end and nil match regardless of case.
  bool IsWord(std::string_view w) const {
    return tok_.kind == Tok::Ident && os::EqualsIgnoreCase(tok_.text, w);
  }
  void Expect(char c) {
    if (!IsSymbol(c)) Fail(std::string("'") + c + "' expected");
    Next();
  }
  std::string ExpectIdent() {
    if (tok_.kind != Tok::Ident) Fail("identifier expected");
    return Take().text;
  }

 private:
  static bool IdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  }
  static bool IdentChar(char c) { return IdentStart(c) || (c >= '0' && c <= '9'); }
  char At(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

  // Skips every byte up to ' ' and // comments up to the end of the line. Only '\n' advances
  // line_, so CRLF text counts each line once.
  void SkipBlanks() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (static_cast<unsigned char>(c) <= ' ') {
        ++pos_;
      } else if (c == '/' && At(pos_ + 1) == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // Encodes a code point in one to four UTF-8 bytes; for example, 233 (0xE9) becomes 0xC3 0xA9.
  // ReadString only passes values up to 0x10FFFF that lie outside the surrogate range.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // A text: quoted pieces and #n character codes written next to each other.
  void ReadString() {
    // Pieces are written with no blanks between them, as in 'a'#13#10'b'. The first character that
    // is neither a quote nor '#' ends the token, so 'a' 'b' with a space gives two tokens, which
    // string lists rely on.
    std::string value;
    while (true) {
      char c = At(pos_);
      if (c == '\'') {
        ++pos_;
        while (true) {
          // A line break or the end of input inside quotes is an error at the line where the
          // string starts.
          if (pos_ >= s_.size() || s_[pos_] == '\n' || s_[pos_] == '\r') {
            tok_.line = line_;
            Fail("unterminated string");
          }
          if (s_[pos_] == '\'') {
            // Two quotes in a row stand for one quote, so 'it''s' reads as it's.
            if (At(pos_ + 1) == '\'') {
              value += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          value += s_[pos_++];
        }
      } else if (c == '#') {
        ++pos_;
        uint32_t code = 0;
        int digits = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
          code = code * 10 + static_cast<uint32_t>(s_[pos_] - '0');
          ++pos_;
          // Checked after every digit so code can never overflow: an eighth digit, or any value
          // above 0x10FFFF, fails at once.
          if (++digits > 7 || code > 0x10FFFF) Fail("bad character code");
        }
        // A lone '#' and the surrogate codes 0xD800 to 0xDFFF are refused, because neither can be
        // written as UTF-8 on its own.
        if (digits == 0 || (code >= 0xD800 && code <= 0xDFFF)) Fail("bad character code");
        AppendUtf8(value, code);
      } else {
        break;
      }
    }
    tok_.kind = Tok::String;
    tok_.text = std::move(value);
  }

  // Next calls this only at a digit, at '$', or at a sign followed by one of them.
  void ReadNumber() {
    size_t start = pos_;
    if (s_[pos_] == '-' || s_[pos_] == '+') ++pos_;
    if (At(pos_) == '$') {
      ++pos_;
      while (std::isxdigit(static_cast<unsigned char>(At(pos_)))) ++pos_;
      // Hexadecimal numbers are 32-bit patterns (colours such as $80000005).
      const auto scanned = os::ScanInteger(s_.substr(start, pos_ - start), os::HexPrefix::Dollar);
      if (!scanned || !os::FitsHexPattern(*scanned)) Fail("bad number");
      tok_.kind = Tok::Int;
      tok_.integer = *os::IntegerValue(*scanned);
      return;
    }
    bool real = false;
    while (std::isdigit(static_cast<unsigned char>(At(pos_)))) ++pos_;
    // A dot makes a float only when a digit follows it, so in 5. the dot is left for the next
    // token.
    if (At(pos_) == '.' && std::isdigit(static_cast<unsigned char>(At(pos_ + 1)))) {
      real = true;
      ++pos_;
      while (std::isdigit(static_cast<unsigned char>(At(pos_)))) ++pos_;
    }
    // An exponent counts only when digits follow it. Otherwise pos_ returns to the 'e', which then
    // starts the next token, so 2e reads as 2 followed by the identifier e.
    if (At(pos_) == 'e' || At(pos_) == 'E') {
      size_t save = pos_++;
      if (At(pos_) == '-' || At(pos_) == '+') ++pos_;
      if (std::isdigit(static_cast<unsigned char>(At(pos_)))) {
        real = true;
        while (std::isdigit(static_cast<unsigned char>(At(pos_)))) ++pos_;
      } else {
        pos_ = save;
      }
    }
    std::string_view text = s_.substr(start, pos_ - start);
    if (real) {
      double v = 0;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      // Values that are out of range, only partly parsed or infinite are all refused.
      if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v))
        Fail("bad number");
      tok_.kind = Tok::Float;
      tok_.real = v;
    } else {
      // std::from_chars accepts a leading '-' but not '+', so '+' is dropped first. A value
      // outside int64_t, such as 99999999999999999999, gives result_out_of_range and fails.
      if (text.front() == '+') text.remove_prefix(1);
      int64_t v = 0;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc() || p != text.data() + text.size()) Fail("bad number");
      tok_.kind = Tok::Int;
      tok_.integer = v;
    }
  }

  // Binary data: "{", hexadecimal digit pairs (over as many lines as needed), "}".
  void ReadBinary() {
    // Errors name the line of the opening brace, even when the closing brace is many lines further
    // down.
    const int startLine = line_;
    // Takes everything up to the first '}' and leaves the digit check to HexToBytes. line_ is
    // advanced by the newlines skipped, so later tokens keep correct line numbers.
    const size_t close = s_.find('}', pos_);
    if (close == std::string_view::npos) FailAt(startLine, "unterminated binary data");
    const std::string_view digits = s_.substr(pos_ + 1, close - pos_ - 1);
    line_ += static_cast<int>(std::count(digits.begin(), digits.end(), '\n'));
    pos_ = close + 1;
    auto bytes = HexToBytes(digits);
    if (!bytes) FailAt(startLine, "bad binary data (hexadecimal digit pairs expected)");
    tok_.kind = Tok::Binary;
    tok_.text = std::move(*bytes);
  }

  // tok_ is reset first so no field of the previous token leaks into the new one. At the end of
  // input it stays End.
  void Next() {
    SkipBlanks();
    tok_ = Token{};
    tok_.line = line_;
    if (pos_ >= s_.size()) return;
    char c = s_[pos_];
    if (IdentStart(c)) {
      size_t start = pos_;
      while (IdentChar(At(pos_)) || (At(pos_) == '.' && IdentStart(At(pos_ + 1)))) ++pos_;
      tok_.kind = Tok::Ident;
      tok_.text = std::string(s_.substr(start, pos_ - start));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' ||
               ((c == '-' || c == '+') &&
                (std::isdigit(static_cast<unsigned char>(At(pos_ + 1))) || At(pos_ + 1) == '$'))) {
      // '+' or '-' counts as a sign only directly before a digit or '$'. Otherwise it becomes a
      // Symbol, like the '+' between string pieces.
      ReadNumber();
    } else if (c == '\'' || c == '#') {
      ReadString();
    } else if (c == '{') {
      ReadBinary();
    } else {
      // Anything else becomes a one-character symbol such as '=', ':', '[' or '<'.
      tok_.kind = Tok::Symbol;
      tok_.text = std::string(1, c);
      ++pos_;
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  int line_ = 1;
  Token tok_;
};

// A component reference found in a property value. It is kept until Finish because the target may
// be declared later in the same description.
struct Fixup {
  TObject* object;
  std::string property;
  std::string target;
  int line;
};

// Builds components from parsed text into root_. loaded_ lists every component put into the
// loading state, in the order they were marked. fixups_ holds pending references. Both persist
// across a Read until Finish or Abandon empties them.
class Reader {
 public:
  explicit Reader(TComponent* root) : root_(root) {}

  void Read(std::string_view text) {
    Lexer lex(text);
    // Empty text, or text holding only blanks and comments, reads nothing.
    if (lex.Peek().kind == Tok::End) return;
    ReadObject(lex, nullptr, 0);
    if (lex.Peek().kind != Tok::End) lex.Fail("text after the end of the description");
  }

  // Resolves each fixup by name against the root and its components, then ends the reading state
  // and calls Loaded. A missing target or a refused assignment throws with the line of the
  // reference.
  void Finish() {
    for (const Fixup& f : fixups_) {
      TComponent* target = FindByName(f.target);
      if (!target) {
        throw EReadError("Line " + std::to_string(f.line) + ": component " + f.target +
                         " not found");
      }
      if (!TrySetObjectProp(f.object, f.property, target)) {
        throw EReadError("Line " + std::to_string(f.line) + ": " + f.target +
                         " cannot be assigned to " + f.property);
      }
    }
    fixups_.clear();
    // loaded_ is emptied before any Loaded call, so the next Read starts a fresh list.
    std::vector<TComponent*> loaded = std::move(loaded_);
    loaded_.clear();
    // Components first (in creation order), the root last.
    for (TComponent* c : loaded) {
      // The root, which each Read marks first, is skipped here and gets Loaded after all other
      // components.
      if (c == root_) continue;
      c->SetComponentState(csReading, false);
      c->Loaded();
    }
    root_->SetComponentState(csReading, false);
    root_->Loaded();
  }

  // After a failure: nothing stays in the loading state.
  void Abandon() {
    for (TComponent* c : loaded_) {
      c->SetComponentState(csReading, false);
      c->SetComponentState(csLoading, false);
    }
    loaded_.clear();
  }

 private:
  // The root's own name is compared ignoring case; any other name goes to the root's
  // FindComponent.
  TComponent* FindByName(const std::string& name) const {
    if (os::EqualsIgnoreCase(name, root_->Name())) return root_;
    return root_->FindComponent(name);
  }

  // A component already marked is ignored, because the root and inherited components come up again
  // in each description.
  void MarkLoading(TComponent* c) {
    if (std::find(loaded_.begin(), loaded_.end(), c) != loaded_.end()) return;
    c->SetComponentState(csLoading, true);
    c->SetComponentState(csReading, true);
    loaded_.push_back(c);
  }

  // object|inherited Name: Class ... end
  void ReadObject(Lexer& lex, TComponent* parent, int depth) {
    if (depth > kMaxDepth) lex.Fail("objects nested too deeply");
    // inline is accepted in the same places as object and is handled like it.
    const bool inherited = lex.IsWord("inherited");
    if (!inherited && !lex.IsWord("object") && !lex.IsWord("inline")) lex.Fail("object expected");
    lex.Take();
    const int line = lex.Peek().line;
    std::string name = lex.ExpectIdent();
    lex.Expect(':');
    std::string className = lex.ExpectIdent();
    if (lex.IsSymbol('[')) {  // creation-order index, not needed here
      lex.Take();
      if (lex.Peek().kind != Tok::Int) lex.Fail("index expected");
      lex.Take();
      lex.Expect(']');
    }
    TComponent* c = nullptr;
    // The outermost block always describes the root itself, whatever class it names. Its name
    // renames the root only when it differs ignoring case, so a later description can rename the
    // root, as frmSampleEx's does.
    if (!parent) {
      c = root_;
      MarkLoading(c);
      if (!os::EqualsIgnoreCase(c->Name(), name)) SetName(lex, c, name);
    } else if (inherited) {
      // An inherited block must name a component that already exists; its class name is not
      // checked.
      c = root_->FindComponent(name);
      if (!c) Lexer::FailAt(line, "inherited component " + name + " not found");
      MarkLoading(c);
    } else {
      // A new component needs a registered, creatable class that is not a form, and a name no
      // component of the root already has.
      const TMetaClass* meta = FindClass(className);
      if (!meta) Lexer::FailAt(line, "class " + className + " not found");
      if (!meta->CanCreate()) Lexer::FailAt(line, "class " + className + " cannot be created");
      if (meta->InheritsFrom(TCustomForm::StaticClass()))
        Lexer::FailAt(line, "a form cannot be nested");
      if (root_->FindComponent(name))
        Lexer::FailAt(line, "a component named " + name + " already exists");
      // The root owns the new component. It is marked as loading before its name and parent are
      // set, so Abandon also resets it if either step throws.
      c = meta->Create(root_);
      MarkLoading(c);
      SetName(lex, c, name);
      // Parent errors are rethrown as EReadError with the line of the object header.
      try {
        c->SetParentComponent(parent);
      } catch (const EVclError& e) {
        throw EReadError("Line " + std::to_string(line) + ": " + e.what());
      }
    }
    // Nested blocks and properties may come in any order. Reaching End before the closing end is
    // an error.
    while (!lex.IsWord("end")) {
      if (lex.Peek().kind == Tok::End) lex.Fail("end expected");
      if (lex.IsWord("object") || lex.IsWord("inherited") || lex.IsWord("inline")) {
        ReadObject(lex, c, depth + 1);
      } else {
        ReadProperty(lex, c);
      }
    }
    lex.Take();
  }

  // Name errors from the component become read errors at the lexer's current line.
  void SetName(Lexer& lex, TComponent* c, const std::string& name) {
    try {
      c->SetName(name);
    } catch (const EVclError& e) {
      lex.Fail(e.what());
    }
  }

  // Name = value
  void ReadProperty(Lexer& lex, TObject* obj) {
    // The line is taken before the path is read, so every error for this property names the line
    // where it starts.
    const int line = lex.Peek().line;
    std::string path = lex.ExpectIdent();
    lex.Expect('=');
    // The platform writes string lists as "Lines.Strings = (...)".
    if (path.size() > 8 && os::EqualsIgnoreCase(path.substr(path.size() - 8), ".Strings")) {
      auto ref = ResolvePropPath(obj, path.substr(0, path.size() - 8));
      if (ref && ref->Prop->Kind == TTypeKind::StringList) path.resize(path.size() - 8);
    }
    // ... and pictures as "Glyph.Data = {...}".
    if (path.size() > 5 && os::EqualsIgnoreCase(path.substr(path.size() - 5), ".Data")) {
      auto ref = ResolvePropPath(obj, path.substr(0, path.size() - 5));
      if (ref && ref->Prop->Kind == TTypeKind::Bitmap) path.resize(path.size() - 5);
    }
    auto ref = ResolvePropPath(obj, path);
    if (!ref) lex.Fail("property " + path + " does not exist");
    const TPropInfo& p = *ref->Prop;
    // t refers to the lexer's current token, so each case must read it before Take replaces it.
    const Token& t = lex.Peek();
    bool ok = false;
    switch (p.Kind) {
      case TTypeKind::Integer:
        if (t.kind == Tok::Int) {
          ok = TrySetOrdProp(obj, path, t.integer);
        } else if (t.kind == Tok::Ident) {
          ok = SetPropText(obj, path, t.text);
        } else if (t.kind == Tok::String) {
          // A one-character text sets its code in the system code page, so 'A' gives 65. A
          // character that converts to more than one byte is refused.
          std::string bytes = os::SystemText(t.text);
          ok = bytes.size() == 1 && TrySetOrdProp(obj, path, static_cast<unsigned char>(bytes[0]));
        }
        lex.Take();
        break;
      case TTypeKind::Enumeration:
        ok = t.kind == Tok::Ident && SetPropText(obj, path, t.text);
        lex.Take();
        break;
      case TTypeKind::Float:
        if (t.kind == Tok::Int || t.kind == Tok::Float) {
          // Integers are widened to double, so 3 and 3.0 set the same value.
          ok = TrySetFloatProp(obj, path,
                               t.kind == Tok::Int ? static_cast<double>(t.integer) : t.real);
        }
        lex.Take();
        break;
      case TTypeKind::String:
        // Reads the pieces joined with '+' and converts them from UTF-8 to system text. Any other
        // token kind is consumed and the property is refused.
        if (t.kind == Tok::String) {
          ok = TrySetStrProp(obj, path, os::SystemText(ReadStringExpr(lex)));
        } else {
          lex.Take();
        }
        break;
      case TTypeKind::Set:
        ok = ReadSet(lex, obj, path);
        break;
      case TTypeKind::StringList:
        ok = ReadStringList(lex, obj, path);
        break;
      case TTypeKind::Class:
        ok = ReadObjectValue(lex, obj, path, *ref, line);
        break;
      case TTypeKind::Method:
        ok = ReadHandler(lex, obj, path, line);
        break;
      case TTypeKind::Bitmap:
        ok = ReadPicture(lex, obj, path, line);
        break;
    }
    // Every refused setter and every wrong token kind ends here with the same message.
    if (!ok) {
      throw EReadError("Line " + std::to_string(line) + ": invalid value for property " + path);
    }
  }

  // Callers make sure the current token is a string. Every string joined to it with '+' is
  // appended.
  std::string ReadStringExpr(Lexer& lex) {
    std::string value = lex.Take().text;
    while (lex.IsSymbol('+')) {
      lex.Take();
      if (lex.Peek().kind != Tok::String) lex.Fail("string expected");
      value += lex.Take().text;
    }
    return value;
  }

  // Rebuilds the set as text, so [biMaximize, biHelp] becomes [biMaximize,biHelp], and lets the
  // property's text conversion check the names. [] gives the empty set.
  bool ReadSet(Lexer& lex, TObject* obj, const std::string& path) {
    lex.Expect('[');
    std::string text = "[";
    while (!lex.IsSymbol(']')) {
      if (lex.Peek().kind != Tok::Ident) lex.Fail("set element expected");
      text += lex.Take().text;
      if (lex.IsSymbol(',')) {
        lex.Take();
        text += ',';
      } else if (!lex.IsSymbol(']')) {
        lex.Fail("',' or ']' expected");
      }
    }
    lex.Take();
    return SetPropText(obj, path, text + "]");
  }

  // Replaces the whole contents of the list, and each string token with its '+' pieces becomes one
  // line. EndUpdate is called before every failure, so the list is never left inside an update.
  bool ReadStringList(Lexer& lex, TObject* obj, const std::string& path) {
    lex.Expect('(');
    auto* list = dynamic_cast<TStrings*>(GetObjectPropByName(obj, path));
    if (!list) lex.Fail("property " + path + " holds no list");
    list->BeginUpdate();
    list->Clear();
    while (!lex.IsSymbol(')')) {
      if (lex.Peek().kind != Tok::String) {
        list->EndUpdate();
        lex.Fail("string expected");
      }
      try {
        list->Add(os::SystemText(ReadStringExpr(lex)));
      } catch (const EVclError&) {
        list->EndUpdate();
        lex.Fail("line refused by " + path);
      }
    }
    lex.Take();
    list->EndUpdate();
    return true;
  }

  // Three forms are accepted. <item ... end> fills a collection, nil sets the reference at once,
  // and a component name is deferred to Finish.
  bool ReadObjectValue(Lexer& lex, TObject* obj, const std::string& path, const TPropRef& ref,
                       int line) {
    if (lex.IsSymbol('<')) {
      lex.Take();
      auto* collection = dynamic_cast<TCollection*>(ref.Prop->GetObject(*ref.Object));
      if (!collection) lex.Fail("property " + path + " is not a collection");
      // Existing items, including any an ancestor description added, are removed before the new
      // ones are added.
      collection->Clear();
      while (!lex.IsSymbol('>')) {
        if (!lex.IsWord("item")) lex.Fail("item expected");
        lex.Take();
        // Each item block adds one item and reads its properties into that item.
        TCollectionItem* item = collection->Add();
        while (!lex.IsWord("end")) {
          if (lex.Peek().kind == Tok::End) lex.Fail("end expected");
          ReadProperty(lex, item);
        }
        lex.Take();
      }
      lex.Take();
      return true;
    }
    if (lex.Peek().kind == Tok::Binary) lex.Fail("binary data is not supported by " + path);
    if (lex.Peek().kind != Tok::Ident) {
      lex.Take();
      return false;
    }
    std::string target = lex.Take().text;
    if (os::EqualsIgnoreCase(target, "nil")) return TrySetObjectProp(obj, path, nullptr);
    if (ref.Prop->IsReadOnly()) return false;
    fixups_.push_back({obj, path, target, line});
    return true;
  }

  // A picture: BMP data as binary data, or nil for none (the property's default).
  bool ReadPicture(Lexer& lex, TObject* obj, const std::string& path, int line) {
    TBitmap picture;
    if (lex.Peek().kind == Tok::Binary) {
      try {
        // The token is consumed only after decoding, and a decoding failure is reported at the
        // property's line.
        picture.LoadFromBytes(lex.Peek().text);
      } catch (const EInvalidGraphic& e) {
        Lexer::FailAt(line, "invalid picture for property " + path + ": " + e.what());
      }
    } else if (!lex.IsWord("nil")) {
      lex.Take();
      return false;
    }
    lex.Take();
    return TrySetBitmapProp(obj, path, picture);
  }

  // nil assigns an empty method. Any other name must be a method published by the root's class,
  // and it is bound to the root even for a property of a nested component.
  bool ReadHandler(Lexer& lex, TObject* obj, const std::string& path, int line) {
    if (lex.Peek().kind != Tok::Ident) {
      lex.Take();
      return false;
    }
    std::string name = lex.Take().text;
    if (os::EqualsIgnoreCase(name, "nil")) return TrySetMethodProp(obj, path, TMethod{});
    const TPublishedMethod* m = root_->ClassType().FindMethod(name);
    if (!m) Lexer::FailAt(line, "handler " + name + " not found in " + root_->ClassName());
    return TrySetMethodProp(obj, path, m->Make(*root_));
  }

  TComponent* root_;
  std::vector<TComponent*> loaded_;
  std::vector<Fixup> fixups_;
};

}  // namespace

// A null root reads nothing. Components created before a failure stay, owned by the root.
void ReadDescription(TComponent* root, const std::vector<std::string_view>& texts) {
  if (!root) return;
  Reader reader(root);
  try {
    // Each description is finished (references, Loaded) before the next builds on it.
    for (std::string_view text : texts) {
      reader.Read(text);
      reader.Finish();
    }
  } catch (...) {
    // After a failure no component is left in the loading state, and the original exception
    // propagates.
    reader.Abandon();
    throw;
  }
}

// Reads a single text like the list form, Finish included.
void ReadDescription(TComponent* root, std::string_view text) {
  ReadDescription(root, std::vector<std::string_view>{text});
}

}  // namespace pxq::vcl
