// The controller drives the real generic condition dialog through a loaded library
// (PXQR07T.so, gene_dialog.cpp): initialisation from the host parameters, showing, closing,
// the host's conditions and the outcome in notification 304.
#include <gtest/gtest.h>

#include "PXQR07C/test_host.h"
#include "lib/dialog/test_support.h"

namespace pxq::boundary::testing {
namespace {

using Log = std::vector<std::string>;

class GenericDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    // The host's catalogue: the texts name their identifiers.
    host.hostApp->On("GetMessage",
                     [](Args& a) { return Variant(a[0].ToWide() + u";" + a[1].ToWide()); });
  }

  dialog::testing::Installation installation;
  TestHost host{PXQ_GENE_PLUGIN_FILE};
};

Variant ShortParams() {
  return Variant(VarArray::Of({Variant(u"796"), Variant(u"C01"), Variant(u"DS01"), Variant(0)}));
}

TEST_F(GenericDialog, InitialisesOnceShowsAndReportsItsOutcome) {
  auto c = host.NewController();
  ASSERT_EQ(c->Initialize(HostParams()), 0);
  EXPECT_EQ(host.log, (Log{"notify 256"}));
  EXPECT_EQ(c->GetVersion(), u"870401-9.99.01");
  Variant identity;
  ASSERT_EQ(c->GetResult(identity), 0);
  EXPECT_EQ(identity.Array()[0], Variant(u"796"));
  EXPECT_EQ(identity.Array()[1], Variant(u"C01"));
  EXPECT_EQ(identity.Array()[2], Variant(u"PXQR07"));
  EXPECT_EQ(identity.Array()[3], Variant(u"PXQR07"));  // not in the program register

  // A second Initialize is refused and changes nothing.
  EXPECT_EQ(c->Initialize(Variant(VarArray::Of({u"x", u"y", u"z", 0, u"e"}))), -1);
  ASSERT_EQ(c->GetResult(identity), 0);
  EXPECT_EQ(identity.Array()[0], Variant(u"796"));

  c->SetVisible(kWordTrue);
  EXPECT_EQ(c->GetVisible(), -1);
  EXPECT_NE(c->GetHandle(), 0u);

  // During notification 304 the host still reads the closing dialog's result and version.
  Variant resultAt304;
  std::u16string versionAt304;
  host.onNotify = [&](std::int32_t code, TDLLBaseController* sender) {
    if (code != 304) return;
    EXPECT_EQ(sender->GetResult(resultAt304), 0);
    versionAt304 = sender->GetVersion();
  };
  c->CloseDialog();
  EXPECT_EQ(host.log.back(), "notify 304");
  ASSERT_TRUE(resultAt304.IsArray());
  EXPECT_EQ(resultAt304.Array()[2], Variant(u"PXQR07"));
  EXPECT_EQ(versionAt304, u"870401-9.99.01");
  EXPECT_TRUE(c->IsEmpty());
  EXPECT_EQ(c->ResultCode, 0);
  Variant after(u"untouched");
  EXPECT_EQ(c->GetResult(after), -1);
}

TEST_F(GenericDialog, ShortHostArrayFailsAndTheDialogClosesWhenShown) {
  auto c = host.NewController();
  EXPECT_EQ(c->Initialize(ShortParams()), -1);
  EXPECT_FALSE(c->IsEmpty());
  // The first message asked for the element; the connection was not set up after it.
  EXPECT_EQ(host.hostApp->CallCount("GetMessage"), 2);
  c->SetVisible(kWordTrue);
  EXPECT_TRUE(c->IsEmpty());
  EXPECT_EQ(host.log.back(), "notify 304");
}

TEST_F(GenericDialog, ModalSessionAndHostConditions) {
  auto c = host.NewController();
  ASSERT_EQ(c->Initialize(HostParams()), 0);
  // Component values for the dialog: written, and in mode 0 OK is not pressed.
  const Variant names(VarArray::Of({Variant(VarArray::Of({u"ed02.text", u"ed02"})),
                                    Variant(VarArray::Of({u"chk03.checked", u"chk03"}))}));
  const Variant values(VarArray::Of({Variant(u"A01"), Variant(u"True")}));
  const Variant set(VarArray::Of(
      {Variant(0),
       Variant(VarArray::Of({Variant(true), Variant(VarArray::Of({names, values}))}))}));
  EXPECT_EQ(c->ApplyConditions(Variant(VarArray::Of({Variant(0), set}))), 0);
  EXPECT_EQ(c->HostCommand(5, 0, Variant(u"not a condition set")), 0);
  EXPECT_EQ(c->HostCommand(1, 0, set), -1);

  // The headless session ends as if the user closed the window: the dialog frees itself.
  bool deletedAt304 = false;
  host.onNotify = [&](std::int32_t code, TDLLBaseController* sender) {
    if (code != 304) return;
    delete sender;  // a host may delete the controller from its notification
    deletedAt304 = true;
  };
  EXPECT_EQ(c.release()->ShowModal(), Variant(2));
  EXPECT_TRUE(deletedAt304);
}

}  // namespace
}  // namespace pxq::boundary::testing
