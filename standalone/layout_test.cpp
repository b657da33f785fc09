// The stand-alone program's dialog against a fresh demo installation, in a real Qt window: every
// page, in each interface language the installation can be set to, through the layout check.
// The dialog here is the program's own (its caption carries the program version's mark, its
// server is the installation's in-process application server), not a test double.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PXQR07C/pxqr07.h"
#include "lib/controls/qt/test_environment.h"
#include "platform/os/codepage.h"
#include "platform/qt/view.h"
#include "platform/vcl/application.h"
#include "standalone/program.h"
#include "testing/layout_check.h"
#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;

// The installation's client profile with the interface code page chosen.
void ChooseInterfaceCodePage(const fs::path& install, const std::string& codePage) {
  for (const auto& entry : fs::recursive_directory_iterator(install)) {
    if (entry.path().filename() != "CorvaneC.ini") continue;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string section = "[CodePage]\nUICodePage=" + codePage + "\n";
    const auto at = text.find("[CodePage]");
    if (at == std::string::npos) {
      text += "\n" + section;
    } else {
      const auto end = text.find("\n[", at + 1);
      text.replace(at, end == std::string::npos ? std::string::npos : end + 1 - at, section);
    }
    std::ofstream(entry.path(), std::ios::trunc) << text;
  }
}

TEST(StandaloneWindow, EveryPageFitsInEachLanguage) {
  pxq::testing::TempDir dir;
  const fs::path install = dir.path() / "demo";
  const std::string init = std::string(PXHOST_FILE) + " init " + install.string() + " >/dev/null";
  ASSERT_EQ(std::system(init.c_str()), 0);
  pxq::standalone::PrepareProcess(install);
  const fs::path program = dir.path() / "PXQR07CE";

  struct Language {
    int systemCodePage;
    const char* uiCodePage;
    const char* code;
    const char* mark;     // UTF-8
    const char* company;  // UTF-8, the demo company's name from the database (GB2312)
  } languages[] = {
      {936, "936", "CHS", "[您现在运行的是Exe版本!]", "示范电子股份有限公司"},
      {950, "950", "CHT", "Exe", "示範電子股份有限公司"},
      // An English interface on a Chinese system, where the company's name can be shown.
      {936, "437", "ENG", "[You are running the stand-alone program!]", "示范电子股份有限公司"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    pxq::testing::ScopedCodePage codePage(l.systemCodePage);
    ChooseInterfaceCodePage(install, l.uiCodePage);
    pxq::qt::QtView view;
    bool closed = false;
    auto* form = pxq::standalone::CreateDialog(program, [&closed] { closed = true; });
    pxq::vcl::Application().ProcessMessages();
    ASSERT_FALSE(closed) << "the dialog closed itself";
    ASSERT_TRUE(form->Visible());
    // The caption: the program's name, the program version's mark and the company.
    const std::string caption = pxq::os::AnsiToUtf8(form->Caption());
    EXPECT_NE(caption.find(l.mark), std::string::npos) << caption;
    EXPECT_NE(caption.find(l.company), std::string::npos) << caption;
    struct Page {
      pxq::vcl::TTabSheet* sheet;
      const char* name;
    } pages[] = {{form->tsOption1, "basic"},
                 {form->TabSheet1, "advanced"},
                 {form->tsOption2, "system"},
                 {form->tsPeriodOption, "periodic"}};
    for (const Page& p : pages) {
      SCOPED_TRACE(p.name);
      ASSERT_NE(p.sheet, nullptr);
      if (p.sheet == form->tsPeriodOption) {
        form->btnPeriod->Click();
      } else {
        form->pgOption->SetActivePage(p.sheet);
      }
      QApplication::processEvents();
      EXPECT_EQ(pxq::testing::CheckFormLayout(view, *form, install / "MultiLanguage" / l.code),
                pxq::testing::NoLayoutFaults());
    }
    if (const char* shots = std::getenv("PXQ_SCREENSHOT_DIR"); shots && *shots)
      view.SaveScreenshot(
          *form, (fs::path(shots) / ("standalone_" + std::string(l.code) + ".png")).string());
    // The program's dialog frees itself when it closes.
    form->Close();
    pxq::vcl::Application().ProcessMessages();
    if (!closed) delete form;
  }
}

}  // namespace
