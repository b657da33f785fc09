// The edition a library is built as. The earlier edition (PXQ_BUILD_V7=1, version 7.0) has no
// web report path, no recipient list and no portal users; its generation options offer two
// check boxes instead ("显示讯息" and "B.B.CALL"), whose choice travels in environment entry 12
// as a number (NotifyChannels in generation.h). Without the definition a library is the later
// edition (version 9.0). The definition is public on the targets of an edition, so that every
// unit of one binary sees the same classes.
#pragma once

#ifndef PXQ_BUILD_V7
#define PXQ_BUILD_V7 0
#endif
