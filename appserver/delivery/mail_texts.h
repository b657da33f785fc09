// The texts of a notification in the installation's language (its display code page: 936
// simplified Chinese, 950 traditional Chinese, any other English), UTF-8.
#pragma once

#include <string>
#include <vector>

namespace pxq::appserver {

enum class Language { Chs, Cht, Eng };
Language LanguageOfCodePage(const std::string& displayCodePage);

// What a notification tells: the job's run and its outcome.
struct RunReport {
  std::string program, job;
  int run = 0;
  bool ok = true;
  std::vector<std::string> messages;
  std::string link;                // the report on the web report site; may be empty
  std::vector<std::string> files;  // names of the report files
  bool filesAttached = false;  // the files are attached
  bool filesTooLarge = false;  // they are not, being above the attachment limit
};

std::string NotificationSubject(Language language, const RunReport& report);
// The subject, the outcome, the run's messages, the link and what became of the files.
std::string NotificationText(Language language, const RunReport& report);

}  // namespace pxq::appserver
