// TfrmPortalUser: the list of the portal's users, from which the recipient editor picks one.
#pragma once

#include <optional>
#include <vector>

#include "lib/notify/nt_dialog.h"
#include "lib/notify/portal.h"
#include "platform/vcl/align_grid.h"
#include "platform/vcl/buttons.h"

namespace pxq::notify {

class TfrmPortalUser : public TfrmNTDialog {
  PXQ_CLASS(TfrmPortalUser)
 public:
  explicit TfrmPortalUser(vcl::TComponent* owner);

  vcl::TStringAlignGrid* grUser = nullptr;
  vcl::TBitBtn* BitBtn1 = nullptr;
  vcl::TBitBtn* BitBtn2 = nullptr;

  // One row a user below the header, in list order.
  void SetUsers(const std::vector<PortalUser>& users);
  // The user of the grid's current row, taken whenever the dialog closes.
  const PortalUser& Choice() const { return choice_; }

 protected:
  void DoCreate() override;
  void ShowTexts() override;
  // Keeps the owner's caption as the owner shows it (see DoShow in the source).
  void DoShow() override;
  void DoClose(vcl::TCloseAction& action) override;

 private:
  PortalUser choice_;
};

// Shows the list modally over `owner`; the chosen user when it was closed with OK.
std::optional<PortalUser> ChoosePortalUser(vcl::TComponent* owner,
                                           const std::vector<PortalUser>& users);

}  // namespace pxq::notify
