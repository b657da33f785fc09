// The edition of the report plug-in a dialog belongs to. One build of the dialog classes serves
// both editions: a plug-in names its edition when it creates its dialog (CreateDialog in
// base_opt.h), and the edition adds its controls to the dialog while the dialog reads its
// descriptions, then plugs in its behaviour.
//
//   earlier edition (7.0)  two check boxes, "显示讯息" and "B.B.CALL", say how the user is told
//                          that the job is done; the choice travels in environment entry 12 as
//                          a number (NotifyChannels in generation.h). No recipient list, no
//                          portal users, no web report path.
//   later edition (9.0)    the recipient list (chkNotify, btnNotify; entry 12 is the list);
//                          with the report dialog's edition library (lib/report/later_edition.h)
//                          also the recipient editor and the web report path.
//
// A dialog created without an edition (vcl::CreateForm) is of LaterEdition().
#pragma once

#include <string>

namespace pxq::vcl {
class TMetaClass;
}

namespace pxq::options {

class TfrmBaseOpt;

class TEdition {
 public:
  virtual ~TEdition() = default;

  // 7 or 9.
  virtual int Version() const = 0;
  // Whether environment entry 12 carries the recipient list (else the NotifyChannels number).
  bool RecipientList() const { return Version() >= 9; }

  // Called when the dialog has read the description of `described`, a class of its chain: the
  // edition adds the controls it has at that level (ReadEditionControls), so that they take
  // the places in the tab order that they would have in that class's own description.
  virtual void DescriptionRead(TfrmBaseOpt& dialog, const vcl::TMetaClass& described) const = 0;
  // Called once the dialog is created and has found its components.
  virtual void Install(TfrmBaseOpt& /*dialog*/) const {}
};

// Reads `objects` (object blocks, indented for the form's top level) into the dialog's
// component `parentPath` ("pgOption.tsOption2": nested inherited components), as one more
// description of the dialog.
void ReadEditionControls(TfrmBaseOpt& dialog, const std::string& parentPath,
                         const std::string& objects);

// The earlier edition (7.0).
const TEdition& EarlierEdition();

// The later edition (9.0) as far as the options dialog goes: the recipient list, without an
// editor (btnNotify keeps the list as it is).
class TLaterEdition : public TEdition {
 public:
  int Version() const override { return 9; }
  void DescriptionRead(TfrmBaseOpt& dialog, const vcl::TMetaClass& described) const override;
};
const TEdition& LaterEdition();

}  // namespace pxq::options
