// The generic condition dialog in a real Qt window (offscreen): it opens, shows its pages and
// scheme pane, and renders to a PNG. With PXQ_IMAGES_DIR set the picture is written there.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "lib/dialog/test_support.h"
#include "platform/qt/control_peers.h"
#include "platform/qt/view.h"

namespace pxq::dialog {
namespace {

TEST(DialogWindow, TheGenericDialogOpensInAWindow) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "pxq_dialog_window_test";
  char* argv[] = {name, nullptr};
  QApplication qapp(argc, argv);
  testing::Environment env;
  qt::QtView view;
  qt::RegisterControlPeers();
  auto form = testing::NewDialog(env.host);
  form->Show();
  QApplication::processEvents();
  ASSERT_NE(view.WindowOf(*form), nullptr);
  const char* dir = std::getenv("PXQ_IMAGES_DIR");
  pxq::testing::TempDir temp;
  const std::filesystem::path file =
      (dir ? std::filesystem::path(dir) : temp.path()) / "generic-dialog.png";
  ASSERT_TRUE(view.SaveScreenshot(*form, file.string()));
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  form->Hide();
}

}  // namespace
}  // namespace pxq::dialog
