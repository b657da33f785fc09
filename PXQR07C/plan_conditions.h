// The purchase-plan report's conditions as plain values: which lookup each condition opens, the
// plan batch codes built from lookup rows, and the forms in which the conditions travel in the
// option info of the condition package. The dialog (pxqr07.h) only reads its controls and hands
// their texts to these functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::pxqr07 {

// Edit mask of a plan batch number: 20 letters or digits, the literal "-", 4 letters or digits,
// literals kept in the text, blanks shown as spaces.
inline constexpr char kPlanBatchMask[] = "aaaaaaaaaaaaaaaaaaaa\\-aaaa;1; ";
inline constexpr int kPlanBatchWidth = 20;
inline constexpr int kPlanSuffixWidth = 4;
// The report's own option entries by the control that feeds each, in the order in which the
// report library reads their values; the report base adds four.
enum TOwnOption : int {
  opBatches = 1,   // sp01
  opFactory,       // ed02
  opWarehouses,    // sp03
  opItems,         // sp04
  opSuppliers,     // sp05
  opDelivery,      // sp06
  opPurchase,      // sp07
  opPlanners,      // sp08
  opLock,          // cbo09
  opSort,          // rgp10
  opAmounts,       // chk11
  opPageBreak,     // chk12
  opCustomerOnly,  // chk13
};
inline constexpr int kOwnOptionCount = opCustomerOnly;

// How a condition control opens its lookup.
enum class LookupKind {
  None,       // not a condition control of this report
  PlanBatch,  // the plan batch window; the chosen rows become padded codes
  Factory,    // one factory code into ed02
  Panel,      // the panel lookup of the generic dialog
  DatePick,   // the host's date quick-pick
};

struct LookupRoute {
  LookupKind kind = LookupKind::None;
  std::string table;  // table code of the server lookup
  std::string query;  // server-side query
  // Parameters of the lookup; a warehouse lookup takes the chosen factory instead.
  std::vector<std::string> parameters;
  bool factoryParameter = false;
};

// The lookup of a condition control, named by the control itself ("ed02") or by the selection
// panel the asking part belongs to ("sp03").
LookupRoute RouteFor(std::string_view controlName);

// The plan batch code of one lookup row: column 0 padded to 20, "-", column 3 padded to 4 (longer
// texts are kept whole). A row without a fourth column gives a blank suffix.
std::string PlanBatchCode(const Variant& row);
// The codes of a lookup answer: one row, or an array of rows.
std::vector<std::string> PlanBatchCodes(const Variant& answer);

// Column 0 of the first row of a lookup answer (one row, or an array of rows).
std::string FirstColumn(const Variant& answer);

// A code without the separator: under an edit mask the mask's literal characters are dropped
// (the text is read with literals kept and written without them); without a mask every "-" is
// deleted and the result trimmed.
std::string WithoutSeparator(std::string_view code, std::string_view mask);
// A panel value (range [4, begin, final] or list [5, rows...]) with the separator removed from
// every code: the range ends, and the caption of every list row.
Variant WithoutSeparators(const Variant& panelValue, std::string_view mask);

// [item index + 1, item text] of a drop-down list or radio group (index -1 gives [0, text]).
Variant ChoiceValue(int itemIndex, const std::string& text);
// "Y" or "N".
std::string YesNo(bool checked);
// The report layout of a sort order: "B" by purchase date (item 1), else "A" by item.
std::string LayoutFor(int sortIndex);

}  // namespace pxq::pxqr07
