// Fuzz target: a job list page as the client reads it. The first byte is the number of
// schedules that come with the rows' text (the rest of the input). A page that is read writes
// back to a text that reads back to the same page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "appserver/service/job_queue_client.h"
#include "platform/automation/automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pxq;
  using namespace pxq::appserver;
  if (size == 0) return 0;
  std::vector<Variant> schedules(data[0], Variant());
  const Variant page(
      VarArray::Of({Variant(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)),
                    Variant(VarArray::Of(std::move(schedules))), Variant("next")}));
  try {
    const JobPage read = JobPageFromVariant(page);
    const Variant written = JobPageToVariant(read);
    const Variant again = JobPageToVariant(JobPageFromVariant(written));
    if (written.Array()[0].Narrow() != again.Array()[0].Narrow() || read.next != "next")
      std::abort();
  } catch (const AutomationError&) {
  }
  return 0;
}
