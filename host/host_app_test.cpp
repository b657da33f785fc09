// The host application object and its service objects, called late-bound as a plug-in calls
// them, over a small table of ERP rows and a scripted user.
#include "host/host_app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "lib/boundary/host_calls.h"
#include "testing/testing.h"

namespace pxq::host {
namespace {

namespace calls = boundary::host;

// Builds a one-dimensional array Variant from its cells; nested calls build rows of rows.
Variant Row(std::vector<Variant> cells) { return Variant(VarArray::Of(std::move(cells))); }

// A test double for ErpData. It records the last query and select as text, answers three rows for
// CMSMB, throws for FAIL and gives an empty array for any other table.
class FakeData : public ErpData {
 public:
  Variant Query(const Variant& table, const Variant& key, const Variant& parameters,
                const Variant& dataSource) override {
    lastQuery = DisplayText(table) + "/" + DisplayText(key) + "/" + parameters.Dump() + "/" +
                DisplayText(dataSource);
    if (DisplayText(table) == "CMSMB") {
      return Row({Row({u"F01", u"一厂"}), Row({u"F02", u"二厂"}), Row({u"F03", u"三厂"})});
    }
    if (DisplayText(table) == "FAIL") throw std::runtime_error("the server is gone");
    // VarArray(0, -1) has no elements, which is the empty answer for no match.
    return Variant(VarArray(0, -1));
  }
  std::vector<std::pair<Variant, Variant>> Settings(const Variant& company) override {
    // Only company C01 has settings.
    if (DisplayText(company) != "C01") return {};
    return {{Variant(u"Sys001"), Variant(u"4")}, {Variant(u"NTQ002"), Variant(u"示范公司")}};
  }
  Variant Select(const std::string& sql, const Variant& dataSource) override {
    lastSelect = sql + "@" + DisplayText(dataSource);
    return Row({Row({Variant(u"Ann")})});
  }
  std::string lastQuery, lastSelect;
};

// A test double for LookupUi. It keeps the last request and answers the rows or date set
// beforehand; an unset optional plays a cancelled window.
class ScriptedUi : public LookupUi {
 public:
  std::optional<std::vector<int>> ChooseRows(const LookupRequest& request) override {
    last = request;
    return rows;
  }
  std::optional<std::string> ChooseDate(const std::string& start, bool rocYears) override {
    dateAsked = start + (rocYears ? " roc" : "");
    return date;
  }
  std::optional<std::vector<int>> rows;
  std::optional<std::string> date;
  LookupRequest last;
  std::string dateAsked;
};

// Each test builds a fresh context over a temporary installation folder, with one catalogue
// message in three languages.
struct Fixture {
  Fixture() {
    context->catalogue = MessageCatalogue::Parse(
        R"({"W;000004": {"CHS": "%s不存在！", "CHT": "%s不存在！", "ENG": "%s does not exist."}})");
    context->data = data;
    context->ui = ui;
    context->installFolder = dir.path();
    // The host object shares this context, so changes a test makes later, such as the language,
    // still reach it.
    hostApp = NewHostApp(context);
  }
  pxq::testing::TempDir dir;
  std::shared_ptr<FakeData> data = std::make_shared<FakeData>();
  std::shared_ptr<ScriptedUi> ui = std::make_shared<ScriptedUi>();
  std::shared_ptr<HostContext> context = std::make_shared<HostContext>();
  Variant hostApp;
};

TEST(HostApp, MessagesInTheInstallationsLanguageAreRecorded) {
  Fixture f;
  f.context->language = "ENG";
  // A narrow identifier finds the message just as a wide one does, and the ENG text is chosen.
  EXPECT_EQ(calls::GetMessage(f.hostApp, Variant("W"), Variant("000004")).Wide(),
            u"%s does not exist.");
  // An unknown identifier answers "kind;number" and is recorded with empty text.
  EXPECT_EQ(calls::GetMessage(f.hostApp, Variant(u"E"), Variant(u"999999")).Wide(), u"E;999999");
  ASSERT_EQ(f.context->messages.size(), 2u);
  EXPECT_EQ(f.context->messages[0].id, "W;000004");
  EXPECT_EQ(f.context->messages[1].text, "");
  // These are the HostContext defaults.
  EXPECT_EQ(calls::VersionType(f.hostApp), 9);
  EXPECT_EQ(calls::ProductID(f.hostApp), 3);
}

TEST(HostApp, CounterGivesTheCompanysSettingsAndSimpleSql) {
  Fixture f;
  const Variant counter = calls::ComCounter(f.hostApp);
  Variant company(u"C01");
  // C01 yields a table with bounds [0..1, 0..1], names in row 0 and values in row 1.
  const Variant settings = calls::GetSysInfo(counter, company);
  ASSERT_TRUE(settings.IsArray());
  const VarArray& a = settings.Array();
  EXPECT_EQ(a.Low(1), 0);
  EXPECT_EQ(a.High(1), 1);
  EXPECT_EQ(a.High(2), 1);
  EXPECT_EQ(a.At(0, 1).Wide(), u"NTQ002");
  EXPECT_EQ(a.At(1, 0).Wide(), u"4");
  Variant none(u"C99");
  // A company without settings answers an empty Variant rather than an empty array.
  EXPECT_TRUE(calls::GetSysInfo(counter, none).IsEmpty());

  Variant arguments(VarArray::Of({Variant(u"SELECT MK002 FROM CMSMK"), Variant(u"MK002")}));
  const Variant rows =
      calls::GetCounter(counter, Variant("SIMPLESQL"), arguments, Variant(u"C01"), Variant(u"DS1"));
  EXPECT_EQ(rows.Array()[0].Array()[0].Wide(), u"Ann");
  EXPECT_EQ(f.data->lastSelect, "SELECT MK002 FROM CMSMK@DS1");
  Variant noArgs;
  EXPECT_THROW(calls::GetCounter(counter, Variant("NOSUCH"), noArgs, Variant(), Variant()),
               AutomationError);
}

TEST(HostApp, ValidatorAnswersTheFirstRowOrAllRows) {
  Fixture f;
  const Variant validator = calls::ComValidator(f.hostApp);
  // The properties are stored in this validator object, so the value set here is read back.
  calls::SetValidatorProductID(validator, 7);
  calls::SetBaseLimited(validator, Variant(u"limit"));
  EXPECT_EQ(GetProp(validator, "ProductID").ToInt(), 7);

  calls::ValidatorQuery q{Variant("CMSMB"), Variant("01"), Variant(u"DS1"),
                          Variant(VarArray::Of({Variant(u"F01")})), Variant()};
  ASSERT_TRUE(calls::CheckValue(validator, q));
  EXPECT_EQ(q.result.Array()[0].Wide(), u"F01");
  // The company passed to Query is DS1, because no company has been recorded in the context.
  EXPECT_EQ(f.data->lastQuery, "CMSMB/01/[0..0: L\"F01\"]/DS1");
  ASSERT_TRUE(calls::QueryData(validator, q));
  // QueryData on the same query returns all three rows.
  EXPECT_EQ(q.result.Array().Length(), 3);

  calls::ValidatorQuery missing{Variant("INVMB"), Variant("01"), Variant(), Variant(),
                                Variant(u"stale")};
  EXPECT_FALSE(calls::CheckValue(validator, missing));
  EXPECT_TRUE(missing.result.IsEmpty());
  calls::ValidatorQuery failing{Variant("FAIL"), Variant("01"), Variant(), Variant(), Variant()};
  // An exception from the data source passes through the validator to the caller.
  EXPECT_THROW(calls::CheckValue(validator, failing), std::exception);
}

TEST(HostApp, LookupWindowListsTheRowsAndAnswersTheChoice) {
  Fixture f;
  f.context->language = "ENG";
  const Variant lookup = calls::ComF2Window(f.hostApp);
  calls::F2Request request;
  request.table = Variant("CMSMB");
  request.key = Variant("01");
  request.extra = Variant(u"厂");
  request.dataSourceCode = Variant(u"DS1");

  // The window picks index 1, so the second row, F02, comes back as a single row.
  f.ui->rows = std::vector<int>{1};
  Variant one = calls::F2GetData(lookup, request);
  EXPECT_EQ(one.Array()[0].Wide(), u"F02");
  // Title and headers come from the table description in ENG.
  EXPECT_EQ(f.ui->last.title, "Factories (CMSMB)");
  EXPECT_EQ(f.ui->last.headers, (std::vector<std::string>{"Code", "Name"}));
  EXPECT_EQ(f.ui->last.rows.at(2).at(1), "三厂");
  EXPECT_EQ(f.ui->last.filter, "厂");
  EXPECT_FALSE(f.ui->last.multiple);

  request.multiple = true;
  f.ui->rows = std::vector<int>{0, 2};
  Variant many = calls::F2GetData(lookup, request);
  ASSERT_EQ(many.Array().Length(), 2);
  EXPECT_EQ(many.Array()[1].Array()[0].Wide(), u"F03");
  EXPECT_TRUE(f.ui->last.multiple);

  // Resetting the scripted rows plays a cancelled window, which answers an empty Variant.
  f.ui->rows.reset();
  EXPECT_TRUE(calls::F2GetData(lookup, request).IsEmpty());
}

TEST(HostApp, DateQuickPickAndPhrases) {
  Fixture f;
  const Variant lookup = calls::ComF2Window(f.hostApp);
  f.ui->date = "20240229";
  // True asks for ROC years, which shows in the recorded start as " roc".
  EXPECT_EQ(calls::ShowInputDay(lookup, true, Variant(u"20240101"), Variant(u"DS1")).Wide(),
            u"20240229");
  EXPECT_EQ(f.ui->dateAsked, "20240101 roc");
  f.ui->date.reset();
  // A cancelled date window answers empty text.
  EXPECT_EQ(calls::ShowInputDay(lookup, false, Variant(u"20240101"), Variant()).Wide(), u"");

  // The CRLF line and the blank line leave only two phrases, so index 1 is the second non-empty
  // line.
  std::ofstream(f.dir / "Phrase.txt") << "请尽快交货\r\n\r\n急件\n";
  f.ui->rows = std::vector<int>{1};
  Variant user(u"796"), source(u"DS1");
  EXPECT_EQ(calls::GetPhrase(lookup, user, source, 0).Wide(), u"急件");
  EXPECT_EQ(f.ui->last.rows.size(), 2u);
}

TEST(HostApp, FileListDescribesTheLibraryInTheUpdateFolder) {
  Fixture f;
  std::filesystem::create_directories(f.dir / "Update");
  // Without the archive, the description is empty text.
  EXPECT_EQ(calls::GetFileList(f.hostApp, Variant(u"pxqr07s.so")).Wide(), u"");
  std::ofstream(f.dir / "Update" / "pxqr07s.so.zip") << "zip";
  const std::string description =
      DisplayText(calls::GetFileList(f.hostApp, Variant(u"pxqr07s.so")));
  // Path is the file name after a backslash, and Modify is a local timestamp.
  EXPECT_NE(description.find("<Path>\\pxqr07s.so</Path>"), std::string::npos) << description;
  EXPECT_TRUE(std::regex_search(description, std::regex("<Modify>\\d{4}-\\d\\d-\\d\\d "
                                                        "\\d\\d:\\d\\d:\\d\\d</Modify>")))
      << description;
}

TEST(HostApp, HelpOpensTheProgramsPageOrTheIndex) {
  Fixture f;
  std::vector<std::string> opened;
  f.context->openDocument = [&](const std::string& page) {
    opened.push_back(page);
    return true;
  };
  std::filesystem::create_directories(f.dir / "Help" / "PXQ");
  std::ofstream(f.dir / "Help" / "PXQ" / "12070000.html") << "<html></html>";
  std::ofstream(f.dir / "Help" / "index.html") << "<html></html>";
  calls::CallHelp(f.hostApp, Variant("PXQ"), Variant("12070000"));
  // An unknown topic opens the index instead, so the two calls open two pages.
  calls::CallHelp(f.hostApp, Variant("PXQ"), Variant("13990000"));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], (f.dir / "Help" / "PXQ" / "12070000.html").string());
  EXPECT_EQ(opened[1], (f.dir / "Help" / "index.html").string());
}

}  // namespace
}  // namespace pxq::host
