// One machine-readable result line of a benchmark, collected by run_benchmarks.sh into the
// table of every benchmark:
//   BENCH<TAB>row<TAB>what<TAB>measured<TAB>baseline<TAB>ratio<TAB>goal<TAB>met<TAB>note
#pragma once

#include <cstdio>
#include <string>

namespace pxq::bench {

inline std::string Fixed(double value, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// `measured` and `baseline` are short texts with their units ("812.3 ms"); `note` carries a
// second figure of the row (memory, throughput) or "-".
inline void PrintResult(const std::string& row, const std::string& what,
                        const std::string& measured, const std::string& baseline, double ratio,
                        const std::string& goal, bool met, const std::string& note = "-") {
  std::printf("BENCH\t%s\t%s\t%s\t%s\t%.2f\t%s\t%s\t%s\n", row.c_str(), what.c_str(),
              measured.c_str(), baseline.c_str(), ratio, goal.c_str(), met ? "yes" : "NO",
              note.c_str());
  std::fflush(stdout);
}

}  // namespace pxq::bench
