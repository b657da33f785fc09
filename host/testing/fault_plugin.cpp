// Report plug-ins that fail in one way each, for the host's failure tests. PXQ_FAULT selects:
//   1  GetController raises
//   2  Initialize raises
//   3  the dialog closes itself during Initialize (notification 304, then no dialog)
//   4  GetController answers no controller
#include <stdexcept>

#include "lib/boundary/base_controller.h"

namespace {

using namespace pxq::boundary;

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
  return new TFaultController();
}
