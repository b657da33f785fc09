/*
 * Registers the published properties of the panel, bevel, splitter, image, animation and
 * image-list components, and gives each a default size in its constructor. The splitter searches
 * its parent's children for the sibling that sits just before it on its aligned side, resizes that
 * sibling by a drag delta clamped to its minimum size, and then raises OnMoved. Both the image's
 * picture setter and its AutoSize setter fit the bounds to a non-empty picture. The animation
 * raises OnStart or OnStop only when its active state really changes and no description is
 * loading.
 */
#include "platform/vcl/extctrls.h"

#include <algorithm>

namespace pxq::vcl {

// --- TPanel, TBevel ------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TPanel, TCustomControl)
void TPanel::DefineClass(TClassBuilder<TPanel>& c) {
  // Caption is published through TControl's own accessors, not through members of TPanel.
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner);
  c.Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter);
  c.Int("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth);
  c.Int("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth);
  c.Enum("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle);
  // A panel's Alignment takes all three TAlignment names, taCenter included.
  c.Enum("Alignment", &TPanel::Alignment, &TPanel::SetAlignment);
}

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

PXQ_REGISTER_CLASS(TBevel, TGraphicControl)
void TBevel::DefineClass(TClassBuilder<TBevel>& c) {
  c.Enum("Shape", &TBevel::Shape, &TBevel::SetShape);
  c.Enum("Style", &TBevel::Style, &TBevel::SetStyle);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 50, 50); }

// --- TSplitter -----------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TSplitter, TGraphicControl)
void TSplitter::DefineClass(TClassBuilder<TSplitter>& c) {
  c.Int("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize);
  c.Enum("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle);
  c.Bool("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled);
  c.Bool("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap);
  c.Event("OnMoved", &TSplitter::OnMoved);
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 3, 100);
  // A new splitter is left-aligned, so ResizeControl can find a target as soon as it has a parent
  // with left-aligned siblings.
  SetAlign(alLeft);
}

TControl* TSplitter::ResizeControl() const {
  TWinControl* parent = Parent();
  // A splitter that is not aligned to an edge, or has no parent, resizes nothing, and MoveBy then
  // returns without raising OnMoved.
  if (!parent ||
      (Align() != alLeft && Align() != alRight && Align() != alTop && Align() != alBottom))
    return nullptr;
  TControl* best = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Only visible siblings on the same side count, and the splitter itself is skipped.
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    bool before = false;
    switch (Align()) {
      case alLeft:
        // The nearest qualifying sibling wins. For example, with the splitter at Left 100,
        // siblings at 0 with width 40 and at 40 with width 60 both end at or before 100, and the
        // one at 40 is kept because its Left is larger.
        before = c->Left() + c->Width() <= Left() && (!best || c->Left() > best->Left());
        break;
      case alRight:
        before = c->Left() >= Left() + Width() && (!best || c->Left() < best->Left());
        break;
      case alTop:
        before = c->Top() + c->Height() <= Top() && (!best || c->Top() > best->Top());
        break;
      // Only alBottom reaches this branch, because the guard above returned early for every
      // alignment other than the four edges.
      default:
        before = c->Top() >= Top() + Height() && (!best || c->Top() < best->Top());
        break;
    }
    if (before) best = c;
  }
  return best;
}

void TSplitter::MoveBy(int delta) {
  TControl* c = ResizeControl();
  if (!c || delta == 0) return;
  switch (Align()) {
    case alLeft:
      // A positive delta widens the left control. For example, width 50 with delta -30 and MinSize
      // 30 gives max(20, 30) = 30.
      c->SetWidth(std::max(c->Width() + delta, minSize_));
      break;
    case alRight:
      // A right- or bottom-aligned target lies after the splitter, so dragging by a positive delta
      // shrinks it.
      c->SetWidth(std::max(c->Width() - delta, minSize_));
      break;
    case alTop:
      c->SetHeight(std::max(c->Height() + delta, minSize_));
      break;
    default:
      c->SetHeight(std::max(c->Height() - delta, minSize_));
      break;
  }
  // OnMoved is raised even when the clamp left the size where it was, for example when a control
  // already at MinSize is dragged smaller.
  OnMoved(this);
}

// --- TImage, TAnimate ----------------------------------------------------------------------

PXQ_REGISTER_CLASS(TImage, TGraphicControl)
void TImage::DefineClass(TClassBuilder<TImage>& c) {
  c.Bool("Stretch", &TImage::Stretch, &TImage::SetStretch);
  c.Bool("Center", &TImage::Center, &TImage::SetCenter);
  c.Bool("Transparent", &TImage::Transparent, &TImage::SetTransparent);
  c.Bool("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TImage::SetPicture(const TBitmap& b) {
  picture_ = b;
  // An empty picture leaves the bounds as they are. Otherwise the position is kept and only the
  // size takes the picture's size.
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Changed(TContentChange::Picture);
}

void TImage::SetAutoSize(bool v) {
  autoSize_ = v;
  // Turning AutoSize off keeps the current size; only turning it on with a picture present
  // resizes.
  if (v && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

PXQ_REGISTER_CLASS(TAnimate, TWinControl)
void TAnimate::DefineClass(TClassBuilder<TAnimate>& c) {
  c.Bool("Active", &TAnimate::Active, &TAnimate::SetActive);
  c.Enum("CommonAVI", &TAnimate::CommonAVI, &TAnimate::SetCommonAVI);
  c.Str("FileName", &TAnimate::FileName, &TAnimate::SetFileName);
  c.Int("Repetitions", &TAnimate::Repetitions, &TAnimate::SetRepetitions);
  c.Bool("Center", &TAnimate::Center, &TAnimate::SetCenter);
  c.Bool("Transparent", &TAnimate::Transparent, &TAnimate::SetTransparent);
  c.Int("StopFrame", &TAnimate::StopFrame, &TAnimate::SetStopFrame);
  c.Event("OnStart", &TAnimate::OnStart);
  c.Event("OnStop", &TAnimate::OnStop);
  // TabStop and TabOrder, inherited from the windowed control, are removed from TAnimate's
  // published properties.
  c.Unpublish("TabStop");
  c.Unpublish("TabOrder");
}

TAnimate::TAnimate(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 100, 80); }

void TAnimate::SetActive(bool v) {
  // Setting the current value again returns at once, so a repeated Play or Stop raises no event.
  if (v == active_) return;
  active_ = v;
  Changed(TContentChange::Animation);
  // While loading, the change is still recorded and reported through Changed, but OnStart and
  // OnStop are not raised.
  if (Loading()) return;
  if (v) {
    OnStart(this);
  } else {
    OnStop(this);
  }
}

// --- TCustomImageList ----------------------------------------------------------------------

const TMetaClass& TCustomImageList::StaticClass() {
  // The metaclass is a function-local static that is built on the first call. It is registered
  // under the name "TImageList", not the C++ class name, with TComponent as its parent class.
  static const TMetaClass meta("TImageList", &TComponent::StaticClass(),
                               &TCustomImageList::DefineClass);
  return meta;
}
void TCustomImageList::DefineClass(TClassBuilder<TCustomImageList>& c) {
  c.Int("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth);
  c.Int("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight);
  c.Bool("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked);
  // BkColor is published as an integer with ColorIdents() passed as its name table.
  c.Int("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor, &ColorIdents());
  // Count has no setter, so it is published read-only.
  c.Int("Count", &TCustomImageList::Count);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

}  // namespace pxq::vcl
