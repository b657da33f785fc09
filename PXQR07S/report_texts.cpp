/*
 * Holds three fixed tables of report texts (Simplified Chinese, Traditional Chinese and English),
 * picks one by culture name, and fills numbered placeholders in message patterns. TextsFor returns
 * a reference to a table with static storage, so its pointers stay valid for the whole program.
 * Callers then pass its msg patterns to Format with the run's values.
 */
#include "PXQR07S/report_texts.h"

#include <vector>

namespace pxq::pxqr07s {
namespace {

// The initializers follow the field order of ReportTexts by position, so a field added to or moved
// in the struct must be added at the same place in all three tables.
const ReportTexts kSimplified = {
    "采购计划表",
    "公司",
    "打印日期",
    "排序",
    "按品号",
    "按采购日",
    "第 ",
    " 页 / 共 ",
    " 页",
    "批号小计",
    "合计",
    "页脚",
    "签核",
    "是",
    "否",
    "没有符合条件的资料",
    {"计划批号", "序号", "品号", "品名", "规格", "单位", "工厂", "仓库", "供应商", "供应商简称",
     "计划人员", "交货日", "采购日", "数量", "单价", "金额", "锁定", "客供料", "备注"},
    "报表已产生: %1 笔, 文件: %2",
    "网页报表已准备: %1 笔, 页面资料: %2",
    "条件第 %1 项不正确: %2",
    "执行参数不正确: %1",
    "产生报表失败: %1",
    "条件",
    "已锁定",
    "未锁定",
    "全部"};

const ReportTexts kTraditional = {
    "採購計劃表",
    "公司",
    "列印日期",
    "排序",
    "按品號",
    "按採購日",
    "第 ",
    " 頁 / 共 ",
    " 頁",
    "批號小計",
    "合計",
    "頁腳",
    "簽核",
    "是",
    "否",
    "沒有符合條件的資料",
    {"計劃批號", "序號", "品號", "品名", "規格", "單位", "工廠", "倉庫", "供應商", "供應商簡稱",
     "計劃人員", "交貨日", "採購日", "數量", "單價", "金額", "鎖定", "客供料", "備註"},
    "報表已產生: %1 筆, 檔案: %2",
    "網頁報表已準備: %1 筆, 頁面資料: %2",
    "條件第 %1 項不正確: %2",
    "執行參數不正確: %1",
    "產生報表失敗: %1",
    "條件",
    "已鎖定",
    "未鎖定",
    "全部"};

// English puts nothing after the page count, so pageEnd is empty: "Page " + 3 + " of " + 10 gives
// "Page 3 of 10".
const ReportTexts kEnglish = {
    "Purchase Plan Report",
    "Company",
    "Print date",
    "Sort",
    "By item",
    "By purchase date",
    "Page ",
    " of ",
    "",
    "Batch total",
    "Total",
    "Footer",
    "Sign-off",
    "Y",
    "N",
    "No lines match the conditions",
    {"Plan batch", "Line", "Item", "Item name", "Specification", "Unit", "Factory", "Warehouse",
     "Supplier", "Supplier name", "Planner", "Delivery", "Purchase", "Quantity", "Unit price",
     "Amount", "Locked", "Cust. supplied", "Remark"},
    "Report produced: %1 lines, files: %2",
    "Web report prepared: %1 lines, page data: %2",
    "Condition %1 is not valid: %2",
    "Run arguments are not valid: %1",
    "The report could not be produced: %1",
    "Conditions",
    "locked",
    "not locked",
    "all"};

}  // namespace

// Any other culture gets Simplified Chinese, including "zh-CHS" and an empty or unknown name.
const ReportTexts& TextsFor(const std::string& culture) {
  if (culture == "en") return kEnglish;
  if (culture == "zh-CHT") return kTraditional;
  return kSimplified;
}

// Only one digit after % counts, so "%10" becomes argument 1 followed by "0". A placeholder with
// no matching argument (%3 with two arguments) and a lone % are copied unchanged. Example:
// "Condition %1 is not valid: %2" with {"4","bad"} gives "Condition 4 is not valid: bad".
std::string Format(const char* pattern, std::initializer_list<std::string> args) {
  std::vector<std::string> list(args);
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    // p[1] is read only when p[0] is '%'. At a trailing '%', p[1] is the terminator, which fails
    // the digit test, so the loop never reads past the string.
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' &&
        static_cast<size_t>(p[1] - '1') < list.size()) {
      out += list[static_cast<size_t>(p[1] - '1')];
      // Skips the digit so that the loop's ++p moves past the whole placeholder.
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace pxq::pxqr07s
