/*
 * Keeps a page control's tab sheets and decides which single sheet is visible. A sheet joins a
 * control through SetPageControl, which makes the control its parent and adds the sheet to pages_,
 * and ShowPage switches the visible page. Changes made in code go through SetActivePage, and
 * changes made by the user go through ChangeActivePageByUser, which wraps it with OnChanging and
 * OnChange. While a form loads, only the chosen page is recorded, and Loaded shows it afterwards.
 * Removing a sheet unlinks it and, unless the control is being destroyed, moves to the next page
 * with a visible tab.
 */
#include "platform/vcl/pagecontrol.h"

#include <algorithm>

#include "platform/vcl/form.h"

namespace pxq::vcl {

// --- TTabSheet -----------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TTabSheet, TWinControl)
void TTabSheet::DefineClass(TClassBuilder<TTabSheet>& c) {
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Reference<TPageControl>("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl);
  c.Int("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex);
  c.Bool("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible);
  c.Int("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex);
  c.Bool("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted);
  c.Event("OnShow", &TTabSheet::OnShow);
  c.Event("OnHide", &TTabSheet::OnHide);
  // The page control places each sheet and decides which one shows, so bounds, alignment, tab
  // order and visibility are left out of a sheet's published properties.
  c.Unpublish("Left");
  c.Unpublish("Top");
  c.Unpublish("Width");
  c.Unpublish("Height");
  c.Unpublish("Align");
  c.Unpublish("TabStop");
  c.Unpublish("TabOrder");
  c.Unpublish("Visible");
}

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // A sheet starts hidden so that only the page the control makes active shows; alClient makes it
  // fill the area AlignControls leaves below the tabs.
  TWinControl::SetVisible(false);
  SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
  // When BeforeDestruction has already run, RemovePage has cleared pageControl_, so this call is
  // skipped.
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::BeforeDestruction() {
  if (pageControl_) pageControl_->RemovePage(this);
  TWinControl::BeforeDestruction();
}

void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  SetParent(pc);
  if (pc) pc->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int i) {
  if (!pageControl_) return;
  auto& pages = pageControl_->pages_;
  std::erase(pages, this);
  // The clamp uses the size after removal: with three pages, SetPageIndex(10) erases the sheet,
  // clamps 10 to 2 and appends it as the last page.
  i = std::clamp(i, 0, static_cast<int>(pages.size()));
  pages.insert(pages.begin() + i, this);
  pageControl_->Changed(TContentChange::Pages);
}

int TTabSheet::TabIndex() const {
  // Hidden tabs before this sheet are not counted: for pages A, B (tab hidden) and C, C's tab
  // index is 1.
  if (!pageControl_ || !tabVisible_) return -1;
  int index = 0;
  for (TTabSheet* p : pageControl_->pages_) {
    if (p == this) return index;
    if (p->tabVisible_) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  Changed(TContentChange::Tabs);
  if (pageControl_) pageControl_->Changed(TContentChange::Tabs);
}

TComponent* TTabSheet::GetParentComponent() const { return pageControl_; }

void TTabSheet::SetParentComponent(TComponent* parent) {
  if (auto* pc = dynamic_cast<TPageControl*>(parent)) SetPageControl(pc);
}

void TTabSheet::VisibleChanged() {
  TWinControl::VisibleChanged();
  // OnShow and OnHide are raised only for visibility changes at run time, not while loading or
  // destroying.
  if (Loading() || ComponentState().Contains(csDestroying)) return;
  if (Visible()) {
    OnShow(this);
  } else {
    OnHide(this);
  }
}

// --- TPageControl --------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TPageControl, TWinControl)
void TPageControl::DefineClass(TClassBuilder<TPageControl>& c) {
  c.Reference<TTabSheet>("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  c.Bool("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine);
  c.Enum("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition);
  c.Enum("Style", &TPageControl::Style, &TPageControl::SetStyle);
  c.Bool("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack);
  c.Reference<TComponent>("Images", &TPageControl::Images, &TPageControl::SetImages);
  c.Event("OnChanging", &TPageControl::OnChanging, "TTabChangingEvent");
  c.Event("OnChange", &TPageControl::OnChange);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TTabSheet* TPageControl::Pages(int i) const {
  if (i < 0 || i >= PageCount()) {
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  }
  return pages_[static_cast<size_t>(i)];
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  page->pageControl_ = this;
  // The first page added at run time becomes active; while either side is loading, Loaded picks
  // the page instead.
  if (!activePage_ && !Loading() && !page->Loading()) ShowPage(page, false);
  Changed(TContentChange::Pages);
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  TTabSheet* next = nullptr;
  // The successor is looked up before the erase, because FindNextPage needs the page's position.
  // No successor is sought while the control itself is being destroyed.
  if (page == activePage_ && !ComponentState().Contains(csDestroying)) {
    next = FindNextPage(page, true, true);
    // FindNextPage returns the page itself when it is the only one with a visible tab, which here
    // means there is no successor.
    if (next == page) next = nullptr;
  }
  pages_.erase(it);
  page->pageControl_ = nullptr;
  if (page == activePage_) {
    activePage_ = nullptr;
    if (next) ShowPage(next, false);
  }
  if (!ComponentState().Contains(csDestroying)) Changed(TContentChange::Pages);
}

void TPageControl::ShowPage(TTabSheet* page, bool moveFocus) {
  TTabSheet* old = activePage_;
  activePage_ = page;
  if (page) {
    // The new page is shown and brought forward before focus moves, and the old page is hidden
    // only after that, so focus passes from a shown page to a shown page.
    page->SetVisible(true);
    page->BringToFront();
  }
  if (TCustomForm* form = ParentForm(); moveFocus && form) {
    if (page && page->CanFocus()) {
      form->SetActiveControl(page);
    } else if (CanFocus()) {
      form->SetActiveControl(this);
    }
  }
  if (old && old != page) old->SetVisible(false);
  Changed(TContentChange::ActivePage);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == activePage_) return;
  // While loading, only the choice is recorded; Loaded shows it later.
  if (Loading()) {
    activePage_ = page;
    return;
  }
  TCustomForm* form = ParentForm();
  // The focus leaves the old page first; an exit check may keep it where it is.
  bool moveFocus = false;
  if (form && activePage_ && activePage_->ContainsControl(form->ActiveControl())) {
    form->SetActiveControl(activePage_);
    if (form->ActiveControl() != activePage_) return;
    // moveFocus tells ShowPage to hand focus on to the new page or to the control, since the old
    // page had it.
    moveFocus = true;
  }
  ShowPage(page, moveFocus);
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int i) {
  // An index outside 0..PageCount-1 becomes nullptr, which hides the active page and leaves none
  // active.
  SetActivePage(i >= 0 && i < PageCount() ? pages_[static_cast<size_t>(i)] : nullptr);
}

int TPageControl::TabIndex() const { return activePage_ ? activePage_->TabIndex() : -1; }

TTabSheet* TPageControl::PageForTab(int tabIndex) const {
  int index = 0;
  for (TTabSheet* p : pages_) {
    if (!p->tabVisible_) continue;
    if (index++ == tabIndex) return p;
  }
  return nullptr;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward,
                                      bool checkTabVisible) const {
  const int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(pages_.begin(), pages_.end(), current);
  // An unknown current, such as nullptr, starts just outside the list, so the first step lands on
  // page 0 going forward or on the last page going back.
  int start = it == pages_.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - pages_.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    // Stepping wraps: with n = 3 and going back from 0, (0 + 3 - 1) % 3 = 2. After n steps the
    // loop reaches current itself, so current is returned when no other page qualifies.
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* p = pages_[static_cast<size_t>(i)];
    if (!checkTabVisible || p->tabVisible_) return p;
  }
  return nullptr;
}

bool TPageControl::ChangeActivePageByUser(TTabSheet* page) {
  if (!page || page->pageControl_ != this || page == activePage_) return false;
  bool allow = true;
  OnChanging(this, allow);
  if (!allow) return false;
  TTabSheet* before = activePage_;
  SetActivePage(page);
  // SetActivePage may also refuse when focus cannot leave the old page; an unchanged activePage_
  // shows this, and OnChange is then not raised.
  if (activePage_ == before) return false;
  OnChange(this);
  return true;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* next = FindNextPage(activePage_, goForward, checkTabVisible);
  if (next && next != activePage_) ChangeActivePageByUser(next);
}

void TPageControl::SetImages(TComponent* images) { images_ = images; }

void TPageControl::AlignControls(TRect& rect) {
  // Pages fill the client area below the tabs.
  rect.Top = std::min(rect.Top + 24, rect.Bottom);
  // The insets are fixed: a rect of 0,0,289,193 gives the pages 4,24,285,189. min and max keep
  // Left at most Right and Top at most Bottom when the control is too small.
  rect.Left = std::min(rect.Left + 4, rect.Right);
  rect.Right = std::max(rect.Right - 4, rect.Left);
  rect.Bottom = std::max(rect.Bottom - 4, rect.Top);
  TWinControl::AlignControls(rect);
}

void TPageControl::DefaultKeyDown(Word key, TShiftState) {
  if (key == VK_RIGHT) SelectNextPage(true);
  if (key == VK_LEFT) SelectNextPage(false);
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  TTabSheet* page = activePage_;
  // activePage_ is cleared so that ShowPage treats the page as newly shown. A page recorded while
  // loading that does not belong here is replaced by the first page with a visible tab.
  activePage_ = nullptr;
  if (!page || page->pageControl_ != this) page = FindNextPage(nullptr, true, true);
  for (TTabSheet* p : pages_) {
    if (p != page) p->SetVisible(false);
  }
  if (page) ShowPage(page, false);
}

}  // namespace pxq::vcl
