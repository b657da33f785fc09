/*
 * Checks that Text picks languages with its fallbacks and strips a leading minus, that each
 * malformed catalogue is refused, and that the catalogue file of the data folder holds each listed
 * identifier in all three languages with the same number of "%s" placeholders.
 */
#include "host/message_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

namespace pxq::host {
namespace {

TEST(MessageCatalogue, TextsByLanguageWithFallbacks) {
  // The second entry holds only CHS, so every other language falls back to it.
  const auto c = MessageCatalogue::Parse(
      R"({"E;000038": {"CHS": "参数不足", "CHT": "參數不足", "ENG": "too few"},
          "I;000004": {"CHS": "已提交%s"}})");
  EXPECT_EQ(c.Text("E", "000038", "CHT"), "參數不足");
  EXPECT_EQ(c.Text("E", "000038", "ENG"), "too few");
  EXPECT_EQ(c.Text("I", "-000004", "ENG"), "已提交%s");  // silent number, CHS fallback
  EXPECT_EQ(c.Text("E", "000039", "CHS"), std::nullopt);
}

TEST(MessageCatalogue, MalformedCataloguesAreRefusedWithAReason) {
  // Each text throws: "" and "{" are not JSON, "[1]" is not an object, a string entry is not an
  // object, and a number is not a text.
  for (const char* text : {"", "[1]", R"({"E;1": "x"})", R"({"E;1": {"CHS": 5}})", "{"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(MessageCatalogue::Parse(text), std::runtime_error);
  }
  EXPECT_THROW(MessageCatalogue::Load("/nonexistent/Messages.json"), std::runtime_error);
}

// The raw JSON is read as well, because Text's fallback would hide a language missing from the
// file.
TEST(MessageCatalogue, TheInstalledCatalogueHasEveryIdentifierInEveryLanguage) {
  const std::string path = std::string(PXQ_DATA_DIR) + "/messages/Messages.json";
  const auto c = MessageCatalogue::Load(path);
  std::ifstream in(path);
  const auto file = nlohmann::json::parse(in);
  const char* ids[] = {"E;000001", "E;000005", "E;000006", "E;000013", "E;000015",
                       "E;000016", "E;000030", "E;000036", "E;000037", "E;000038",
                       "E;100082", "I;000003", "I;000004", "I;000005", "I;000008",
                       "I;000009", "I;000010", "I;000011", "R;100235", "R;100236",
                       "R;200235", "W;000002", "W;000003", "W;000004", "W;000014"};
  // Placeholders the callers fill: the count must agree between the languages.
  const std::regex placeholder("%s");
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    // "E;000038" splits into kind "E", its first character, and number "000038", which starts
    // after the ";" at index 1.
    const std::string kind(id, 1), number(id + 2);
    // -1 means no language has been counted yet; the first language sets the count, and each later
    // one must match it.
    long count = -1;
    for (const char* lang : {"CHS", "CHT", "ENG"}) {
      ASSERT_TRUE(file.contains(id) && file[id].contains(lang)) << lang;
      auto text = c.Text(kind, number, lang);
      ASSERT_TRUE(text && !text->empty()) << lang;
      const long n = std::distance(std::sregex_iterator(text->begin(), text->end(), placeholder),
                                   std::sregex_iterator());
      if (count >= 0) {
        EXPECT_EQ(n, count) << lang;
      }
      count = n;
    }
  }
}

}  // namespace
}  // namespace pxq::host
