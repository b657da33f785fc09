// The editions' controls of the options dialog: the earlier edition's two notification boxes and
// the later edition's recipient list, each read as a description of its own right after
// TfrmBaseOpt's.
#include "lib/options/edition.h"

#include <sstream>

#include "lib/options/base_opt.h"
#include "platform/vcl/form_description.h"

namespace pxq::options {

using namespace vcl;

// Builds a description text that reopens the dialog and each component on the dotted path as
// "inherited" blocks, puts `objects` inside the innermost one, then closes them all. For
// "pgOption.tsOption2" it reads "inherited <dialog>: <class>", "  inherited pgOption: ...", "
// inherited tsOption2: ...", the objects, then "    end", "  end", "end".
void ReadEditionControls(TfrmBaseOpt& dialog, const std::string& parentPath,
                         const std::string& objects) {
  std::ostringstream text;
  text << "inherited " << dialog.Name() << ": " << dialog.ClassName() << "\n";
  int depth = 0;
  std::istringstream path(parentPath);
  for (std::string name; std::getline(path, name, '.');) {
    TComponent* c = dialog.FindComponent(name);
    // A name the dialog does not own raises EReadError before anything is read, so no partial set
    // of controls is added.
    if (!c) throw EReadError("edition controls: component " + name + " not found");
    text << std::string(2 * ++depth, ' ') << "inherited " << name << ": " << c->ClassName() << "\n";
  }
  text << objects;
  // Closes the nested blocks innermost first, each with the indent it was opened with.
  for (; depth > 0; --depth) text << std::string(2 * depth, ' ') << "end\n";
  text << "end\n";
  ReadDescription(&dialog, text.str());
}

namespace {

class TEarlierEdition : public TEdition {
 public:
  int Version() const override { return 7; }
  void DescriptionRead(TfrmBaseOpt& dialog, const TMetaClass& described) const override {
    // Only TfrmBaseOpt's own level adds the check boxes, so they follow its controls in tsOption2
    // at tab orders 2 and 3; other classes of the chain add nothing.
    if (&described != &TfrmBaseOpt::StaticClass()) return;
    ReadEditionControls(dialog, "pgOption.tsOption2", R"(
      object chkMessage: TBitCheckBox
        Left = 10
        Top = 162
        Width = 96
        Height = 17
        Caption = '显示讯息'
        TabOrder = 2
      end
      object chkBBCall: TBitCheckBox
        Left = 108
        Top = 162
        Width = 96
        Height = 17
        Caption = 'B.B.CALL'
        TabOrder = 3
      end
)");
  }
};

}  // namespace

void TLaterEdition::DescriptionRead(TfrmBaseOpt& dialog, const TMetaClass& described) const {
  // Same level check as the earlier edition; btnNotify is read disabled.
  if (&described != &TfrmBaseOpt::StaticClass()) return;
  ReadEditionControls(dialog, "pgOption.tsOption2", R"(
      object chkNotify: TBitCheckBox
        Left = 10
        Top = 162
        Width = 96
        Height = 17
        Caption = '完成后通知'
        TabOrder = 2
        OnClick = chkNotifyClick
      end
      object btnNotify: TF2Button
        Left = 108
        Top = 156
        Width = 23
        Height = 23
        Hint = '选择需要通知的用户'
        GlyphIndex = 39
        AutoAlign = False
        Enabled = False
        OnClick = btnNotifyClick
      end
)");
}

const TEdition& EarlierEdition() {
  // Function-local static: one instance per edition, built on first call, and the returned
  // reference stays valid for the program's run.
  static const TEarlierEdition edition;
  return edition;
}

const TEdition& LaterEdition() {
  static const TLaterEdition edition;
  return edition;
}

}  // namespace pxq::options
