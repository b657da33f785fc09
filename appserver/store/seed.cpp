/*
 * Fills a store with a demo company whose rows depend only on DemoOptions. A fixed linear
 * congruential generator with a constant seed drives every random choice, so equal options yield
 * equal rows. SeedDemo works inside one Transaction. It first refuses a company that already has
 * CMSMB rows, then writes users and rights (only into an empty USERS table), settings, programs,
 * master tables, purchase-plan batches and lines, and finally the schemes. Every table goes
 * through InsertRows, which packs rows into multi-row INSERT statements with bound parameters.
 */
#include "appserver/store/seed.h"

#include <cstdio>

#include "appserver/store/passwords.h"
#include "appserver/store/schema.h"

namespace pxq::appserver {

namespace {

// A small fixed generator, so the demo is the same on every machine.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  // Advances the state by unsigned 32-bit wraparound and returns its upper 24 bits.
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // Picks 0..n-1 by remainder; n must be positive, which is why the item draw below clamps o.items
  // with std::max(1, ...).
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

// Zero-fills to at least `width` digits without truncating: Pad(7, 3) gives "007", Pad(12345, 3)
// gives "12345".
std::string Pad(int value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// Day `n` of 2024 as "YYYYMMDD" (n from 0, wrapping after a year).
std::string DayOf2024(int n) {
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  n %= 366;
  // Subtracts whole months until the rest fits: n=59 passes January (31) and stops in February
  // with 28 left, giving "20240229"; n=60 gives "20240301".
  int month = 0;
  while (n >= days[month]) n -= days[month++];
  return "2024" + Pad(month + 1, 2) + Pad(n + 1, 2);
}

Variant T(std::string text) { return Variant(std::move(text)); }

}  // namespace

// Builds one "(?, ?, ...)" group per row and repeats it in a single statement, binding the values
// row after row in column order.
void InsertRows(Store& store, const std::string& table, const std::vector<std::string>& columns,
                const Rows& rows) {
  std::string head = "INSERT INTO " + table + " (";
  std::string one = "(";
  for (size_t i = 0; i < columns.size(); ++i) {
    head += (i ? ", " : "") + columns[i];
    one += i ? ", ?" : "?";
  }
  head += ") VALUES ";
  one += ")";
  // Caps a statement near 500 bound values: with 17 columns it takes 500/17 = 29 rows (493
  // values), so 3000 plan lines need 104 statements; with over 500 columns it still takes one row.
  const size_t perStatement = std::max<size_t>(1, 500 / std::max<size_t>(1, columns.size()));
  for (size_t start = 0; start < rows.size(); start += perStatement) {
    const size_t end = std::min(rows.size(), start + perStatement);
    std::string sql = head;
    Params params;
    for (size_t r = start; r < end; ++r) {
      // Checked per chunk, so chunks before a bad row have already been executed when this throws.
      if (rows[r].size() != columns.size())
        throw StoreError("A row for " + table + " has the wrong number of values");
      sql += (r > start ? ", " : "") + one;
      params.insert(params.end(), rows[r].begin(), rows[r].end());
    }
    store.Execute(sql, params);
  }
}

void SeedDemo(Store& store, const DemoOptions& o) {
  // The company check runs inside the same transaction as the inserts, and a company with CMSMB
  // rows is refused before anything is written.
  Transaction t(store);
  if (Int(store.Query("SELECT COUNT(*) FROM CMSMB WHERE COMPANY = ?", {T(o.company)})[0][0]) > 0)
    throw StoreError("The store " + store.Location() + " already holds company " + o.company);
  const Variant co = T(o.company);
  Lcg rng(20240501);

  // Users and rights. Rights letters: the 7th is the extra flag, the 8th allows amounts.
  const bool usersExist = Int(store.Query("SELECT COUNT(*) FROM USERS")[0][0]) > 0;
  // Users and rights are seeded only into an empty USERS table, so a second company reuses them,
  // while COMPANY_RIGHTS below is written for every company.
  if (!usersExist) {
    InsertRows(store, "USERS", {"USER_ID", "USER_NAME", "MAIL", "MOBILE", "USER_GROUP"},
               {{T("DS"), T("系统管理员"), T("ds@demo.example"), T("13800000000"), T("ADMIN")},
                {T("U01"), T("王计划"), T("wang@demo.example"), T("13800000001"), T("PLAN")},
                {T("U02"), T("李采购"), T("li@demo.example"), T("13800000002"), T("PURCHASE")},
                {T("U03"), T("张访客"), T("zhang@demo.example"), T(""), T("GUEST")},
                {T("U04"), T("报表管理员"), T("admin@demo.example"), T(""), T("ADMIN")}});
    // Runs after the USERS insert so each password belongs to an existing user.
    for (const char* user : {"DS", "U01", "U02", "U03", "U04"}) SetDemoPassword(store, user);
    const std::vector<std::string> rc = {"USER_ID", "PROGRAM", "ITEM1",      "ITEM2",
                                         "ITEM3",   "LETTERS", "ITEM5",      "ITEM6",
                                         "TEXT2",   "TEXT3",   "LIMIT_TEXT", "LIMIT_LIST"};
    // U03 gets no RIGHTS row at all, and U02's letters end in "N", which blocks amounts.
    InsertRows(store, "RIGHTS", rc,
               {{T("DS"), T("*"), T("ADMIN"), T("Y"), T("Y"), T("YYYYYYYY"), T(""), T(""), T("ALL"),
                 T(""), T(""), T("")},
                {T("U01"), T("*"), T("PLAN"), T("Y"), T("N"), T("YYYYYYYY"), T(""), T(""),
                 T("PLAN"), T(""), T("F01"), T("F01;F02")},
                {T("U02"), T("*"), T("PURCHASE"), T("N"), T("N"), T("YYYYYYYN"), T(""), T(""),
                 T("PURCHASE"), T(""), T(""), T("")},
                {T("U04"), T("*"), T("ADMIN"), T("Y"), T("N"), T("YYYYYYYY"), T(""), T(""),
                 T("ALL"), T(""), T(""), T("")}});
  }
  InsertRows(store, "COMPANY_RIGHTS", {"COMPANY", "USER_ID", "REPORT_ADMIN"},
             {{co, T("U04"), T("Y")}});

  InsertRows(store, "SETTINGS", {"COMPANY", "NAME", "VALUE"},
             {{co, T("Sys001"), T("1")},
              {co, T("Sys002"), T("/")},
              {co, T("NTQ002"), T("示范电子股份有限公司")},
              {co, T("SYS026"), T("1")},
              {co, T("SYS181"), T("Y")}});

  InsertRows(
      store, "ADMMB",
      {"COMPANY", "MB001", "MB002", "MB003", "MB004", "MB005", "MB006", "MB007", "MB008", "MB009"},
      {{co, T("PXQR07"), T("采购计划表"), T("採購計劃表"), T("PXQ"), T("N"), T("Y"), T("R"),
        T("9.0"), T("Purchase Plan Report")},
       {co, T("PXQR08"), T("采购计划差异表"), T("採購計劃差異表"), T("PXQ"), T("Y"), T("N"), T("R"),
        T("9.0"), T("Purchase Plan Variance Report")}});
  InsertRows(store, "CMSMT",
             {"COMPANY", "MT001", "MT002", "MT003", "MT004", "MT005", "MT006", "MT007", "MT008",
              "MT009", "MT010", "MT011", "MT012", "MT013"},
             {{co, T("PXQR07"), T("N01"), T("Y"), T("N"), T("本表仅供内部使用"), T("采购部"), T(""),
               T("S01"), T("N"), T("N"), T("制表"), T("审核"), T("核准")}});
  InsertRows(store, "CMSMS", {"COMPANY", "MS001", "MS002", "MS003", "MS004", "MS005", "MS006"},
             {{co, T("1"), T("N01"), T("内部页脚"), T("本表仅供内部使用"), T("采购部"), T("")},
              {co, T("1"), T("N02"), T("机密页脚"), T("机密文件"), T("请勿外传"), T("")},
              {co, T("2"), T("S01"), T("三级签核"), T("制表"), T("审核"), T("核准")},
              {co, T("2"), T("S02"), T("两级签核"), T("经办"), T("主管"), T("")}});
  InsertRows(store, "CMSMA", {"COMPANY", "MA001", "MA002"},
             {{co, T(o.webSite), T("网页报表站点")}});

  const char* factoryNames[] = {"第一工厂", "第二工厂", "第三工厂"};
  Rows factories, warehouses;
  // Warehouse codes join factory and warehouse numbers: factory 2, warehouse 3 gives "W0203", and
  // the fourth column links it back to "F02".
  for (int f = 1; f <= 3; ++f) {
    factories.push_back({co, T("F0" + std::to_string(f)), T(factoryNames[f - 1])});
    for (int w = 1; w <= 3; ++w)
      warehouses.push_back({co, T("W0" + std::to_string(f) + "0" + std::to_string(w)),
                            T(std::string(factoryNames[f - 1]) + "仓库" + std::to_string(w)),
                            T("F0" + std::to_string(f))});
  }
  InsertRows(store, "CMSMB", {"COMPANY", "MB001", "MB002"}, factories);
  InsertRows(store, "CMSMC", {"COMPANY", "MC001", "MC002", "MC003"}, warehouses);

  const char* kinds[] = {"电阻", "电容", "电感", "二极管", "晶体管", "连接器", "外壳", "螺丝"};
  const char* units[] = {"PCS", "KG", "M", "SET"};
  Rows items;
  // Kind, spec and unit cycle with i: item 1 takes kinds[1], spec numbers 11 and 2, and units[1]
  // "KG".
  for (int i = 1; i <= o.items; ++i)
    items.push_back({co, T("ITEM-" + Pad(i, 5)), T(std::string(kinds[i % 8]) + Pad(i, 5)),
                     T("规格" + std::to_string(10 + i % 90) + "x" + std::to_string(i % 7 + 1)),
                     T(units[i % 4])});
  InsertRows(store, "INVMB", {"COMPANY", "MB001", "MB002", "MB003", "MB004"}, items);

  Rows suppliers;
  for (int s = 1; s <= 20; ++s)
    suppliers.push_back({co, T("S" + Pad(s, 3)), T("供应商" + Pad(s, 2)),
                         T("供应商" + Pad(s, 2) + "电子有限公司")});
  InsertRows(store, "PURMA", {"COMPANY", "MA001", "MA002", "MA003"}, suppliers);

  const char* planners[] = {"王计划", "赵采购", "钱物控", "孙计划", "周采购", "吴物控"};
  Rows staff;
  for (int p = 1; p <= 6; ++p)
    staff.push_back(
        {co, T("P0" + std::to_string(p)), T(planners[p - 1]), T(std::to_string((p - 1) % 3 + 1))});
  InsertRows(store, "CMSMK", {"COMPANY", "MK001", "MK002", "MK003"}, staff);

  Rows batches;
  // LRP batch b starts on day (b-1)*30, so batch 10 starts at day 270, "20240927"; the two MRP
  // batches fall on days 0 and 90, "20240101" and "20240331".
  for (int b = 1; b <= 10; ++b)
    batches.push_back({co, T("LRP2024-" + Pad(b, 2)), T("批次计划" + Pad(b, 2)),
                       T(DayOf2024((b - 1) * 30)), T("0001"), T("2")});
  for (int b = 1; b <= 2; ++b)
    batches.push_back({co, T("MRP2024-" + Pad(b, 2)), T("物料需求计划" + Pad(b, 2)),
                       T(DayOf2024((b - 1) * 90)), T("0001"), T("1")});
  InsertRows(store, "LRPLA", {"COMPANY", "LA001", "LA002", "LA003", "LA004", "LA005"}, batches);

  Rows lines;
  lines.reserve(static_cast<size_t>(o.planLines));
  for (int n = 0; n < o.planLines; ++n) {
    const int batch = n % 10;
    // The draws happen in a fixed order per line: factory, warehouse, delivery offset, lead,
    // quantity, price, then item, supplier and planner inside the braced list, which C++ evaluates
    // left to right. Adding, removing or reordering a draw changes every later line.
    const int factory = rng.Below(3) + 1;
    const int warehouse = rng.Below(3) + 1;
    // Delivery spans days 0..329 and delivery plus lead at most 356, so DayOf2024 never wraps
    // here; batch 2 with offset 15 gives day 75, "20240316".
    const int delivery = batch * 30 + rng.Below(60);
    const int lead = 3 + rng.Below(25);
    // Quantities run 10..2000 in steps of 10 and prices 0.50..50.49; the amount column is their
    // product.
    const double qty = 10.0 * (1 + rng.Below(200));
    const double price = (50 + rng.Below(5000)) / 100.0;
    // Every 7th line (n%7==6) gets "Y" in the first flag, every 11th (n%11==10) in the second, and
    // lines with n%13==0 carry the note.
    lines.push_back({co, T("LRP2024-" + Pad(batch + 1, 2)), T("0001"),
                     Variant(static_cast<int64_t>(n / 10 + 1)),
                     T("ITEM-" + Pad(1 + rng.Below(std::max(1, o.items)), 5)),
                     T("F0" + std::to_string(factory)),
                     T("W0" + std::to_string(factory) + "0" + std::to_string(warehouse)),
                     T("S" + Pad(1 + rng.Below(20), 3)), T("P0" + std::to_string(1 + rng.Below(6))),
                     T(DayOf2024(delivery + lead)), T(DayOf2024(delivery)), Variant(qty),
                     Variant(price), Variant(qty * price), T(n % 7 == 6 ? "Y" : "N"),
                     T(n % 11 == 10 ? "Y" : "N"), T(n % 13 == 0 ? "急料" : "")});
  }
  InsertRows(store, "LRPLB",
             {"COMPANY", "LB001", "LB002", "LB003", "LB004", "LB005", "LB006", "LB007", "LB008",
              "LB009", "LB010", "LB011", "LB012", "LB013", "LB014", "LB015", "LB016"},
             lines);

  Rows schemes;
  // Every scheme has the same shape; only its name and the date from DayOf2024(s % 366) vary.
  for (int s = 1; s <= o.schemes; ++s)
    schemes.push_back({T("方案" + Pad(s, 5)), T("U01"), T("PXQR07"),
                       T("sp01.style;ed02.text;chk13.checked;"),
                       T("\x01"
                         "LRP2024-01\x01LRP2024-02\r\n" +
                         DayOf2024(s % 366) + "\r\nTrue\r\n"),
                       T("20240501")});
  InsertRows(store, "CONSAVE",
             {"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION", "CREATE_DATE"},
             schemes);
  // InsertRows writes no NCONDITION_KEY, so the keys are filled afterwards for every scheme that
  // lacks one.
  FillSchemeKeys(store);
  // Nothing is committed before this point, so the whole demo appears at once.
  t.Commit();
}

}  // namespace pxq::appserver
