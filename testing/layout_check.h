// The layout check: a form as the Qt view really lays it out, and everything a user would see
// wrong in it. Screenshot tests call it for every form they show, in every interface language.
//
//   qt::QtView view;
//   form->Show();
//   EXPECT_EQ(CheckFormLayout(view, *form, PXQ_DATA_DIR "/lang/CHT"), NoLayoutFaults());
//
// A fault is one line "form.control: what is wrong". The rules:
// - the form is at most 1024 by 768 (a page shown may have grown it);
// - a visible control lies inside its parent's client area, and below a group box's caption;
// - visible sibling controls do not overlap, except the pairs in IntendedOverlaps();
// - the caption of a label, check box (the framework's bit check box too), radio button, button,
//   group box, panel or page tab fits the room the control gives it, measured with the font of
//   the control's widget;
// - texts are valid in the code page they are shown in (and show no lost characters as "?");
// - every caption a language file of the form's classes gives is the caption shown.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace pxq::vcl {
class TCustomForm;
}
namespace pxq::qt {
class QtView;
}

namespace pxq::testing {

// Two sibling controls (by name) that a form places over each other on purpose.
struct IntendedOverlap {
  std::string_view first;
  std::string_view second;
  std::string_view reason;
};
const std::vector<IntendedOverlap>& IntendedOverlaps();

// The largest window the forms may have: a 1024 by 768 screen.
inline constexpr int kMaxFormWidth = 1024;
inline constexpr int kMaxFormHeight = 768;

// The faults of a shown form. `languageFolder` holds the language files (<class>.Lng) of the
// interface language; empty skips the translation rule.
std::vector<std::string> CheckFormLayout(const qt::QtView& view, const vcl::TCustomForm& form,
                                         const std::filesystem::path& languageFolder = {});

// The faults of a window built with Qt alone (the host's windows): its size, children inside
// their parents, texts that fit their labels and buttons, and no garbled text.
std::vector<std::string> CheckWindowLayout(const QWidget& window);

// What a check without faults returns (reads well in test expectations).
inline std::vector<std::string> NoLayoutFaults() { return {}; }

}  // namespace pxq::testing
