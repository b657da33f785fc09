// The run's argument array (lib/report/server_controller.h) read into named fields.
#pragma once

#include <string>

#include "platform/variant/variant.h"

namespace pxq::pxqr07s {

struct RunArgs {
  std::string jobText, extName, company, user, dataSource, jobKind, reportNo, productId;
  Variant optionInfo;
  int count = 1;
  bool directQuery = false;
  int codePage = 936;    // the interface's display code page
  int outputFlags = -1;  // the package's output flags when the caller gives them, else -1
};

// Fills `out`; answers an empty text, or the reason (English) the array cannot be read.
std::string ReadRunArgs(const Variant& args, RunArgs& out);

// The culture of a display code page: "en" for 437, "zh-CHS" for 936, "zh-CHT" otherwise.
std::string CultureOfCodePage(int codePage);

// Program code + job text + report number + layout suffix: the name under which a job's report
// files are kept and the web report page finds them ("MainTable").
std::string MainTableName(const RunArgs& args);

}  // namespace pxq::pxqr07s
