// Panels, bevels, splitters, images, the animation placeholder and the image-list component.
#pragma once

#include <string>

#include "platform/vcl/bitmap.h"
#include "platform/vcl/control.h"
#include "platform/vcl/enum_names.h"
#include "platform/vcl/form.h"
#include "platform/vcl/imagelist.h"

namespace pxq::vcl {

// The values are bvNone 0, bvLowered 1, bvRaised 2 and bvSpace 3.
PXQ_ENUM(TBevelCut, uint8_t, bvNone, bvLowered, bvRaised, bvSpace);

class TPanel : public TCustomControl {
  PXQ_CLASS(TPanel)
 public:
  explicit TPanel(TComponent* owner);

  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut b) { bevelInner_ = b; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b) { bevelOuter_ = b; }
  int BevelWidth() const { return bevelWidth_; }
  // Out-of-range widths are clamped, not rejected: 0 becomes 1 and 5000 becomes 1000.
  void SetBevelWidth(int w) { bevelWidth_ = std::clamp(w, 1, 1000); }
  int BorderWidth() const { return borderWidth_; }
  // Unlike the bevel width, the border width may be 0.
  void SetBorderWidth(int w) { borderWidth_ = std::clamp(w, 0, 1000); }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle b) { borderStyle_ = b; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }

 private:
  TBevelCut bevelInner_ = bvNone;
  // A new panel shows a raised outer bevel and no inner bevel.
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TFormBorderStyle borderStyle_ = bsNone;
  TAlignment alignment_ = taCenter;
};

// Unscoped enumerators share the enclosing namespace, so the bs prefix here must not repeat a name
// used by TBevelStyle or TFormBorderStyle.
PXQ_ENUM(TBevelShape, uint8_t, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine,
         bsSpacer);
PXQ_ENUM(TBevelStyle, uint8_t, bsLowered, bsRaised);

class TBevel : public TGraphicControl {
  PXQ_CLASS(TBevel)
 public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s) { shape_ = s; }
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle s) { style_ = s; }

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

PXQ_ENUM(TResizeStyle, uint8_t, rsNone, rsLine, rsUpdate, rsPattern);

// A bar between aligned controls; dragging it resizes the control before it.
class TSplitter : public TGraphicControl {
  PXQ_CLASS(TSplitter)
 public:
  explicit TSplitter(TComponent* owner);
  int MinSize() const { return minSize_; }
  // Minimum sizes below 1 become 1, so MoveBy can never shrink a control to zero or a negative
  // size.
  void SetMinSize(int s) { minSize_ = std::max(s, 1); }
  TResizeStyle ResizeStyle() const { return resizeStyle_; }
  void SetResizeStyle(TResizeStyle s) { resizeStyle_ = s; }
  bool Beveled() const { return beveled_; }
  void SetBeveled(bool v) { beveled_ = v; }
  bool AutoSnap() const { return autoSnap_; }
  void SetAutoSnap(bool v) { autoSnap_ = v; }
  // The control the splitter resizes: the aligned sibling right before it on its side.
  TControl* ResizeControl() const;
  // Moves the splitter by `delta` pixels (the user dragged it): the control before it grows or
  // shrinks, not below MinSize; then OnMoved.
  void MoveBy(int delta);

  // MoveBy raises this after it resizes the target control.
  TNotifyEvent OnMoved;

 private:
  int minSize_ = 30;
  TResizeStyle resizeStyle_ = rsPattern;
  bool beveled_ = false;
  bool autoSnap_ = true;
};

class TImage : public TGraphicControl {
  PXQ_CLASS(TImage)
 public:
  explicit TImage(TComponent* owner);
  // Edits through this reference skip SetPicture, so they neither resize an AutoSize image nor
  // call Changed.
  TBitmap& Picture() { return picture_; }
  const TBitmap& Picture() const { return picture_; }
  void SetPicture(const TBitmap& b);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v) { stretch_ = v; }
  bool Center() const { return center_; }
  void SetCenter(bool v) { center_ = v; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);

 private:
  TBitmap picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool transparent_ = false;
  bool autoSize_ = false;
};

// The nine values run from aviNone at 0 to aviDeleteFile at 8.
PXQ_ENUM(TCommonAVI, uint8_t, aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles,
         aviCopyFile, aviRecycleFile, aviEmptyRecycle, aviDeleteFile);

// An animation placeholder without a timer: it keeps its settings and whether it plays.
class TAnimate : public TWinControl {
  PXQ_CLASS(TAnimate)
 public:
  explicit TAnimate(TComponent* owner);
  bool Active() const { return active_; }
  void SetActive(bool v);
  TCommonAVI CommonAVI() const { return commonAVI_; }
  void SetCommonAVI(TCommonAVI a) { commonAVI_ = a; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& f) { fileName_ = f; }
  int Repetitions() const { return repetitions_; }
  // Negative counts are stored as 0.
  void SetRepetitions(int r) { repetitions_ = std::max(r, 0); }
  bool Center() const { return center_; }
  void SetCenter(bool v) { center_ = v; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; }
  // The frame shown while the animation stands still (0: the first).
  int StopFrame() const { return stopFrame_; }
  // Negative frames are stored as 0, which is the first frame.
  void SetStopFrame(int f) { stopFrame_ = std::max(f, 0); }
  // Play and Stop go through SetActive, so they follow its rules: no event on a repeat and no
  // event while loading.
  void Play() { SetActive(true); }
  void Stop() { SetActive(false); }

  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

 private:
  bool active_ = false;
  TCommonAVI commonAVI_ = aviNone;
  std::string fileName_;
  int repetitions_ = 0;
  bool center_ = true;
  bool transparent_ = true;
  int stopFrame_ = 0;
};

// The image list as a component of a form (descriptions name its class TImageList); the
// images themselves are a TImageList.
class TCustomImageList : public TComponent {
  PXQ_CLASS(TCustomImageList)
 public:
  explicit TCustomImageList(TComponent* owner);
  // Changes made through the list itself skip the 1 to 1024 clamp that SetWidth and SetHeight
  // apply.
  TImageList& Images() { return images_; }
  const TImageList& Images() const { return images_; }
  int Width() const { return images_.Width(); }
  // For example, 2000 is stored as 1024 and 0 is stored as 1.
  void SetWidth(int w) { images_.SetWidth(std::clamp(w, 1, 1024)); }
  int Height() const { return images_.Height(); }
  void SetHeight(int h) { images_.SetHeight(std::clamp(h, 1, 1024)); }
  // Count reports the held list's image count and has no stored copy of its own.
  int Count() const { return images_.Count(); }
  bool Masked() const { return masked_; }
  void SetMasked(bool v) { masked_ = v; }
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor c) { bkColor_ = c; }

 private:
  // A new component's list starts with 16 by 16 images.
  TImageList images_{16, 16};
  bool masked_ = true;
  // The background color starts as clNone.
  TColor bkColor_ = clNone;
};

}  // namespace pxq::vcl
