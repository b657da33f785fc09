/* Ntlanguage.so: conversion of Chinese text between GB2312 (code page 936) and Big5 (code page
   950). `source` is a NUL-terminated text of the source code page (null: the empty text);
   *result receives the text in the other code page, NUL-terminated and allocated with malloc,
   which the caller frees with free. Full description: docs/runtime.md. */
#ifndef PXQ_RUNTIME_NTLANGUAGE_H
#define PXQ_RUNTIME_NTLANGUAGE_H

#ifdef __cplusplus
extern "C" {
#endif

void GBtoBIG5(const char* source, char** result);
void BIG5toGB(const char* source, char** result);

#ifdef __cplusplus
}
#endif

#endif
