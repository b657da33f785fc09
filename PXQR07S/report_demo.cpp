// pxqr07s_demo FOLDER [CULTURE-CODE-PAGE]: seeds a demo store in FOLDER and writes a sample
// purchase-plan report (three plan batches, a page for each, amounts, footer and sign-off on
// every page) into FOLDER/Reports; prints the run's message. For documentation pictures.
#include <cstdio>
#include <string>

#include "PXQR07S/svr_controller.h"
#include "PXQR07S/test_options.h"
#include "appserver/store/seed.h"
#include "appserver/store/store.h"
#include "platform/os/codepage.h"

// Exits with 2 and the usage text when no folder is given; the code page argument is optional.
int main(int argc, char** argv) {
  using namespace pxq;
  using namespace pxq::pxqr07s;
  if (argc < 2) {
    std::fprintf(stderr, "usage: pxqr07s_demo FOLDER [CODE-PAGE]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::shared_ptr<appserver::Store> store = appserver::OpenSqliteStore(folder / "demo.db");
  // Seeds only when the plan-line table is empty, so a later run on the same folder reuses the
  // stored demo data.
  if (store->Query("SELECT COUNT(*) FROM LRPLB")[0][0].ToInt() == 0) appserver::SeedDemo(*store);
  RunEnvironment env;
  // Every run opens this one store whatever its arguments, and the engine flag is left as the
  // caller set it.
  env.openStore = [store](const RunArgs&, bool&) -> RunQuery {
    return
        [store](const std::string& sql, const std::vector<Variant>& p,
                const std::function<void(const TextRow&)>& row) { store->QueryTexts(sql, p, row); };
  };
  env.outputRoot = folder / "Reports";
  // Flags 3 ask for both the report files and the HTML page, which the report tests request apart
  // with 1 and 2.
  env.outputFlags = [](const RunArgs&) { return 3; };
  env.today = [] { return std::string("20240615"); };
  env.rights = [](const RunArgs&) { return RunEnvironment::Rights{true, true}; };  // U01's
  VarArray info = test::DefaultInfo();
  // Slots 1 and 2 hold the batch range and the factory, 11 and 12 turn on amounts and a page per
  // batch, and 14 and 15 hold the two note blocks, both printed on every page.
  info[1] = test::Range(test::Batch("LRP2024-02"), test::Batch("LRP2024-04"));
  info[2] = "F01";
  info[11] = "Y";
  info[12] = "Y";
  info[14] = test::Block(true, u"审核: 采购主管", u"核准: 厂长");
  info[15] = test::Block(true, u"本表依批次需求计划产生, 交货日以供应商确认为准");
  const std::string codePage = argc > 2 ? argv[2] : "936";
  Variant args = VarArrayOf({"2024061500001", "A", "DEMO", "U01", "DB1", Variant(info), 1, "R",
                             "202406150001", "P1", 1, codePage});
  TPxqr07SvrController c(env);
  // Run raises on any failure; its message goes to standard error and the exit code is 1.
  try {
    c.Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::u16string text;
  c.GetMessageText(text);
  std::printf("%s", os::WideToUtf8(text).c_str());
  return 0;
}
