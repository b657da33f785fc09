// Opening the purchase-plan dialog the way the client does: the real PXQR07C.so loaded with
// dlopen, GetController, Initialize and the dialog shown (headless), then closed; the
// application server in-process (ReportCounterS.so) on a demo installation's store. A user with
// 10,000 schemes against a user with 10: the dialog must not grow with the user's history.
// Goal: within 1.5 times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "appserver/store/seed.h"
#include "appserver/store/store.h"
#include "bench/result.h"
#include "host/host_setup.h"
#include "host/installation.h"
#include "host/plugin_session.h"
#include "testing/testing.h"

namespace {

using namespace pxq;
using Clock = std::chrono::steady_clock;
constexpr int kBig = 10000;
constexpr int kSmall = 10;

// One dialog of `user`: opened, shown, closed. Seconds taken.
double OpenDialog(const host::Installation& installation,
                  const std::shared_ptr<host::HostContext>& context, const char* user) {
  const auto start = Clock::now();
  host::PluginSession session(installation.FindPlugin("PXQR07").string(), context);
  host::Identity identity = host::DemoIdentity();
  identity.user = user;
  session.Initialize(host::HostParameters(identity));
  session.Controller().SetVisible(boundary::kWordTrue);
  session.Close();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  pxq::testing::TempDir dir;
  pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", std::nullopt);
  host::Installation installation(dir / "demo");
  host::InstallOptions options;
  options.dataFolder = PXQ_DATA_DIR;
  for (const char* folder : {PXQ_LIBRARY_FOLDERS}) options.buildFolders.emplace_back(folder);
  installation.Create(options);
  {
    // No job runner thread beside the measured dialogs.
    std::ifstream in(installation.Root() / "CorvaneS.ini");
    std::stringstream text;
    text << in.rdbuf();
    std::string ini = text.str();
    const size_t at = ini.find("InProcessRunner=1");
    if (at != std::string::npos) ini.replace(at, 17, "InProcessRunner=0");
    std::ofstream(installation.Root() / "CorvaneS.ini") << ini;
  }
  installation.Activate();
  if (installation.FindPlugin("PXQR07").empty()) {
    std::fprintf(stderr, "PXQR07C.so is not in the installation\n");
    return 2;
  }
  // User U01 gets the demo's 10,000 schemes (a second company seeds them), the stand-alone user
  // the first 10 of them.
  {
    appserver::StoreConfig config;
    config.file = installation.StoreFile();
    auto store = appserver::OpenStore(config);
    appserver::DemoOptions demo;
    demo.company = "BENCH";
    demo.planLines = 1;
    demo.schemes = kBig;
    appserver::SeedDemo(*store, demo);
    store->Execute(
        "INSERT INTO CONSAVE (NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, "
        "CREATE_DATE) SELECT NCONDITION, '796', PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE "
        "FROM CONSAVE WHERE CREATOR = 'U01' AND PROGRAMME = 'PXQR07' ORDER BY NCONDITION LIMIT " +
        std::to_string(kSmall));
  }
  auto context = host::MakeHostContext(installation, nullptr);

  OpenDialog(installation, context, "796");  // loads the libraries and opens the store
  OpenDialog(installation, context, "U01");
  std::vector<double> small, big;
  for (int round = 0; round < 15; ++round) {
    small.push_back(OpenDialog(installation, context, "796"));
    big.push_back(OpenDialog(installation, context, "U01"));
  }
  const double s = Median(small), b = Median(big);
  const double ratio = b / s;
  std::printf(
      "dialog opened with %d schemes %.1f ms, with %d schemes %.1f ms, ratio %.2f (goal "
      "<= 1.5)\n",
      kBig, b * 1e3, kSmall, s * 1e3, ratio);
  bench::PrintResult("P4", "open the purchase-plan dialog, 10,000 schemes",
                     bench::Fixed(b * 1e3) + " ms", "10 schemes " + bench::Fixed(s * 1e3) + " ms",
                     ratio, "<= 1.5x", ratio <= 1.5, "median of 15");
  return ratio <= 1.5 ? 0 : 1;
}
