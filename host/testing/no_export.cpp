// A shared library that is not a report plug-in: it exports no GetController.
extern "C" __attribute__((visibility("default"))) int NotAReportPlugin() { return 1; }
