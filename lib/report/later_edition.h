// The later edition (9.0) of a report plug-in: the options dialog's recipient list with its
// editor (lib/notify) and the report dialog's web report button and path (web_path.h). A
// plug-in of this edition creates its dialog with
//
//   options::CreateDialog<TfrmMyReport>(report::LaterReportEdition())
//
// The earlier edition's plug-in does not link this library, so nothing of the web report path
// or the recipient editor is loaded with it.
#pragma once

#include "lib/options/edition.h"

namespace pxq::report {

const options::TEdition& LaterReportEdition();

}  // namespace pxq::report
