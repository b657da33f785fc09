// The pictures of the scheme pane: its tool bar's buttons and the scheme items of its list.
#pragma once

#include "platform/vcl/imagelist.h"

namespace pxq::dialog {

// Image indexes of the scheme pane's lists (the description's ImageIndex values).
enum SchemeImage { kImgScheme = 0, kImgSave = 1, kImgOpen = 2, kImgDelete = 3, kImgView = 4 };

// Fills `list` with the five pictures, drawn at the list's size (16 x 16 for the small images
// and the tool bar, 32 x 32 for the large icons); what the list held before is replaced.
void FillSchemeImages(vcl::TImageList& list);

}  // namespace pxq::dialog
