/*
 * Tests ownership, naming and notifications using two helpers. Watcher records what it is told in
 * a shared log, and Logged records its own destruction. The tests cover freeing order, name
 * checks, free notification in both directions, self-clearing references, controls whose parent
 * differs from their owner, class lookup, and nested menu items.
 */
#include "platform/vcl/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/form.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::vcl {
namespace {

// Records what it is told and keeps a reference it must clear.
class Watcher : public TComponent {
 public:
  using TComponent::TComponent;
  // Notification sets this to null; the tests check that this happened.
  TComponent* watched = nullptr;
  std::vector<std::string>* log = nullptr;
  bool sawDestroying = false;
  void Watch(TComponent* c) {
    watched = c;
    c->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* c, TOperation op) override {
    // The base class runs first so that components owned by the watcher also hear of the removal.
    TComponent::Notification(c, op);
    if (op == opRemove && c == watched) {
      // Destroying has already set csDestroying before any partner is told, so this records true.
      sawDestroying = c->ComponentState().Contains(csDestroying);
      watched = nullptr;
      if (log) log->push_back("notified of " + c->Name());
    }
  }
};

// Logs its own destruction.
class Logged : public TComponent {
 public:
  Logged(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), log_(log) {
    // The base constructor has already inserted this component into its owner, so the name is
    // checked against its siblings.
    SetName(name);
  }
  ~Logged() override { log_.push_back("freed " + Name()); }

 private:
  std::vector<std::string>& log_;
};

// "b" is deleted on its own and leaves its owner. Deleting the owner then frees from the back, so
// the log reads b, c, a.
TEST(Component, OwnerFreesOwnedComponentsLastCreatedFirst) {
  std::vector<std::string> log;
  auto* owner = new TComponent(nullptr);
  new Logged(owner, "a", log);
  auto* b = new Logged(owner, "b", log);
  new Logged(owner, "c", log);
  ASSERT_EQ(owner->ComponentCount(), 3);
  // The lookup ignores case, so "B" finds "b".
  EXPECT_EQ(owner->FindComponent("B"), b);
  EXPECT_EQ(b->ComponentIndex(), 1);

  delete b;  // leaves its owner
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->FindComponent("b"), nullptr);

  delete owner;
  EXPECT_EQ(log, (std::vector<std::string>{"freed b", "freed c", "freed a"}));
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner) {
  // An owner on the stack is cleaned up through the destructor's cleanedUp_ check, which frees a
  // and b.
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("edName");
  auto* b = new TComponent(&owner);
  // This clashes with "edName" because case is ignored. A name that is refused leaves the old
  // empty name in place.
  EXPECT_THROW(b->SetName("EDNAME"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_THROW(b->SetName("a b"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  b->SetName("edOther");
  // The owner has no name, so the path is the bare name.
  EXPECT_EQ(b->NamePath(), "edOther");
}

TEST(Component, FreeNotificationClearsReferencesAcrossOwners) {
  std::vector<std::string> log;
  auto* formA = new TComponent(nullptr);
  auto* formB = new TComponent(nullptr);
  auto* target = new TComponent(formA);
  target->SetName("target");
  auto* watcher = new Watcher(formB);
  watcher->log = &log;
  watcher->Watch(target);

  // Freeing formA frees target, and target's cleanup calls Notification on the watcher in formB.
  delete formA;  // frees target
  EXPECT_EQ(watcher->watched, nullptr);
  EXPECT_TRUE(watcher->sawDestroying);
  EXPECT_EQ(log, std::vector<std::string>{"notified of target"});

  // The other direction: the watcher goes first and the target no longer refers to it.
  auto* formC = new TComponent(nullptr);
  auto* target2 = new TComponent(formC);
  auto* watcher2 = new Watcher(formB);
  watcher2->Watch(target2);
  // watcher2's cleanup removes its link from target2, so deleting formC has no one left to notify.
  delete formB;
  delete formC;  // must not notify the freed watcher (ASan would see it)
}

// The label sits in one form, while the edit and menu it refers to sit in another; freeing that
// other form must null both references.
TEST(Component, ReferencesBetweenControlsAreClearedWhenTheTargetIsFreed) {
  testing::HeadlessApp app;
  auto* form = new TForm(nullptr);
  auto* other = new TForm(nullptr);
  auto* label = new TLabel(form);
  auto* edit = new TEdit(other);
  edit->SetParent(other);
  auto* menu = new TPopupMenu(other);
  label->SetFocusControl(edit);
  label->SetPopupMenu(menu);
  delete other;
  EXPECT_EQ(label->FocusControl(), nullptr);
  EXPECT_EQ(label->PopupMenu(), nullptr);
  delete form;
}

// The edit is owned by the form but parented by the box. Freeing the box deletes its child
// controls anyway, so the form's component count drops from 2 to 0.
TEST(Component, FreeingAParentFreesItsControlsWhoeverOwnsThem) {
  testing::HeadlessApp app;
  auto* form = new TForm(nullptr);
  auto* box = new TGroupBox(form);
  box->SetParent(form);
  auto* edit = new TEdit(form);
  edit->SetName("edInner");
  edit->SetParent(box);
  form->SetActiveControl(edit);
  ASSERT_EQ(form->ComponentCount(), 2);

  delete box;
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_EQ(form->FindComponent("edInner"), nullptr);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->ControlCount(), 0);
  delete form;
}

TEST(ComponentRef, ClearsItselfAndUnregistersWhenReassigned) {
  auto* a = new TComponent(nullptr);
  auto* b = new TComponent(nullptr);
  TComponentRef<TComponent> first(a);
  TComponentRef<TComponent> second(a);
  // Reassigning unregisters the reference from a, so deleting a nulls only second.
  first = b;  // no longer follows a
  EXPECT_EQ(first.Get(), b);
  delete a;
  EXPECT_EQ(second.Get(), nullptr);
  EXPECT_EQ(first.Get(), b);
  second = b;
  {
    // Its destructor unregisters it from b, so deleting b never touches the freed reference.
    TComponentRef<TComponent> gone(b);  // a reference freed before its component
  }
  delete b;
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(second.Get(), nullptr);
}

TEST(ComponentRef, ControlReferencesClearAndTheirHolderMayGoFirst) {
  testing::HeadlessApp app;
  auto* formA = new TForm(nullptr);
  auto* formB = new TForm(nullptr);
  auto* edit = new TEdit(formB);
  auto* menu = new TPopupMenu(formB);
  auto* label = new TLabel(formA);
  label->SetFocusControl(edit);
  label->SetPopupMenu(menu);
  // Only the PopupMenu reference is nulled; FocusControl still points at the edit.
  delete menu;
  EXPECT_EQ(label->PopupMenu(), nullptr);
  EXPECT_EQ(label->FocusControl(), edit);
  // The label's references unregister as the label is freed, so deleting the edit later touches
  // nothing freed.
  delete formA;  // the holder first: the edit keeps nothing that points at it
  delete edit;
  delete formB;
}

TEST(Component, ClassNamesAndTheClassChain) {
  TEdit edit(nullptr);
  EXPECT_EQ(edit.ClassName(), "TEdit");
  EXPECT_EQ(edit.ClassType().ClassChain(),
            (std::vector<std::string>{"TEdit", "TCustomEdit", "TWinControl", "TControl",
                                      "TComponent", "TPersistent", "TObject"}));
  // Class names are compared without regard to case, both here and in FindClass.
  EXPECT_TRUE(edit.InheritsFrom("twincontrol"));
  EXPECT_FALSE(edit.InheritsFrom("TButton"));
  ASSERT_NE(FindClass("tmaskedit"), nullptr);
  EXPECT_EQ(FindClass("TMaskEdit")->Parent()->Name(), "TCustomEdit");
  EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
}

TEST(Component, MenuItemsGoWithTheirParentItem) {
  auto* form = new TComponent(nullptr);
  auto* menu = new TPopupMenu(form);
  auto* open = new TMenuItem(form);
  open->SetName("miOpen");
  auto* sub = new TMenuItem(form);
  sub->SetName("miSub");
  menu->Items()->Add(open);
  open->Add(sub);
  EXPECT_EQ(sub->GetParentComponent(), open);
  EXPECT_EQ(open->GetParentComponent(), menu);
  // sub is owned by the form, yet it goes with its parent item, and the menu's item list empties.
  delete open;
  EXPECT_EQ(form->FindComponent("miSub"), nullptr);
  EXPECT_EQ(menu->Items()->Count(), 0);
  delete form;
}

}  // namespace
}  // namespace pxq::vcl
