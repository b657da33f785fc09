// The host's own windows: the lookup window (a list of rows with a search box, single or
// multiple selection) and the date quick-pick calendar. The Qt view implements them
// (qt_windows.h); unattended runs and tests use a stand-in that answers without a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pxq::host {

struct LookupRequest {
  std::string title;                           // UTF-8
  std::vector<std::string> headers;            // UTF-8, one per column
  std::vector<std::vector<std::string>> rows;  // UTF-8 cell texts
  bool multiple = false;
  std::string filter;  // initial text of the search box
};

class LookupUi {
 public:
  virtual ~LookupUi() = default;
  // The indexes of the chosen rows, in list order; nullopt when the user cancelled.
  virtual std::optional<std::vector<int>> ChooseRows(const LookupRequest& request) = 0;
  // The chosen date as "YYYYMMDD" starting from `start` ("YYYYMMDD"); years shown minus 1911
  // when `rocYears`; nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseDate(const std::string& start, bool rocYears) = 0;
};

// Answers every question as a cancel: for runs without a user.
class NoUserUi : public LookupUi {
 public:
  std::optional<std::vector<int>> ChooseRows(const LookupRequest&) override { return std::nullopt; }
  std::optional<std::string> ChooseDate(const std::string&, bool) override { return std::nullopt; }
};

}  // namespace pxq::host
