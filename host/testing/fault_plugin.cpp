// Report plug-ins that fail in one way each, for the host's failure tests. PXQ_FAULT selects:
//   1  GetController raises
//   2  Initialize raises
//   3  the dialog closes itself during Initialize (notification 304, then no dialog)
//   4  GetController answers no controller
//   5  every operation of the controller raises; its notifications come without a sender, and
//      its destruction sends one too (a destructor cannot raise across the boundary)
#include <stdexcept>
#include <string>

#include "lib/boundary/base_controller.h"

namespace {

using namespace pxq::boundary;

[[noreturn]] void Raise(const char* operation) {
  throw std::runtime_error(std::string(operation) + " raised in the plug-in");
}

class TRaisingController final : public TDLLBaseController {
 public:
  ~TRaisingController() override { Notify(kNotifyDestroyed); }
  std::u16string GetVersion() override { Raise("GetVersion"); }
  std::int32_t GetVisible() override { Raise("GetVisible"); }
  void SetVisible(WordBool) override { Raise("SetVisible"); }
  WindowHandle GetHandle() override { Raise("GetHandle"); }
  std::int32_t Initialize(const pxq::Variant&) override {
    Notify(kNotifyCreated);
    Notify(12345);
    Raise("Initialize");
  }
  std::int32_t ApplyConditions(const pxq::Variant&) override { Raise("ApplyConditions"); }
  std::int32_t HostCommand(std::int32_t, std::uint32_t, const pxq::Variant&) override {
    Raise("HostCommand");
  }
  pxq::Variant ShowModal() override {
    Notify(kNotifyShown);
    Raise("ShowModal");
  }
  void CloseDialog() override { Raise("CloseDialog"); }
  std::int32_t GetResult(pxq::Variant&) override { Raise("GetResult"); }
  bool IsEmpty() override { Raise("IsEmpty"); }
  void DoNotify(std::int32_t) override { Raise("DoNotify"); }

 private:
  // A broken notification: the host's sink called without the sender.
  void Notify(std::int32_t code) {
    if (OnNotify) OnNotify(code, nullptr);
  }
};

class TFaultController final : public TDLLBaseController {
 public:
  std::u16string GetVersion() override { return u"fault"; }
  std::int32_t GetVisible() override { return 0; }
  void SetVisible(WordBool) override {}
  WindowHandle GetHandle() override { return 0; }
  std::int32_t Initialize(const pxq::Variant&) override {
    if (PXQ_FAULT == 2) throw std::runtime_error("the dialog cannot be created");
    dialog_ = false;
    DoNotify(kNotifyCreated);
    DoDestroy(nullptr);
    return 0;
  }
  std::int32_t ApplyConditions(const pxq::Variant&) override { return -1; }
  std::int32_t HostCommand(std::int32_t, std::uint32_t, const pxq::Variant&) override { return -1; }
  pxq::Variant ShowModal() override { return pxq::Variant(kModalCancel); }
  void CloseDialog() override {}
  std::int32_t GetResult(pxq::Variant&) override { return -1; }
  bool IsEmpty() override { return !dialog_; }

 private:
  bool dialog_ = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TDLLBaseController* GetController() {
  if (PXQ_FAULT == 1) throw std::runtime_error("NTQ DLL Internal Error : Not Assign");
  if (PXQ_FAULT == 4) return nullptr;
  if (PXQ_FAULT == 5) return new TRaisingController();
  return new TFaultController();
}
