// ConvertText from GB2312 to Big5 over one million short texts (the converter, through the
// translator library loaded by name) against raw iconv + OpenCC on the same texts: GB2312 to
// UTF-8, simplified to Taiwan-standard characters, UTF-8 to Big5. Goal: within 1.5 times.
// PXQ_BENCH_TEXTS sets the number of texts.
#include <iconv.h>
#include <opencc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/result.h"
#include "lib/i18n/code_converter.h"
#include "lib/i18n/test_support.h"
#include "platform/os/codepage.h"

namespace {

using namespace pxq;
using Clock = std::chrono::steady_clock;

// Short texts of report captions and codes: two words and a number, in GB2312.
std::vector<std::string> Texts(int count) {
  const char* words[] = {"采购计划", "供应商", "仓库",   "料号", "品名", "规格",   "数量",
                         "单价",     "金额",   "交货期", "批次", "工厂", "计划员", "锁定",
                         "客供料",   "备注",   "报表",   "条件", "方案", "日期",   "开始",
                         "结束",     "汇总",   "明细",   "审核", "打印", "简体",   "繁体"};
  constexpr int kWords = sizeof words / sizeof words[0];
  std::vector<std::string> gb;
  for (const char* w : words) gb.push_back(os::WideToMultiByte(936, os::Utf8ToWide(w)).value());
  std::vector<std::string> texts;
  texts.reserve(count);
  for (int i = 0; i < count; ++i)
    texts.push_back(gb[i % kWords] + gb[(i / kWords) % kWords] + std::to_string(i % 1000));
  return texts;
}

// The baseline: the same three steps with the libraries called directly.
class RawConversion {
 public:
  RawConversion()
      : toUtf8_(iconv_open("UTF-8", "GB2312")),
        toBig5_(iconv_open("BIG5", "UTF-8")),
        map_(opencc_open("s2tw.json")) {}
  ~RawConversion() {
    iconv_close(toUtf8_);
    iconv_close(toBig5_);
    opencc_close(map_);
  }
  std::string Convert(const std::string& gb) {
    std::string utf8 = Iconv(toUtf8_, gb);
    char* mapped = opencc_convert_utf8(map_, utf8.c_str(), utf8.size());
    std::string big5 = Iconv(toBig5_, mapped);
    opencc_convert_utf8_free(mapped);
    return big5;
  }

 private:
  static std::string Iconv(iconv_t cd, const std::string& in) {
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char* dst = buffer;
    size_t room = sizeof buffer;
    iconv(cd, &src, &left, &dst, &room);
    return std::string(buffer, static_cast<size_t>(dst - buffer));
  }
  iconv_t toUtf8_, toBig5_;
  opencc_t map_;
};

template <class Work>
double Seconds(Work&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
  const char* count = std::getenv("PXQ_BENCH_TEXTS");
  const int n = count && std::atoi(count) > 0 ? std::atoi(count) : 1000000;
  pxq::testing::ScopedCodePage codePage(936);
  // An interface in Big5 on a GB2312 system: the converter loads the translator.
  i18n::testing::Installation installation("950", "DBCodePage=936\n", false);
  i18n::TCodeConverter converter(nullptr, NTLANGUAGE_LIBRARY);
  const std::vector<std::string> texts = Texts(n);
  RawConversion raw;

  // Both give the same bytes.
  for (int i = 0; i < std::min(n, 200); ++i) {
    const std::string a = converter.ConvertText(i18n::kGbToBig5, Variant(texts[i])).ToAnsi();
    if (a != raw.Convert(texts[i])) {
      std::fprintf(stderr, "the converter and the raw conversion differ on text %d\n", i);
      return 2;
    }
  }

  // The texts are timed in blocks, each block by both sides in turn (the order alternating), so
  // that a busy machine slows both alike; a million texts then need one pass each.
  size_t bytes = 0;
  double measured = 0, baseline = 0;
  constexpr int kBlock = 50000;
  for (int from = 0, block = 0; from < n; from += kBlock, ++block) {
    const auto first = texts.begin() + from, last = texts.begin() + std::min(n, from + kBlock);
    const auto rawBlock = [&] {
      return Seconds([&] {
        for (auto t = first; t != last; ++t) bytes += raw.Convert(*t).size();
      });
    };
    const auto converterBlock = [&] {
      return Seconds([&] {
        for (auto t = first; t != last; ++t)
          bytes += converter.ConvertText(i18n::kGbToBig5, Variant(*t)).ToAnsi().size();
      });
    };
    if (block % 2 == 0) {
      baseline += rawBlock();
      measured += converterBlock();
    } else {
      measured += converterBlock();
      baseline += rawBlock();
    }
  }
  const double ratio = measured / baseline;
  std::printf(
      "%d texts (%zu bytes out): ConvertText %.0f ms, raw iconv + OpenCC %.0f ms, ratio "
      "%.2f (goal <= 1.5)\n",
      n, bytes, measured * 1e3, baseline * 1e3, ratio);
  bench::PrintResult("P2", "ConvertText GB2312->Big5 of " + std::to_string(n) + " short texts",
                     bench::Fixed(measured * 1e3, 0) + " ms",
                     "raw iconv+OpenCC " + bench::Fixed(baseline * 1e3, 0) + " ms", ratio,
                     "<= 1.5x", ratio <= 1.5);
  return ratio <= 1.5 ? 0 : 1;
}
