// The start-up code of a test copy of the report library whose dialog is a small dialog
// derived from the generic condition dialog, so that the controller drives the real dialog
// through a loaded library. Its application server is an in-memory object of this library,
// registered under the server class name, so that no server needs to run.
#include <memory>

#include "lib/boundary/class_registry.h"
#include "lib/boundary/host_calls.h"
#include "lib/dialog/base_gene.h"
#include "platform/automation/classes.h"
#include "platform/automation/scripted_object.h"

namespace pxq::dialog {
namespace {

// One selection panel, one edit and one check box on the basic page.
class TfrmPxqr07T : public TfrmBaseGene {
  PXQ_CLASS(TfrmPxqr07T)
 public:
  using TfrmBaseGene::TfrmBaseGene;

 protected:
  void DescribeProgram() override {
    TfrmBaseGene::DescribeProgram();
    VersionText = "870401-9.99.01";
  }
  void AfterConnect(TSocketConnection* connection) override {
    connection->SetServerName(boundary::host::kAppServerClass);
  }
};

PXQ_REGISTER_CLASS(TfrmPxqr07T, TfrmBaseGene)
void TfrmPxqr07T::DefineClass(vcl::TClassBuilder<TfrmPxqr07T>& c) {
  c.Description(R"(
inherited frmPxqr07T: TfrmPxqr07T
  inherited tsOption1: TTabSheet
    object ed02: TEdit
      Left = 8
      Top = 8
      TabOrder = 0
    end
    object chk03: TCheckBox
      Left = 8
      Top = 36
      Caption = 'chk03'
      TabOrder = 1
    end
  end
end
)");
}

std::shared_ptr<AutoObject> NewServer() {
  auto server = ScriptedObject::Create("dmReportCounter");
  const Variant fields(VarArray::Of({Variant(VarArray::Of({"NCONDITION", "string", 40})),
                                     Variant(VarArray::Of({"CREATOR", "string", 10})),
                                     Variant(VarArray::Of({"PROGRAMME", "string", 10})),
                                     Variant(VarArray::Of({"SCONDITION", "memo", 0})),
                                     Variant(VarArray::Of({"VCONDITION", "memo", 0})),
                                     Variant(VarArray::Of({"CREATE_DATE", "string", 8}))}));
  server->Returns("AS_GetRecords", Variant(VarArray::Of({fields, Variant(VarArray(0, -1))})));
  server->Returns("LoadTable", Variant(""));
  return server;
}

boundary::ConditionDialog* NewDialog() {
  return &vcl::CreateForm<TfrmPxqr07T>(nullptr)->Boundary();
}

[[maybe_unused]] const bool kRegistered = [] {
  RegisterAutoClass(boundary::host::kAppServerClass, [] { return NewServer(); });
  boundary::frmBaseGeneClass = &NewDialog;
  return true;
}();

}  // namespace
}  // namespace pxq::dialog
