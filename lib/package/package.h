// The condition package: the one value a dialog hands to the report server for a job.
//
//   [0] environment   array 1..e   (entries below; e is 9, 12 or 14 by the dialog)
//   [1] option texts  array 1..o   each [caption, control name]
//   [2] option info   array 1..o   the condition values, in the order of the option texts (a
//                                  report may keep more values than it names)
//   [3] schedule      ["Y", "hh:mm", pattern, range]           periodic jobs only (schedule.h)
//   [4] date rules    [k, rule 1, ..., rule k]                 periodic jobs only (schedule.h)
//
// Read() takes a package from anywhere (a dialog, the store, a network peer) and checks its
// shape; what is wrong is raised as TPackageError naming the element, e.g. "package[0][10]".
// Texts are narrow in the ANSI code page or wide; Narrow() and Wide() convert either way.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/variant/variant.h"

namespace pxq::package {

// Element `index` of a one-dimensional array; nullptr when `array` is no such array or lacks it.
const Variant* Find(const Variant& array, int index);
// The same as a value; empty when missing.
Variant Element(const Variant& array, int index);

// One entry of the option texts: [caption, control name].
Variant OptionText(std::string_view caption, std::string_view control);

// A text value in the ANSI code page (wide texts narrowed, numbers formatted, blanks empty).
std::string Narrow(const Variant& value);
// A narrow ANSI text as the wide text automation carries.
Variant Wide(std::string_view ansi);

class TPackageError : public std::runtime_error {
 public:
  TPackageError(std::string path, const std::string& what)
      : std::runtime_error(path + ": " + what), Path(std::move(path)) {}
  std::string Path;  // "package[0][10]"
};

// The parts of a package (0-based).
enum TPart : int {
  ptEnvironment = 0,
  ptOptionTexts = 1,
  ptOptionInfo = 2,
  ptSchedule = 3,
  ptRules = 4,
};

// Environment entries (1-based).
enum TEnv : int {
  enProgram = 1,        // program code, upper case
  enEnvCount = 2,       // number of environment entries
  enOptionCount = 3,    // number of option texts and values
  enCompany = 4,        // company code
  enUser = 5,           // user code
  enDataSource = 6,     // data source code
  enCreated = 7,        // date and time the package was built
  enServerClass = 8,    // class name of the server object
  enJobKind = 9,        // "R" a report; lower case for a periodic job
  enGenMode = 10,       // 0 job queue, 1 at once, 2 at a given time (every periodic job)
  enGenTime = 11,       // date and time of the (first) run
  enRecipients = 12,    // recipients as XML, empty without notification (the earlier
                        // edition: its notification choice as a number)
  enOutputFlags = 13,   // report outputs, bits 0..2
  enLayoutSuffix = 14,  // suffix of the report's layout file
};
constexpr int kMinEnvCount = enJobKind;
constexpr int kMaxEnvCount = enLayoutSuffix;
// Bounds of what a reader accepts.
constexpr int kMaxOptions = 4096;

enum TGenMode { gmQueue = 0, gmAtOnce = 1, gmAtTime = 2 };

class TConditionPackage {
 public:
  // An empty package of `envCount` entries and `optionCount` options, for a writer.
  TConditionPackage(int envCount, int optionCount);

  // Checks and reads a package; TPackageError for a malformed one.
  static TConditionPackage Read(const Variant& package);
  // The package as it travels: bounds 0..2, or 0..4 with a schedule.
  Variant ToVariant() const;

  int EnvCount() const { return env_.Array().High(); }
  int OptionCount() const { return texts_.Array().High(); }

  // An environment entry; empty when the package has fewer entries.
  const Variant& Entry(int entry) const;
  void SetEntry(int entry, Variant value);
  std::string Text(int entry) const { return Narrow(Entry(entry)); }
  // An entry as an integer; `fallback` when it is blank. TPackageError when it is not a number.
  int Number(int entry, int fallback = 0) const;
  // The generation mode (entry 10), gmAtTime for a periodic package.
  int GenMode() const;

  // The whole environment as a writer filled it: a one-dimensional array 1..e, e within
  // kMinEnvCount..kMaxEnvCount. TPackageError otherwise.
  void SetEnvironment(Variant environment);

  const Variant& OptionTexts() const { return texts_; }
  const Variant& OptionInfo() const { return info_; }
  void SetOptionText(int index, std::string_view caption, std::string_view control);
  // The option texts or values as a writer filled them: a one-dimensional array 1..o.
  void SetOptionTexts(Variant texts);
  void SetOptionInfo(Variant info);
  Variant& OptionValue(int index);

  // The option index whose text names `control` (the first one), if any.
  std::optional<int> IndexOf(std::string_view control) const;
  // The value and caption of the option named `control`; empty when there is none.
  Variant ValueOf(std::string_view control) const;
  std::string CaptionOf(std::string_view control) const;

  bool Periodic() const { return !schedule_.IsBlank(); }
  const Variant& Schedule() const { return schedule_; }
  const Variant& Rules() const { return rules_; }
  void SetSchedule(Variant schedule, Variant rules);

 private:
  TConditionPackage() = default;
  Variant env_, texts_, info_, schedule_, rules_;
};

}  // namespace pxq::package
