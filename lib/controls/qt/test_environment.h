// The Qt application of a test program that shows framework forms in the Qt view: one
// QApplication (Qt allows one in a process), offscreen unless QT_QPA_PLATFORM says otherwise,
// created before the first test and freed after the last, with the framework's control classes
// and their peers registered. Including this header installs it in the program.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "lib/controls/qt/control_peers.h"
#include "lib/controls/register.h"

namespace pxq::controls::qt::testing {

class QtTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pxq_qt_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    RegisterControlPeers();
    controls::RegisterControlClasses();
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

}  // namespace pxq::controls::qt::testing
