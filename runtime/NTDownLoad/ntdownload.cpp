// NTDownLoad.so: the C entry points over the fetching, comparing and unpacking of this folder.
// No exception leaves the library; failures answer 0 (or -1) with a reason in the error buffer.
#include "runtime/NTDownLoad/ntdownload.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/text.h"
#include "runtime/NTDownLoad/archive.h"
#include "runtime/NTDownLoad/fetch.h"
#include "runtime/NTDownLoad/stamp.h"

// Default visibility keeps these C entry points exported even when the rest of the library is
// built with hidden symbols.
#define NTDOWNLOAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace pxq::ntdownload;

std::string Text(const char* text) { return text ? text : ""; }

// Truncates to fit and always terminates. Example: 25 characters into 20 bytes store 19 characters
// and a NUL; a null buffer or size 0 writes nothing.
void Copy(std::string_view text, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

void SetError(char* errorText, std::string_view text) {
  Copy(text, errorText, NTDOWNLOAD_ERROR_SIZE);
}

// Runs `body`; an exception becomes `failed` with its text in the error buffer.
template <class F>
int Guard(char* errorText, int failed, F&& body) {
  // The buffer is cleared first, so after a successful call it holds an empty text.
  SetError(errorText, "");
  try {
    return body();
  } catch (const std::exception& e) {
    SetError(errorText, e.what());
  } catch (...) {
    SetError(errorText, "unexpected error");
  }
  return failed;
}

// Only &, < and > are replaced; the text lands in element content, never in an attribute.
std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

NTDOWNLOAD_EXPORT int NTDownLoadFileEx(int /*reserved*/, const char* source, const char* agent,
                                       const char* timeoutSeconds, const char* remoteName,
                                       const char* localFile, int64_t* size, char* errorText,
                                       int* status, int /*showProgress*/) {
  if (status) *status = 0;
  return Guard(errorText, 0, [&] {
    FetchRequest request;
    request.Source = Text(source);
    request.Agent = Text(agent);
    // Empty or non-numeric text yields 0, which Prepare turns into 60 seconds.
    request.TimeoutSeconds = std::strtol(Text(timeoutSeconds).c_str(), nullptr, 10);
    request.RemoteName = Text(remoteName);
    request.LocalFile = Text(localFile);
    // *size is an input limit only when positive, and it is zeroed at once so that it can report
    // the bytes written.
    if (size && *size > 0) request.MaxSize = *size;
    if (size) *size = 0;
    FetchResult result;
    // The destructor also runs while a FetchError unwinds, before Guard catches it, so *status
    // reports the HTTP status of a failed transfer. *size stays 0 in that case, because Fetch sets
    // Size only on success.
    struct Report {  // the status also when the fetch fails
      FetchResult& result;
      int64_t* size;
      int* status;
      ~Report() {
        if (size) *size = result.Size;
        if (status) *status = static_cast<int>(result.Status);
      }
    } report{result, size, status};
    Fetch(request, result);
    return 1;
  });
}

NTDOWNLOAD_EXPORT int UnZipFilesOrDir(const char* zipFile, const char* targetFolder,
                                      char* errorText, int* count) {
  if (count) *count = 0;
  return Guard(errorText, 0, [&] {
    if (Text(targetFolder).empty()) throw ArchiveError("no target folder");
    int files = Archive::OpenFile(Text(zipFile)).Unpack(Text(targetFolder));
    if (count) *count = files;
    return 1;
  });
}

NTDOWNLOAD_EXPORT int CompareFileToDown(const char* stamp, const char* localFile) {
  try {
    return CompareWithStamp(Text(stamp), Text(localFile));
  } catch (...) {
    return kUnreadableStamp;
  }
}

NTDOWNLOAD_EXPORT int CompareFileToDownEx(const char* stamp, const char* localFile,
                                          char* localStamp) {
  try {
    auto time = ModificationTime(Text(localFile));
    // Nineteen characters of "YYYY-MM-DD hh:nn:ss" plus the NUL fill exactly 20 bytes. A missing
    // file writes an empty text.
    Copy(time ? StampText(*time) : "", localStamp, 20);
    return CompareWithStamp(Text(stamp), Text(localFile));
  } catch (...) {
    return kUnreadableStamp;
  }
}

NTDOWNLOAD_EXPORT int NeedDownLoad(const char* remoteName, const char* localFile, char* errorText) {
  return Guard(errorText, -1, [&] {
    auto local = ModificationTime(Text(localFile));
    // A missing local file needs fetching without asking the source.
    if (!local) return 1;
    FetchRequest request;
    request.RemoteName = Text(remoteName);
    // An empty Source means the configured update source is used.
    auto remote = RemoteTime(request);
    if (!remote) throw FetchError("the update source gives no modification time");
    // Equal times count as current and answer 0.
    return *local < *remote ? 1 : 0;
  });
}

NTDOWNLOAD_EXPORT int UnZipFilesList(const char* zipFile, const char* targetFolder,
                                     const char* names, char* errorText, int* count) {
  if (count) *count = 0;
  return Guard(errorText, 0, [&] {
    if (Text(targetFolder).empty()) throw ArchiveError("no target folder");
    Archive archive = Archive::OpenFile(Text(zipFile));
    std::vector<size_t> chosen;
    for (const std::string& raw : pxq::os::SplitAny(Text(names), ";\r\n")) {
      std::string name = pxq::os::Trim(raw);
      if (name.empty()) continue;
      bool found = false;
      const auto& entries = archive.Entries();
      // Each name is compared with the cleaned path and with the stored name, and it selects every
      // entry that matches, so one name can choose several entries.
      for (size_t i = 0; i < entries.size(); ++i) {
        if (pxq::os::EqualsIgnoreCase(entries[i].Path, name) ||
            pxq::os::EqualsIgnoreCase(entries[i].Name, name)) {
          chosen.push_back(i);
          found = true;
        }
      }
      if (!found) throw ArchiveError("the archive holds no entry \"" + name + "\"");
    }
    // This is reached when `names` holds only separators or blanks.
    if (chosen.empty()) throw ArchiveError("no entry named");
    int files = archive.Unpack(Text(targetFolder), chosen);
    if (count) *count = files;
    return 1;
  });
}

NTDOWNLOAD_EXPORT int UnZipFilesXML(const char* zipFile, char* xml, int xmlSize, int* needed,
                                    char* errorText) {
  if (needed) *needed = 0;
  return Guard(errorText, 0, [&] {
    Archive archive = Archive::OpenFile(Text(zipFile));
    std::string text = "<Files>";
    for (const ArchiveEntry& entry : archive.Entries()) {
      if (entry.Directory) continue;
      text += "<File><Path>" + XmlEscaped(entry.Path) + "</Path><Size>" +
              std::to_string(entry.Size) + "</Size><Modify>" + StampText(entry.Modified) +
              "</Modify></File>";
    }
    text += "</Files>";
    // *needed is set before the size check, so a caller whose buffer is too small learns the size
    // it must supply. Example: a 120-character description needs 121 bytes, and a 100-byte buffer
    // fails.
    if (needed) *needed = static_cast<int>(text.size() + 1);
    if (!xml || xmlSize <= 0 || text.size() + 1 > static_cast<size_t>(xmlSize)) {
      throw ArchiveError("the buffer holds " + std::to_string(std::max(xmlSize, 0)) +
                         " bytes; the description needs " + std::to_string(text.size() + 1));
    }
    Copy(text, xml, static_cast<size_t>(xmlSize));
    return 1;
  });
}
