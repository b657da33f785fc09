// The report's own texts in the three cultures of the interface ("zh-CHS", "zh-CHT", "en").
#pragma once

#include <string>

namespace pxq::pxqr07s {

// Columns of a report line, in the order of the layout "A" (by item).
enum Column {
  kColBatch,
  kColLineNo,
  kColItem,
  kColItemName,
  kColItemSpec,
  kColUnit,
  kColFactory,
  kColWarehouse,
  kColSupplier,
  kColSupplierName,
  kColPlanner,
  kColDelivery,
  kColPurchase,
  kColQuantity,
  kColUnitPrice,
  kColAmount,
  kColLocked,
  kColCustomer,
  kColRemark,
  kColumnCount
};

struct ReportTexts {
  const char* title;
  const char* company;
  const char* printDate;
  const char* sortOrder;
  const char* byItem;
  const char* byPurchaseDate;
  const char* page;  // "Page %1 of %2"-style parts: before the number, between, after
  const char* pageOf;
  const char* pageEnd;
  const char* batchTotal;
  const char* total;
  const char* footer;
  const char* signIn;
  const char* yes;
  const char* no;
  const char* noLines;
  const char* columns[kColumnCount];
  // Messages of a run: %1.. are replaced by the arguments.
  const char* msgReported;     // %1 lines, %2 file list
  const char* msgWebPrepared;  // %1 lines, %2 page
  const char* msgBadOption;    // %1 entry, %2 reason
  const char* msgBadArgs;      // %1 reason
  const char* msgFailed;       // %1 reason
  // The conditions in words.
  const char* conditions;
  const char* lockedOnly;
  const char* notLocked;
  const char* anyLock;
};

const ReportTexts& TextsFor(const std::string& culture);

// The pattern with %1, %2 ... replaced by the arguments.
std::string Format(const char* pattern, std::initializer_list<std::string> args);

}  // namespace pxq::pxqr07s
