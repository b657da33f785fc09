/*
 * Walks a form that the Qt view has laid out and turns everything a user would see wrong into
 * fault lines "form.control: what". FormCheck holds the view and the form and gathers faults in
 * one pass: Run checks the form's size and caption, Visit walks the control tree checking
 * placement, overlap and texts (CheckTexts, Clipped), and CheckTranslations then compares shown
 * captions with the language files. Widths are measured with the font of each control's Qt widget,
 * found through the view's peers. CheckWindowLayout applies a smaller set of the same rules to a
 * window built with Qt alone.
 */
#include "testing/layout_check.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <optional>
#include <set>

#include "lib/controls/bit_check_box.h"
#include "lib/xml/xml.h"
#include "platform/os/codepage.h"
#include "platform/qt/peer.h"
#include "platform/qt/text.h"
#include "platform/qt/view.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/form.h"
#include "platform/vcl/pagecontrol.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::testing {

// Empty, so every overlap of visible siblings is reported; Intended matches a pair in either
// order.
const std::vector<IntendedOverlap>& IntendedOverlaps() {
  static const std::vector<IntendedOverlap> overlaps = {};
  return overlaps;
}

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// Bounds in the parent's client coordinates, the same frame as the client rectangle Visit compares
// them with.
QRect BoundsOf(const vcl::TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

bool Intended(std::string_view a, std::string_view b) {
  return std::any_of(IntendedOverlaps().begin(), IntendedOverlaps().end(),
                     [&](const IntendedOverlap& o) {
                       return (o.first == a && o.second == b) || (o.first == b && o.second == a);
                     });
}

// A text shown with lost characters: invalid bytes decode to U+FFFD, characters the code page
// lacks became "?" (two in a row, or one between two non-ASCII characters).
bool Garbled(const QString& text) {
  if (text.contains(QChar(0xFFFD))) return true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '?') continue;
    const bool prevWide = i > 0 && (text[i - 1].unicode() > 0x7F || text[i - 1] == '?');
    const bool nextWide =
        i + 1 < text.size() && (text[i + 1].unicode() > 0x7F || text[i + 1] == '?');
    if ((text.size() > 1 && i + 1 < text.size() && text[i + 1] == '?') || (prevWide && nextWide))
      return true;
  }
  return false;
}

// Bytes of `codePage` as shown, or nullopt when they are not valid there.
std::optional<QString> Shown(int codePage, std::string_view bytes) {
  // Invalid bytes for the code page give nullopt, which the callers treat as garbled just like a
  // decoded text with lost characters.
  const std::optional<std::u16string> wide = os::MultiByteToWide(codePage, bytes);
  if (!wide) return std::nullopt;
  return QString::fromStdU16String(*wide);
}

// Used once per check: Run moves the collected faults out, so a second Run would start from an
// empty list.
class FormCheck {
 public:
  FormCheck(const qt::QtView& view, const vcl::TCustomForm& form) : view_(view), form_(form) {}

  std::vector<std::string> Run(const std::filesystem::path& languageFolder) {
    if (form_.Width() > kMaxFormWidth || form_.Height() > kMaxFormHeight) {
      Fault(form_, "the form is " + std::to_string(form_.Width()) + " by " +
                       std::to_string(form_.Height()) + ", larger than a 1024 by 768 screen");
    }
    // The form's caption is checked in the system ANSI code page, while its controls use their own
    // font's code page in CheckTexts.
    if (auto title = Shown(os::AnsiCodePage(), form_.Caption()); !title || Garbled(*title))
      Fault(form_, "garbled caption");
    Visit(form_);
    if (!languageFolder.empty()) CheckTranslations(languageFolder);
    return std::move(faults_);
  }

 private:
  void Fault(const vcl::TControl& c, const std::string& what) {
    std::string name = form_.Name();
    // The form itself is reported by its name alone, a control as "form.control" even when it sits
    // deep inside other controls.
    if (&c != &form_) name += "." + c.Name();
    faults_.push_back(name + ": " + what);
  }

  QWidget* WidgetOf(const vcl::TControl& c) const {
    qt::Peer* peer = view_.PeerOf(c);
    // Null when the view has no peer for the control, which makes CheckTexts skip the width rules
    // for it.
    return peer ? peer->Widget() : nullptr;
  }

  void Visit(const vcl::TWinControl& parent) {
    std::vector<const vcl::TControl*> shown;
    for (int i = 0; i < parent.ControlCount(); ++i) {
      const vcl::TControl* c = parent.Controls(i);
      // Hidden and zero-sized controls are left out, together with everything inside them, because
      // Visit only descends into the controls kept here.
      if (c->Visible() && c->Width() > 0 && c->Height() > 0) shown.push_back(c);
    }
    const QRect client(0, 0, parent.ClientWidth(), parent.ClientHeight());
    // Stays a null rectangle unless the parent is a group box with a widget, and a null rectangle
    // intersects nothing.
    QRect title;
    if (auto* box = dynamic_cast<const vcl::TGroupBox*>(&parent); box && WidgetOf(*box)) {
      title = qt::GroupTitleRect(WidgetOf(*box)->font(),
                                 qt::ShownCaption(*box->Font(), box->Caption()));
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      const vcl::TControl& c = *shown[i];
      const QRect bounds = BoundsOf(c);
      if (!client.contains(bounds)) Fault(c, "lies partly outside " + parent.Name());
      if (title.intersects(bounds)) Fault(c, "covers the caption of " + parent.Name());
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const vcl::TControl& d = *shown[j];
        // Each pair is tested once and reported on the earlier sibling in Controls order, so
        // "lblFits: overlaps lblCovered" appears but its mirror does not.
        if (bounds.intersects(BoundsOf(d)) && !Intended(c.Name(), d.Name()))
          Fault(c, "overlaps " + d.Name());
      }
      CheckTexts(c);
      // Recursion makes each container's children checked against that container's own client
      // area.
      if (auto* w = dynamic_cast<const vcl::TWinControl*>(&c)) Visit(*w);
    }
  }

  // The caption fits the room the control gives it; texts are valid in their code page.
  void CheckTexts(const vcl::TControl& c) {
    QWidget* widget = WidgetOf(c);
    const vcl::TFont& font = *c.Font();
    const int codePage = qt::CodePageOf(font);
    // Caption and hint are both checked for validity, even when the control has no widget.
    for (const std::string* text : {&c.Caption(), &c.Hint()}) {
      if (auto shown = Shown(codePage, *text); !shown || Garbled(*shown))
        Fault(c, "garbled text \"" + os::ToUtf8(codePage, *text) + "\"");
    }
    // Without a widget or a caption there is nothing to measure.
    if (!widget || c.Caption().empty()) return;
    const QFontMetrics metrics(widget->font());
    const QString caption = qt::ShownCaption(font, c.Caption());
    const int width = metrics.horizontalAdvance(caption);
    int room = -1;
    if (auto* label = dynamic_cast<const vcl::TLabel*>(&c)) {
      if (label->WordWrap()) return;
      // When accelerator characters are off, the raw decoded caption is measured, so an "&" counts
      // as a character.
      QString text = label->ShowAccelChar() ? caption : qt::Decode(font, c.Caption());
      // Blanks on the side where the text runs out of the label are not missed.
      while (label->Alignment() != vcl::taLeftJustify && text.startsWith(' ')) text.remove(0, 1);
      while (label->Alignment() != vcl::taRightJustify && text.endsWith(' ')) text.chop(1);
      if (metrics.horizontalAdvance(text) > c.Width()) Clipped(c, text, c.Width());
      return;
    }
    if (dynamic_cast<const vcl::TCheckBox*>(&c) || dynamic_cast<const vcl::TRadioButton*>(&c)) {
      QStyleOptionButton option;
      option.initFrom(widget);
      option.rect = widget->rect();
      option.text = caption;
      const bool radio = dynamic_cast<const vcl::TRadioButton*>(&c) != nullptr;
      room =
          widget->style()
              ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                               &option, widget)
              .width();
    } else if (auto* box = dynamic_cast<const controls::TBitCheckBox*>(&c)) {
      room = c.Width() - box->PaintLayout().TextRect.Left;
    } else if (auto* bit = dynamic_cast<const vcl::TBitBtn*>(&c)) {
      const int glyph =
          bit->Glyph().Empty() ? 0 : bit->Glyph().Width() / std::max(bit->NumGlyphs(), 1) + 4;
      room = c.Width() - 6 - glyph;
    } else if (dynamic_cast<const vcl::TButton*>(&c)) {
      room = c.Width() - 6;
    } else if (auto* speed = dynamic_cast<const vcl::TSpeedButton*>(&c)) {
      const int glyph =
          speed->Glyph().Empty() ? 0 : speed->Glyph().Width() / std::max(speed->NumGlyphs(), 1) + 4;
      room = c.Width() - 4 - glyph;
    } else if (dynamic_cast<const vcl::TGroupBox*>(&c)) {
      // A group box 220 wide gives 220-20 = 200.
      room = c.Width() - 8 - 4 - 8;  // the caption starts at 8 and keeps the frame's corner
    } else if (dynamic_cast<const vcl::TPanel*>(&c)) {
      room = c.Width() - 4;
    } else if (auto* pages = dynamic_cast<const vcl::TPageControl*>(&c)) {
      // Only the tab bar's preferred width is compared; the captions of single tabs are not
      // measured.
      if (auto* tabs = widget->findChild<QTabBar*>(); tabs && tabs->sizeHint().width() > c.Width())
        Fault(c, "the tabs need " + std::to_string(tabs->sizeHint().width()) + " pixels, " +
                     std::to_string(pages->Width()) + " are shown");
      return;
    } else {
      return;
    }
    if (width > room) Clipped(c, caption, room);
  }

  void Clipped(const vcl::TControl& c, const QString& text, int room) {
    Fault(c, "\"" + Utf8(text) + "\" needs " +
                 std::to_string(QFontMetrics(WidgetOf(c)->font()).horizontalAdvance(text)) +
                 " pixels, " + std::to_string(room) + " are shown");
  }

  // Each caption (and list line) a language file of the form's classes gives is shown.
  void CheckTranslations(const std::filesystem::path& folder) {
    // Starts at the form's own class and climbs through its parents, reading <class>.Lng where it
    // exists.
    for (const vcl::TMetaClass* cls = &form_.ClassType(); cls; cls = cls->Parent()) {
      const std::filesystem::path file = folder / (cls->Name() + ".Lng");
      if (!std::filesystem::exists(file)) continue;
      xml::Document document;
      if (!document.LoadFile(file)) {
        faults_.push_back(file.string() + ": not well-formed");
        continue;
      }
      for (const xml::Node& element : document.Root().ChildElements()) {
        auto* c = dynamic_cast<const vcl::TControl*>(form_.FindComponent(element.Name()));
        // Controls that are not showing are skipped without being recorded, so a file of a parent
        // class can still judge them later.
        if (!c || !c->Showing() || translated_.count(c->Name())) continue;
        if (auto caption = element.AttributeIn("Caption", os::kSystemTextCodePage)) {
          // Recorded only when the element has a Caption attribute, so an element without one
          // leaves the control to the parent class files.
          translated_.insert(c->Name());  // the most derived class's file wins
          // A caption that is invalid in the system code page is expected as an empty text.
          const QString expected = Shown(os::kSystemTextCodePage, *caption).value_or(QString());
          const QString shown = qt::Decode(*c->Font(), c->Caption());
          if (shown != expected)
            Fault(*c, "shows \"" + Utf8(shown) + "\" instead of \"" + Utf8(expected) + "\"");
        }
      }
    }
  }

  const qt::QtView& view_;
  const vcl::TCustomForm& form_;
  std::vector<std::string> faults_;
  std::set<std::string> translated_;
};

}  // namespace

std::vector<std::string> CheckFormLayout(const qt::QtView& view, const vcl::TCustomForm& form,
                                         const std::filesystem::path& languageFolder) {
  return FormCheck(view, form).Run(languageFolder);
}

// Applies the size, placement, garbled-text and fit rules to Qt widgets directly, with no VCL
// controls and no overlap rule.
std::vector<std::string> CheckWindowLayout(const QWidget& window) {
  std::vector<std::string> faults;
  const std::string name = Utf8(window.objectName());
  if (window.width() > kMaxFormWidth || window.height() > kMaxFormHeight) {
    faults.push_back(name + ": the window is " + std::to_string(window.width()) + " by " +
                     std::to_string(window.height()) + ", larger than a 1024 by 768 screen");
  }
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // Widgets hidden relative to the window and child windows of their own are not checked.
    if (!w->isVisibleTo(&window) || w->isWindow()) continue;
    const std::string id =
        name + "." +
        Utf8(w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
    if (!w->parentWidget()->rect().contains(w->geometry()))
      faults.push_back(id + ": lies partly outside its parent");
    QString text;
    int room = w->width();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
      text = label->text();
      room = label->contentsRect().width();
      // A word-wrapping label is never reported as too wide.
      if (label->wordWrap()) room = INT_MAX;
    } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
      text = button->text();
      // A button's room is all or nothing: any text wider than the button's size hint allows is
      // reported, whatever its measured width.
      room = text.isEmpty() || button->sizeHint().width() <= w->width() ? INT_MAX : 0;
    }
    if (Garbled(text)) faults.push_back(id + ": garbled text \"" + Utf8(text) + "\"");
    if (!text.isEmpty() && QFontMetrics(w->font()).horizontalAdvance(text) > room)
      faults.push_back(id + ": \"" + Utf8(text) + "\" does not fit");
  }
  return faults;
}

}  // namespace pxq::testing
