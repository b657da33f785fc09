// The condition package: the environment, option texts and option info, each filled by its hook
// and checked for its size and for empty entries before the job is submitted.
#include <chrono>
#include <utility>

#include "lib/dialog/base_gene.h"
#include "lib/dialog/clock.h"
#include "lib/package/package.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"

namespace pxq::dialog {

using namespace vcl;

namespace {

// An entry that no hook filled (an empty text is a value: an empty print date).
bool IsEmptyEntry(const Variant& v) { return v.IsEmpty(); }

}  // namespace

bool TfrmBaseGene::BuildConditionPackage() {
  const int e = EnvCount, o = OptionCount;
  if (e <= 0 || (o <= 0 && !ExternalRestoreOk)) {
    RaiseMessage("I;000003");
    return false;
  }
  VarArray environment(1, e), texts(1, std::max(o, 0)), info(1, std::max(o, 0));
  // The hooks may resize their arrays; the checks compare the bounds with the counts asked.
  const int expectedOptions = o;
  auto checked = [&](VarArray& a, int expected, bool filled, std::string_view id,
                     std::string_view def) {
    if (!filled) return false;
    const std::string group = GetLangMessage("TfrmBaseGene", id, true, os::SystemText(def));
    if (a.High() != expected) {
      RaiseMessage("W;000002;" + group + ";" + std::to_string(expected) + ";" +
                   std::to_string(a.High()));
      return false;
    }
    for (int i = 1; i <= expected; ++i) {
      if (!a.Contains(i) || IsEmptyEntry(a[i])) {
        RaiseMessage("W;000003;" + group + ";" + std::to_string(expected) + ";" +
                     std::to_string(i));
        return false;
      }
    }
    return true;
  };
  if (!checked(texts, expectedOptions, FillOptionTexts(texts, o - BaseOptionCount), "sOption",
               "选择条件文字"))
    return false;
  if (!checked(info, expectedOptions, FillOptionInfo(info, o - BaseOptionCount), "sOptionInf",
               "选择条件信息"))
    return false;
  if (!checked(environment, e, FillEnvironment(environment, e), "sEnvSetting", "环境设置"))
    return false;
  try {
    package::TConditionPackage built(e, std::max(o, 0));
    built.SetEnvironment(Variant(std::move(environment)));
    built.SetOptionTexts(NtConverter->ConvertToDatabase(Variant(std::move(texts))));
    built.SetOptionInfo(NtConverter->ConvertToDatabase(Variant(std::move(info))));
    ConditionPackage = built.ToVariant();
  } catch (const package::TPackageError& error) {
    // An environment count no reader accepts.
    RaiseMessage(std::string("E;000030;") + error.what());
    return false;
  }
  return true;
}

bool TfrmBaseGene::FillEnvironment(VarArray& environment, int count) {
  const std::pair<package::TEnv, Variant> values[] = {
      {package::enProgram, Variant(os::UpperAscii(programCode_))},
      {package::enEnvCount, Variant(EnvCount)},
      {package::enOptionCount, Variant(OptionCount)},
      {package::enCompany, Variant(companyCode_)},
      {package::enUser, Variant(userCode_)},
      {package::enDataSource, Variant(dataSourceCode_)},
      {package::enCreated, NowValue()},
      {package::enServerClass, Variant(serverClassName_)},
      {package::enJobKind, Variant(os::UpperAscii(JobKind))}};
  for (const auto& [entry, value] : values)
    if (entry <= count && environment.Contains(entry)) environment[entry] = value;
  return true;
}

bool TfrmBaseGene::FillOptionTexts(VarArray& texts, int n) {
  DirectQuery = true;
  try {
    texts[n + BaseOptionCount] =
        package::OptionText(lblToday ? lblToday->Caption() : std::string(), "edPrintDate");
    return true;
  } catch (const std::exception&) {
    RaiseMessage("E;000030;" + GetMessageText("I", "000011"));
    return false;
  }
}

bool TfrmBaseGene::FillOptionInfo(VarArray& info, int n) {
  try {
    std::string stored;
    const std::string text = edPrintDate ? edPrintDate->Text() : std::string();
    const std::string sep = DateSeparator();
    const bool partial =
        !text.empty() && !sep.empty() && (text.starts_with(sep) || text.ends_with(sep));
    if (!text.empty() && !partial) stored = DisplayToStoredDate(text);
    // The empty template reads as no date; so does a half-typed one.
    if (stored == text && stored.find_first_not_of("0123456789") != std::string::npos)
      stored.clear();
    info[n + BaseOptionCount] = Variant(stored);
    return true;
  } catch (const std::exception&) {
    RaiseMessage("E;000030");
    return false;
  }
}

}  // namespace pxq::dialog
