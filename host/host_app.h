// The host application object handed to plug-ins in the controller's HostApp, and the three
// service objects it gives out. All are automation objects called late-bound by name:
//
//   HostApp       VersionType, ProductID (properties); GetMessage(kind, number);
//                 Com_Counter(), Com_Validator(), Com_F2Window(); CallHelp([prefix, topic]);
//                 GetFileList([file name])
//   counter       GetSysInfo(var company); GetCounter(name, var arguments, [company, source])
//   validator     ProductID, BaseLimited (properties); CheckValue and QueryData(var table,
//                 var key, var data source, var parameters, var result)
//   lookup window F2GetData(array of 19 values); GetPhrase(var user, var source, window);
//                 ShowInputDay([year minus 1911, start date, data source])
//
// The objects share one HostContext: the message catalogue and language, the ERP data behind
// the answers, the windows shown to the user, and the installation folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/erp_data.h"
#include "host/lookup_ui.h"
#include "host/message_catalogue.h"
#include "platform/automation/automation.h"

namespace pxq::host {

// A message fetched from the catalogue by a plug-in: the identifier as asked and its UTF-8
// text (empty when the identifier is not in the catalogue).
struct RecordedMessage {
  std::string id;
  std::string text;
};

struct HostContext {
  MessageCatalogue catalogue;
  std::string language = "CHS";  // catalogue language: CHS, CHT or ENG
  std::shared_ptr<ErpData> data;
  std::shared_ptr<LookupUi> ui = std::make_shared<NoUserUi>();
  // Installation folder: help pages under Help/, the update folder Update/, phrases in
  // Phrase.txt.
  std::filesystem::path installFolder;
  // Opens a document (a help page) for the user; false when it could not be opened.
  std::function<bool(const std::string&)> openDocument;
  // The company of the session: given by the host, else the last one whose settings were
  // read. Register queries are limited to it (the data-source code stands in without one).
  std::string company;
  std::int32_t versionType = 9;
  std::int32_t productId = 3;
  // Every catalogue lookup, in order: what the plug-in raised.
  std::vector<RecordedMessage> messages;
  // Help pages asked for, in order (the file that was opened, or the topic when none exists).
  std::vector<std::string> helpRequests;
};

// The automation class names the host's application object is registered under.
inline constexpr char kHostAppClass[] = "VantorWorkCenter.Manager";

class THostApp : public AutoObject {
 public:
  explicit THostApp(std::shared_ptr<HostContext> context) : context_(std::move(context)) {}
  Variant Invoke(std::string_view name, Args& args) override;
  Variant GetProperty(std::string_view name) override;
  std::string ClassName() const override { return kHostAppClass; }
  HostContext& Context() { return *context_; }

  // The file description of a server-side library in the update folder, or empty text.
  std::string FileDescription(const std::string& fileName) const;

 private:
  std::shared_ptr<HostContext> context_;
};

class TComCounter : public AutoObject {
 public:
  explicit TComCounter(std::shared_ptr<HostContext> context) : context_(std::move(context)) {}
  Variant Invoke(std::string_view name, Args& args) override;
  std::string ClassName() const override { return "Com_Counter"; }

 private:
  std::shared_ptr<HostContext> context_;
};

class TComValidator : public AutoObject {
 public:
  explicit TComValidator(std::shared_ptr<HostContext> context) : context_(std::move(context)) {}
  Variant Invoke(std::string_view name, Args& args) override;
  Variant GetProperty(std::string_view name) override;
  void SetProperty(std::string_view name, const Variant& value) override;
  std::string ClassName() const override { return "Com_Validator"; }

 private:
  std::shared_ptr<HostContext> context_;
  Variant productId_{3};
  Variant baseLimited_{std::u16string()};
};

class TComF2Window : public AutoObject {
 public:
  explicit TComF2Window(std::shared_ptr<HostContext> context) : context_(std::move(context)) {}
  Variant Invoke(std::string_view name, Args& args) override;
  std::string ClassName() const override { return "Com_F2Window"; }

 private:
  Variant F2GetData(const Variant& request);
  Variant GetPhrase();
  Variant ShowInputDay(const Variant& request);
  std::shared_ptr<HostContext> context_;
};

// A new host application object as a Variant.
Variant NewHostApp(std::shared_ptr<HostContext> context);

// Texts of a Variant for display (UTF-8): wide texts decoded, narrow texts read in the ANSI
// code page, numbers formatted, anything else empty.
std::string DisplayText(const Variant& value);

}  // namespace pxq::host
