/* NTDownLoad.so: fetches program files from the installation's update source and unpacks them.
   The seven entry points have C linkage; every text is NUL-terminated UTF-8 (file names as the
   file system spells them). An error buffer holds at least NTDOWNLOAD_ERROR_SIZE bytes and
   receives a NUL-terminated reason when a call fails. Full description: docs/runtime.md. */
#ifndef PXQ_RUNTIME_NTDOWNLOAD_H
#define PXQ_RUNTIME_NTDOWNLOAD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NTDOWNLOAD_ERROR_SIZE 256

/* Fetches `remoteName` from the update source into `localFile` (replaced only when the whole
   file arrived). `source` is the update source; empty or null: the one configured for the
   installation. `agent` names the caller (sent as the HTTP user agent); `timeoutSeconds` is the
   longest wait for a connection or for data, as decimal text. In: *size the largest file
   accepted in bytes (0 or less: the library's limit); out: the bytes written. Out: *status the
   HTTP status (0 for a folder source). `showProgress` is ignored. 1 = fetched, 0 = failure. */
typedef int (*NTDownLoadFileExFn)(int reserved, const char* source, const char* agent,
                                  const char* timeoutSeconds, const char* remoteName,
                                  const char* localFile, int64_t* size, char* errorText,
                                  int* status, int showProgress);

/* Unpacks every entry of the zip archive into `targetFolder` (created when missing). Nothing
   is written outside the folder and the folder is left as it was when anything fails. Out:
   *count the files written. 1 = unpacked, 0 = failure. */
typedef int (*UnZipFilesOrDirFn)(const char* zipFile, const char* targetFolder, char* errorText,
                                 int* count);

/* 0 = the local file is current (its modification time is not older than `stamp`);
   1 = the local file is older or missing; 2 = the stamp cannot be read (fetch to be safe). An
   empty stamp with an existing file is 0: nothing newer is known. */
typedef int (*CompareFileToDownFn)(const char* stamp, const char* localFile);

/* As CompareFileToDown; also writes the local file's modification time as
   "YYYY-MM-DD hh:nn:ss" into `localStamp` (at least 20 bytes; empty when the file is missing). */
typedef int (*CompareFileToDownExFn)(const char* stamp, const char* localFile, char* localStamp);

/* Asks the update source for the modification time of `remoteName` and compares it with the
   local file the way CompareFileToDown does; -1 with `errorText` when the source cannot say. */
typedef int (*NeedDownLoadFn)(const char* remoteName, const char* localFile, char* errorText);

/* Unpacks only the entries named in `names` (separated by ";" or line ends, matched without
   regard to letter case), with the safety of UnZipFilesOrDir. A name that the archive does not
   hold is a failure. 1 = unpacked, 0 = failure. */
typedef int (*UnZipFilesListFn)(const char* zipFile, const char* targetFolder, const char* names,
                                char* errorText, int* count);

/* Describes the archive's files as "<Files><File><Path>name</Path><Size>bytes</Size>
   <Modify>YYYY-MM-DD hh:nn:ss</Modify></File>...</Files>" in `xml` (`xmlSize` bytes). 1 = the
   whole description fitted, 0 = failure or too small a buffer (*needed then tells the size). */
typedef int (*UnZipFilesXMLFn)(const char* zipFile, char* xml, int xmlSize, int* needed,
                               char* errorText);

#ifdef __cplusplus
}
#endif

#endif
