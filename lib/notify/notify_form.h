// TfrmNotify: the recipient editor. A grid of recipients (code, name, mobile, e-mail, type and
// the message, SMS and e-mail channels) loaded from and saved to the recipient list text
// (recipients.h). Recipients are picked from the ERP's user register through the owning
// condition dialog's lookup window or, in portal mode, from the portal's user list.
#pragma once

#include <string>
#include <vector>

#include "lib/dialog/base_gene.h"
#include "lib/dialog/nt_form.h"
#include "lib/notify/portal.h"
#include "lib/notify/recipients.h"
#include "platform/vcl/align_grid.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::notify {

// Grid columns.
enum RecipientColumn : int {
  kColCode = 0,
  kColName,
  kColMobile,
  kColMail,
  kColType,
  kColMessage,
  kColSms,
  kColEmail,
  kRecipientColumns
};

class TfrmNotify : public dialog::TNTForm {
  PXQ_CLASS(TfrmNotify)
 public:
  explicit TfrmNotify(vcl::TComponent* owner);

  vcl::TStringAlignGrid* grReceive = nullptr;
  vcl::TBitBtn* BitBtn1 = nullptr;
  vcl::TBitBtn* BitBtn2 = nullptr;
  vcl::TMemo* me04 = nullptr;
  vcl::TMemo* me01 = nullptr;

  // "Y" when the company starts the portal; the portal web service's address.
  std::string PortalSwitch;
  std::string PortalAddress;
  // The list text made by OK.
  std::string ResultXml;
  // How the portal is called and its failures shown (the web-service library and a message
  // box by default).
  PortalCall Portal;

  bool PortalMode() const { return PortalSwitch == "Y" && !PortalAddress.empty(); }
  // The type list: only the portal user type in portal mode, else only the system user type.
  void PrepareTypeList();
  // The grid from a list text: a header and one row a recipient (at least one row).
  void LoadXml(const std::string& xml);
  // The list text of the grid's rows that have a recipient code ("N" when none has one).
  std::string SaveXml() const;
  // The recipients of the grid's rows, empty rows included.
  std::vector<Recipient> Rows() const;
  // Picks a user into the current row (the ellipsis button or F2).
  void PickUser();

 protected:
  void DoCreate() override;
  // Translates the form, then converts it (cells loaded before included) for the display.
  void DoShow() override;

 private:
  void BitBtn1Click(vcl::TObject* sender);
  void GridKeyDown(vcl::TObject* sender, vcl::Word& key, vcl::TShiftState shift);
  void GridEditButtonClick(vcl::TObject* sender);
  std::string TypeLine(char type) const;
  void FillRow(int row, const Recipient& r);
  dialog::TfrmBaseGene* OwnerDialog() const;
};

// Opens the editor over `owner` with the list text `xml`; the edited list when it was closed
// with OK, else `xml` unchanged. `portal` replaces the editor's portal call when given.
std::string EditRecipients(dialog::TfrmBaseGene* owner, const std::string& xml,
                           const std::string& portalSwitch, const std::string& portalAddress,
                           const PortalCall* portal = nullptr);

}  // namespace pxq::notify
