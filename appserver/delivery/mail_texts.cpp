/*
 * Turns a RunReport into a notification subject and a plain-text body in one of three languages.
 * Of picks a static table of UTF-8 strings. NotificationSubject fills that table's subject
 * template. NotificationText starts with that subject and adds the outcome line, then the
 * messages, the file list and the link, each section only when it has content.
 */
#include "appserver/delivery/mail_texts.h"

namespace pxq::appserver {

namespace {

// One language's strings. Only subject is a template; the others are inserted as they stand.
struct Texts {
  const char *subject, *done, *failed, *outcome, *messages, *link, *attached, *tooLarge, *files;
};

// The tables are function-local statics, built on first use and shared by every later call. Any
// value other than Chs or Cht falls back to English.
const Texts& Of(Language language) {
  // "%p" the program, "%j" the job, "%r" the run, "%o" the outcome.
  static const Texts chs{"报表 %p 作业 %j：%o（第 %r 次运行）",
                         "已完成",
                         "失败",
                         "结果：",
                         "运行信息：",
                         "在网页报表站点查看报表：",
                         "报表文件见附件：",
                         "报表文件超出附件大小上限，未附上：",
                         "报表文件："};
  static const Texts cht{"報表 %p 作業 %j：%o（第 %r 次執行）",
                         "已完成",
                         "失敗",
                         "結果：",
                         "執行訊息：",
                         "在網頁報表站點查看報表：",
                         "報表檔案見附件：",
                         "報表檔案超出附件大小上限，未附上：",
                         "報表檔案："};
  static const Texts eng{"Report %p, job %j: %o (run %r)",
                         "done",
                         "failed",
                         "Outcome: ",
                         "Messages:",
                         "The report on the web report site: ",
                         "The report files are attached:",
                         "The report files exceed the attachment limit and are not attached:",
                         "Report files:"};
  return language == Language::Chs ? chs : language == Language::Cht ? cht : eng;
}

}  // namespace

// Only the exact strings "936" and "950" select Chinese. Anything else, including an empty string
// or "0936", gives English.
Language LanguageOfCodePage(const std::string& displayCodePage) {
  if (displayCodePage == "936") return Language::Chs;
  if (displayCodePage == "950") return Language::Cht;
  return Language::Eng;
}

// Walks the template byte by byte. A '%' followed by another byte consumes both. p, j, r and o
// insert their values; any other letter vanishes together with its '%'. A '%' at the very end is
// copied. Example: English, program "PXQR07", job "J1", run 2, ok false gives "Report PXQR07, job
// J1: failed (run 2)".
std::string NotificationSubject(Language language, const RunReport& report) {
  const Texts& t = Of(language);
  std::string out;
  for (const char* p = t.subject; *p; ++p) {
    if (*p == '%' && p[1]) {
      ++p;
      if (*p == 'p') out += report.program;
      if (*p == 'j') out += report.job;
      if (*p == 'r') out += std::to_string(report.run);
      if (*p == 'o') out += report.ok ? t.done : t.failed;
    } else {
      out += *p;
    }
  }
  return out;
}

// Layout: subject, a blank line, the outcome line, then each optional section preceded by a blank
// line. Every listed message and file is indented by two spaces.
std::string NotificationText(Language language, const RunReport& report) {
  const Texts& t = Of(language);
  std::string out = NotificationSubject(language, report) + "\n\n" + t.outcome +
                    (report.ok ? t.done : t.failed) + "\n";
  if (!report.messages.empty()) {
    out += std::string("\n") + t.messages + "\n";
    for (const std::string& m : report.messages) out += "  " + m + "\n";
  }
  // filesAttached wins over filesTooLarge. When neither is set, the files are only listed under
  // the neutral heading.
  if (!report.files.empty()) {
    out += std::string("\n") +
           (report.filesAttached   ? t.attached
            : report.filesTooLarge ? t.tooLarge
                                   : t.files) +
           "\n";
    for (const std::string& f : report.files) out += "  " + f + "\n";
  }
  // The link comes last and is left out entirely when empty.
  if (!report.link.empty()) out += std::string("\n") + t.link + report.link + "\n";
  return out;
}

}  // namespace pxq::appserver
