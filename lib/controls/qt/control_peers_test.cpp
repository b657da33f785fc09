// The peers of the framework's self-drawing controls paint what the model computes.
#include "lib/controls/qt/control_peers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTabBar>
#include <vector>

#include "lib/controls/qt/test_environment.h"
#include "lib/controls/radio_controls.h"
#include "platform/qt/peer.h"
#include "platform/qt/text.h"
#include "platform/qt/view.h"
#include "platform/vcl/form.h"
#include "testing/testing.h"

namespace pxq::controls::qt {
namespace {

using namespace vcl;
using namespace ::pxq::qt;

class ControlPeers : public ::testing::Test {
 protected:
  void SetUp() override { form->SetBounds(0, 0, 300, 200); }
  void TearDown() override { delete form; }
  QImage Grab(TControl* c) { return view.PeerOf(*c)->Widget()->grab().toImage(); }

  QtView view;
  TForm* form = new TForm(nullptr);
};

TEST_F(ControlPeers, PageControlTabsAreDrawnByTheModel) {
  auto* pages = new controls::TExtPageControl(form);
  pages->SetParent(form);
  pages->SetBounds(0, 0, 300, 150);
  for (const char* caption : {"One", "Hidden", "Three"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
  }
  pages->Pages(1)->SetTabVisible(false);
  form->Show();

  // Without a handler the active tab is filled in the active-caption colour, the others in
  // the inactive-caption colour.
  auto* tabs = view.PeerOf(*pages)->Widget()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  const QImage image = tabs->grab().toImage();
  EXPECT_EQ(image.pixelColor(tabs->tabRect(0).topLeft() + QPoint(3, 3)), ToQColor(clActiveCaption));
  EXPECT_EQ(image.pixelColor(tabs->tabRect(1).topLeft() + QPoint(1, 1)),
            ToQColor(clInactiveCaption));

  // A handler is asked for every visible tab, with the active one marked.
  std::vector<std::pair<int, bool>> drawn;
  pages->OnDrawTab = [&](TObject*, int tab, const TRect&, bool active) {
    drawn.push_back({tab, active});
  };
  tabs->grab();
  ASSERT_GE(drawn.size(), 2u);
  drawn.resize(2);
  EXPECT_EQ(drawn, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}}));
}

TEST_F(ControlPeers, RadioButtonCaptionIsPaintedInItsColor) {
  auto* radio = new controls::TNtRadioButton(form);
  radio->SetParent(form);
  radio->SetBounds(10, 10, 120, 20);
  radio->SetCaption("Radio");
  radio->SetColor(clRed);
  form->Show();
  const controls::TRadioCaptionPaint p = radio->CaptionPaint();
  EXPECT_EQ(Grab(radio).pixelColor(p.TextLeft - 2, 1), QColor(Qt::red));
}

}  // namespace
}  // namespace pxq::controls::qt
