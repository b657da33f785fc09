// The purchase-plan report's conditions, read from the option info of a condition package
// (option_info.h). Texts are UTF-8. Codes and dates are kept as the package carries them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pxq::pxqr07s {

// A code condition: nothing chosen, a range (either end may be open) or a list of codes.
struct CodeSelection {
  enum class Mode { All, Range, List };
  Mode mode = Mode::All;
  std::string begin;               // range: first code, empty for no lower bound
  std::string final;               // range: last code, empty for no upper bound
  std::vector<std::string> codes;  // list
};

// A plan batch number as the package carries it: the batch code padded to 20 characters followed
// by the batch suffix (no separator).
struct BatchCode {
  std::string batch;   // LA001, trailing blanks removed
  std::string suffix;  // LA004, blanks removed; empty when the code had no suffix part
  bool hasSuffix = false;
};
BatchCode SplitBatchCode(const std::string& code);

struct DateRange {
  std::string begin;  // "YYYYMMDD" or empty
  std::string final;
};

// A footer or sign-off block.
struct NoteBlock {
  bool everyPage = false;
  std::string code;
  std::array<std::string, 3> lines;
  bool Empty() const { return lines[0].empty() && lines[1].empty() && lines[2].empty(); }
};

enum class LockState { Locked = 1, NotLocked = 2, All = 3 };
enum class SortOrder { ByItem = 1, ByPurchaseDate = 2 };

struct ReportConditions {
  CodeSelection batches;  // option 1
  std::string factory;    // option 2
  CodeSelection warehouses;
  CodeSelection items;
  CodeSelection suppliers;
  DateRange delivery;
  DateRange purchase;
  CodeSelection planners;
  LockState lock = LockState::Locked;
  SortOrder sort = SortOrder::ByItem;
  bool amounts = false;       // option 11
  bool pageBreak = false;     // option 12: a new page for each plan batch
  bool customerOnly = false;  // option 13
  NoteBlock signIn;           // base option 1
  NoteBlock note;             // base option 2 (page footer)
  int dateType = 1;           // base option 3: 1..5
  std::string printDate;      // base option 4: "YYYYMMDD" or empty
};

}  // namespace pxq::pxqr07s
