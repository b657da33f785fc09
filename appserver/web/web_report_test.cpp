#include "appserver/web/web_report.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "PXQR07S/report_document.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

const char* kPath =
    "/Server/ReportView.aspx?UserID=U01&CompanyID=DEMO&DbName=DB1&Culture=%s&ReportID=PXQR07"
    "&ExtName=A&MainTable=PXQR07J1J10001A&IsPageBreak='N'&SendKey=20240615103000";

std::string Url(const std::string& culture) {
  char buf[512];
  std::snprintf(buf, sizeof buf, kPath, culture.c_str());
  return buf;
}

class WebSite : public ::testing::Test {
 protected:
  void SetUp() override {
    pxqr07s::ReportDocument doc;
    doc.company = "DEMO";
    doc.printDate = "20240615";
    pxqr07s::PlanLine l;
    l.batch = "LRP2024-01";
    l.item = "ITEM-<1>";
    l.deliveryDate = "20240305";
    doc.lines.push_back(l);
    pxq::testing::WriteFile(root_ / "DEMO/PXQR07J1J10001A.json", pxqr07s::ToJson(doc));
    pxq::testing::WriteFile(root_ / "DEMO/PXQR07J2J20001A.json", "{not json");
    site_ = std::make_unique<WebReportSite>(WebReportOptions{"127.0.0.1", 0, root_.path()});
    ASSERT_TRUE(site_->Start()) << site_->Error();
  }
  pxq::testing::TempDir root_;
  std::unique_ptr<WebReportSite> site_;
};

TEST_F(WebSite, ShowsTheJobsReportInTheAskedCulture) {
  httplib::Client client("127.0.0.1", site_->Port());
  struct Case {
    const char* culture;
    const char* title;
  } cases[] = {{"zh-CHS", "采购计划表"}, {"zh-CHT", "採購計劃表"}, {"en", "Purchase Plan Report"}};
  for (const Case& c : cases) {
    auto res = client.Get(Url(c.culture));
    ASSERT_TRUE(res) << c.culture;
    EXPECT_EQ(res->status, 200) << c.culture;
    EXPECT_NE(res->body.find(c.title), std::string::npos) << c.culture;
    EXPECT_NE(res->body.find("ITEM-&lt;1&gt;"), std::string::npos) << c.culture;
  }
}

TEST_F(WebSite, MalformedQueriesAndUnknownJobsGetAPlainReason) {
  httplib::Client client("127.0.0.1", site_->Port());
  auto replace = [](std::string url, const std::string& from, const std::string& to) {
    return url.replace(url.find(from), from.size(), to);
  };
  const std::string good = Url("en");
  struct Case {
    std::string url;
    int status;
    const char* reason;
  } cases[] = {
      {replace(good, "&SendKey=20240615103000", ""), 400, "missing query key SendKey"},
      {good + "&UserID=U02", 400, "query key given twice: UserID"},
      {replace(good, "Culture=en", "Culture=fr"), 400, "unknown culture fr"},
      {replace(good, "IsPageBreak='N'", "IsPageBreak=maybe"), 400, "IsPageBreak"},
      {replace(good, "SendKey=20240615103000", "SendKey=now"), 400, "SendKey"},
      {replace(good, "MainTable=PXQR07J1J10001A", "MainTable=..%2F..%2Fetc%2Fpasswd"), 400,
       "MainTable holds"},
      {replace(good, "ReportID=PXQR07", "ReportID=PXQR99"), 404, "unknown report PXQR99"},
      {replace(good, "J1J1", "J9J9"), 404, "no report PXQR07J9J90001A"},
      {replace(good, "J1J1", "J2J2"), 404, "cannot be read"},
      {"/Server/Other.aspx", 404, "no page /Server/Other.aspx"},
  };
  for (const Case& c : cases) {
    auto res = client.Get(c.url);
    ASSERT_TRUE(res) << c.url;
    EXPECT_EQ(res->status, c.status) << c.url;
    EXPECT_NE(res->body.find(c.reason), std::string::npos) << c.url << "\n" << res->body;
  }
}

}  // namespace
}  // namespace pxq::appserver
