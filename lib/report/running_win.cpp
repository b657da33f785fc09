/*
 * Registers the borderless waiting window with the class system through a form description that
 * holds one label and a 16-by-16 animation. At creation, it looks both controls up by name, so
 * callers can reach them through Label1 and Animate1.
 */
#include "lib/report/running_win.h"

namespace pxq::report {

using namespace vcl;

PXQ_REGISTER_CLASS(TfrmRunningWinC, dialog::TNTForm)
void TfrmRunningWinC::DefineClass(TClassBuilder<TfrmRunningWinC>& c) {
  c.Description(R"(
object frmRunningWinC: TfrmRunningWinC
  BorderStyle = bsNone
  Caption = '报表开启中，请稍候...'
  ClientWidth = 158
  ClientHeight = 51
  Color = clAqua
  Position = poOwnerFormCenter
  Font.Name = '宋体'
  Font.Height = -13
  Font.Color = clRed
  object Label1: TLabel
    Left = 8
    Top = 30
    Caption = '报表开启中，请稍候...'
    Font.Name = '宋体'
    Font.Height = -13
    Font.Color = clRed
  end
  object Animate1: TAnimate
    Left = 71
    Top = 6
    Width = 16
    Height = 16
    CommonAVI = aviFindFile
    StopFrame = 8
    Transparent = True
  end
end
)");
}

TfrmRunningWinC::TfrmRunningWinC(TComponent* owner) : dialog::TNTForm(owner) {}

void TfrmRunningWinC::DoCreate() {
  // FindComponent finds the components built from the description, so these names must match its
  // object names; dynamic_cast leaves the field null if a component has another type.
  Label1 = dynamic_cast<TLabel*>(FindComponent("Label1"));
  Animate1 = dynamic_cast<TAnimate*>(FindComponent("Animate1"));
  dialog::TNTForm::DoCreate();
}

}  // namespace pxq::report
