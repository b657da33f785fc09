// The host's windows in Qt: the lookup window (rows of a table with a search box; single or
// multiple selection) and the date quick-pick calendar (Gregorian years, or years minus 1911).
// Both are modal dialogs of the running QApplication; without one every question is answered
// as a cancel.
#pragma once

#include <functional>
#include <string>

#include "host/lookup_ui.h"

class QDialog;

namespace pxq::host {

class QtLookupUi : public LookupUi {
 public:
  // `language` is the catalogue language (CHS, CHT, ENG) of the buttons and labels.
  explicit QtLookupUi(std::string language) : language_(std::move(language)) {}
  std::optional<std::vector<int>> ChooseRows(const LookupRequest& request) override;
  std::optional<std::string> ChooseDate(const std::string& start, bool rocYears) override;

  // Called with each window once it is laid out and shown, before the user acts (tests and
  // screenshots drive the window from here; the window's result ends the loop).
  std::function<void(QDialog&)> onShown;

 private:
  std::string language_;
};

}  // namespace pxq::host
