// Peers of the controls with items: combo box, list view and string grid.
#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTableWidget>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/qt/form_peer.h"
#include "platform/qt/peer_registry.h"
#include "platform/qt/text.h"
#include "platform/qt/view.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::qt {

namespace {

// Only Base and Text are set, the list or edit area and its text. Unlike Peer::SyncColor, the
// Window role is left alone and autofill is not turned on.
void SetViewColors(QWidget& widget, const vcl::TControl& control) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Base, ToQColor(control.Color()));
  palette.setColor(QPalette::Text, ToQColor(control.Font()->Color()));
  widget.setPalette(palette);
}

// A combo box that tells when its list drops down and closes up.
class DropDownComboBox : public QComboBox {
 public:
  // Set by the peer and cleared in ~ComboBoxPeer. The box is only deleted later (Peer's destructor
  // uses deleteLater), so a popup closing after the peer is gone then calls nothing.
  std::function<void(bool)> droppedDown;

  void showPopup() override {
    if (droppedDown) droppedDown(true);
    QComboBox::showPopup();
  }
  // The list is closed in Qt first, and only then is the model told the box closed up.
  void hidePopup() override {
    QComboBox::hidePopup();
    if (droppedDown) droppedDown(false);
  }
};

// The combo box: Qt shows the drop-down list (after the model's OnDropDown, which may fill
// it); the item the user picks is picked in the model.
class ComboBoxPeer : public Peer {
 public:
  ComboBoxPeer(QtView& view, vcl::TComboBox& combo) : Peer(view, combo), combo_(combo) {
    box_ = new DropDownComboBox;
    SetWidget(box_);
    // Captures this, which is why the destructor clears the callback before the peer goes away.
    box_->droppedDown = [this](bool down) {
      combo_.SetDroppedDown(down);
      View().InputDone();
    };
    // QComboBox emits activated for the user's choice, not for setCurrentIndex. The Syncing check
    // also drops anything raised while the model is being shown. The box is the connection
    // context, so the connection ends with it.
    QObject::connect(box_, &QComboBox::activated, box_, [this](int index) {
      if (Syncing()) return;
      combo_.SelectItem(index);
      View().InputDone();
    });
  }
  ~ComboBoxPeer() override { box_->droppedDown = nullptr; }
  // The click reaches the model as a mouse message first. It is used up only when the combo is
  // disabled, so an enabled box still gets it from Qt and can open its list.
  bool Mouse(QMouseEvent& event, QPoint pos) override {
    FeedMouse(event, pos);
    return !combo_.Enabled();
  }

 protected:
  void SyncContent() override {
    const vcl::TFont& font = *combo_.Font();
    const bool editable = combo_.Style() == vcl::csDropDown || combo_.Style() == vcl::csSimple;
    if (box_->isEditable() != editable) box_->setEditable(editable);
    // The line edit gets NoFocus like the peer's widget, so the keyboard focus stays where the
    // model puts it.
    if (editable) box_->lineEdit()->setFocusPolicy(Qt::NoFocus);
    QStringList items;
    for (int i = 0; i < combo_.Items()->Count(); ++i) {
      items << Decode(font, combo_.Items()->Strings(i));
    }
    QStringList current;
    for (int i = 0; i < box_->count(); ++i) current << box_->itemText(i);
    // The items are rebuilt only when their texts differ. A sync that changes only the index or
    // caption then does not clear the box, which would reset its current item and edit text.
    if (current != items) {
      box_->clear();
      box_->addItems(items);
    }
    // A DropDownCount of 0 or below still shows one row.
    box_->setMaxVisibleItems(std::max(combo_.DropDownCount(), 1));
    box_->setCurrentIndex(combo_.ItemIndex());
    // This comes after setCurrentIndex, which writes the chosen item's text into the line edit;
    // the model's Caption then replaces it.
    if (editable) box_->lineEdit()->setText(Decode(font, combo_.Caption()));
  }
  void SyncColor() override { SetViewColors(*box_, combo_); }

 private:
  vcl::TComboBox& combo_;
  DropDownComboBox* box_;
};

// The in-place editor of a list view caption: Enter or leaving it commits, Esc cancels.
class CaptionEditor : public QLineEdit {
 public:
  // Called at most once: Finish takes it out before calling it, so the focus loss that follows
  // Enter does not commit a second time.
  std::function<void(bool)> done;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Enter and Esc are not passed on to QLineEdit; they only end the edit.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return Finish(true);
    if (event->key() == Qt::Key_Escape) return Finish(false);
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    Finish(true);
  }

 private:
  void Finish(bool accept) {
    if (auto f = std::exchange(done, nullptr)) f(accept);
  }
};

// The rows of a list view for a QTreeView: asked for by the view as it paints them, so a list in
// owner-data mode makes only the rows on screen.
class ListRows : public QAbstractTableModel {
 public:
  // rows_ and columns_ hold the shape the view was last told about. rowCount and columnCount
  // answer from them and not from the live list, so the view never sees a shape change outside a
  // begin or end call.
  explicit ListRows(vcl::TListView& list) : list_(list) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : columns_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // The live list can be shorter than rows_ until Sync runs, so rows past its end are empty.
    if (!index.isValid() || index.row() >= list_.Items()->Count()) return {};
    const vcl::TListItem& item = *list_.Items()->Item(index.row());
    if (role == Qt::DisplayRole) {
      const vcl::TFont& font = *list_.Font();
      if (index.column() == 0) return Decode(font, item.Caption());
      // Read without making the row's string list.
      const int at = index.column() - 1;
      // Column n shows sub-item n - 1; a row with fewer sub-items shows empty cells.
      return at < item.SubItemCount() ? Decode(font, item.SubItem(at)) : QString();
    }
    // A check box is shown only in the first column, and only when the list has Checkboxes.
    if (role == Qt::CheckStateRole && index.column() == 0 && list_.Checkboxes())
      return item.Checked() ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const vcl::TListColumns& columns = *list_.Columns();
    // With no columns there is still one column, whose header is empty.
    return section < columns.Count() ? Decode(*list_.Font(), columns.Items(section)->Caption())
                                     : QString();
  }
  // Rows fetched in parts: the view asks for more when it is scrolled to the last row.
  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && list_.MoreRows();
  }
  void fetchMore(const QModelIndex& parent) override {
    if (!parent.isValid()) list_.FetchMore();
  }
  // The model changed: a new shape resets the view, the same shape only repaints it, and rows
  // added at the end are inserted (the scroll position stays in both).
  void Sync() {
    const int rows = list_.Items()->Count();
    const int columns = std::max(list_.Columns()->Count(), 1);
    // For example, with 50 rows shown and 80 now, rows 50 to 79 are inserted and rows 0 to 49
    // repainted. When rows_ is 0 the first fill goes through a reset.
    if (rows > rows_ && rows_ > 0 && columns == columns_) {
      const int shown = rows_;
      beginInsertRows(QModelIndex(), shown, rows - 1);
      rows_ = rows;
      endInsertRows();
      // Rows already shown may have new texts too, so they are repainted.
      emit dataChanged(index(0, 0), index(shown - 1, columns - 1));
    } else if (rows != rows_ || columns != columns_) {
      beginResetModel();
      rows_ = rows;
      columns_ = columns;
      endResetModel();
    } else if (rows > 0) {
      emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
    // Column captions are read live from the model, so the header is refreshed on every sync.
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
  }

 private:
  vcl::TListView& list_;
  int rows_ = 0;
  int columns_ = 1;
};

// The list view: columns and rows as the model has them; a click selects in the model. When
// the model starts the in-place edit of a caption, an editor opens over it.
class ListViewPeer : public Peer {
 public:
  ListViewPeer(QtView& view, vcl::TListView& list) : Peer(view, list), list_(list) {
    tree_ = new QTreeView;
    rows_ = new ListRows(list);
    // The model is a child of the tree, so it is deleted with the widget when Peer's destructor
    // releases it.
    rows_->setParent(tree_);
    tree_->setModel(rows_);
    SetWidget(tree_);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::MultiSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No edits start in Qt; the caption editor opens only when the model reports an EditingItem.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->header()->setSectionsMovable(false);
    tree_->header()->setSectionsClickable(true);
    // Header clicks reach Qt because Mouse declines anything outside the viewport; this hands them
    // to the model.
    QObject::connect(tree_->header(), &QHeaderView::sectionClicked, tree_, [this](int index) {
      if (Syncing()) return;
      list_.ClickColumn(index);
      View().InputDone();
    });
  }
  // The editor's done callback captures this, so it is cut off before the peer goes away.
  ~ListViewPeer() override { CloseEditor(); }

  // Input may have started or ended a caption edit in the model.
  void AfterInput() override { SyncEditor(); }

  bool Mouse(QMouseEvent& event, QPoint pos) override {
    QWidget* viewport = tree_->viewport();
    // pos is in tree coordinates; the viewport's coordinates are needed for indexAt.
    const QPoint at = viewport->mapFrom(tree_, pos);
    if (!viewport->rect().contains(at)) return false;  // header and scroll bars
    FeedMouse(event, pos);
    // Checked after the message, which may have moved the focus to the list; rows are picked in
    // the model only while it has the focus.
    if (event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton &&
        list_.Focused()) {
      const int row = tree_->indexAt(at).row();
      if (row >= 0 && row < list_.Items()->Count()) {
        vcl::TListItem* item = list_.Items()->Item(row);
        if (list_.MultiSelect() && (event.modifiers() & Qt::ControlModifier)) {
          item->SetSelected(!item->Selected());
        } else {
          list_.SetSelected(item);
        }
      }
    }
    // Clicks in the viewport never reach Qt, so its selection comes only from the model through
    // SyncContent.
    return true;
  }

 protected:
  void SyncContent() override {
    const vcl::TListColumns& columns = *list_.Columns();
    // Updated first, so the row indices used for the selection below exist in the model.
    rows_->Sync();
    // Only the model's columns get widths; the one column shown when there are none keeps Qt's
    // width.
    for (int i = 0; i < columns.Count(); ++i) tree_->setColumnWidth(i, columns.Items(i)->Width());
    tree_->setHeaderHidden(list_.ViewStyle() != vcl::vsReport || !list_.ShowColumnHeaders());
    QItemSelection selection;
    // Each selected row is selected across all columns, and ClearAndSelect replaces whatever Qt
    // had.
    for (int row : list_.SelectedIndexes())
      selection.select(rows_->index(row, 0), rows_->index(row, rows_->columnCount({}) - 1));
    tree_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (vcl::TListItem* focused = list_.ItemFocused())
      tree_->scrollTo(rows_->index(focused->Index(), 0));
    SyncEditor();
  }
  void SyncColor() override { SetViewColors(*tree_, list_); }

 private:
  void SyncEditor() {
    vcl::TListItem* item = list_.EditingItem();
    // No item is being edited, so an open editor is closed without committing.
    if (!item) return CloseEditor();
    // An open editor is kept, so later syncs do not reset the text being typed.
    if (editor_) return;
    const QModelIndex row = rows_->index(item->Index(), 0);
    // The item may lie past the rows the view knows until the next Sync.
    if (!row.isValid()) return;
    const vcl::TFont& font = *list_.Font();
    editor_ = new CaptionEditor;
    // Marked so that the view leaves keys and clicks on the editor to Qt.
    MarkOwnInput(editor_);
    editor_->setParent(tree_->viewport());
    editor_->setFont(ToQFont(font));
    // One pixel taller above and below than the row.
    editor_->setGeometry(tree_->visualRect(row).adjusted(0, -1, 0, 1));
    editor_->setText(Decode(font, item->Caption()));
    editor_->selectAll();
    editor_->done = [this](bool accept) {
      // The text is read before the editor is released, and editor_ is cleared before
      // EndEditCaption. That call can lead back to SyncEditor, which would otherwise find the old
      // editor open.
      const std::string text = Encode(*list_.Font(), editor_->text());
      editor_->hide();
      editor_->deleteLater();
      editor_ = nullptr;
      // The model may have ended the edit meanwhile; then there is nothing to hand back.
      if (list_.IsEditing()) list_.EndEditCaption(text, accept);
      View().InputDone();
    };
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
  }
  void CloseEditor() {
    if (!editor_) return;
    editor_->done = nullptr;
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
  }

  vcl::TListView& list_;
  QTreeView* tree_;
  ListRows* rows_;
  // A QPointer, so it reads null if Qt deletes the editor along with the viewport.
  QPointer<CaptionEditor> editor_;
};

// The string grid: every cell, the fixed ones in the button face; a click moves the current
// cell in the model.
class StringGridPeer : public Peer {
 public:
  StringGridPeer(QtView& view, vcl::TStringGrid& grid) : Peer(view, grid), grid_(grid) {
    table_ = new QTableWidget;
    SetWidget(table_);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
  }

  // Clicks on the grid reach the model as mouse messages. Only a click on a cell that is not fixed
  // moves the current cell, with the column given first.
  bool Mouse(QMouseEvent& event, QPoint pos) override {
    QWidget* viewport = table_->viewport();
    const QPoint at = viewport->mapFrom(table_, pos);
    if (!viewport->rect().contains(at)) return false;  // scroll bars
    FeedMouse(event, pos);
    if (event.type() == QEvent::MouseButtonPress && event.button() == Qt::LeftButton) {
      const QModelIndex index = table_->indexAt(at);
      if (index.isValid() && index.row() >= grid_.FixedRows() &&
          index.column() >= grid_.FixedCols()) {
        grid_.SelectCell(index.column(), index.row());
      }
    }
    return true;
  }

 protected:
  void SyncContent() override {
    const vcl::TFont& font = *grid_.Font();
    // Very large grids show their first part; cells are kept only where set anyway.
    const int rows = std::min(grid_.RowCount(), 10000);
    const int cols = std::min(grid_.ColCount(), 1000);
    table_->setRowCount(rows);
    table_->setColumnCount(cols);
    const QColor fixed = ToQColor(vcl::clBtnFace);
    const vcl::TGridOptions options = grid_.Options();
    table_->setShowGrid(options.Contains(vcl::goVertLine) || options.Contains(vcl::goHorzLine));
    for (int c = 0; c < cols; ++c) table_->setColumnWidth(c, grid_.ColWidths(c));
    for (int r = 0; r < rows; ++r) {
      table_->setRowHeight(r, grid_.RowHeights(r));
      for (int c = 0; c < cols; ++c) {
        const std::string text = grid_.Cells(c, r);
        QTableWidgetItem* cell = table_->item(r, c);
        const bool isFixed = r < grid_.FixedRows() || c < grid_.FixedCols();
        // Empty cells that are not fixed get no item. A cell that already has one is still set, so
        // text that became empty is cleared. For example, a 100 by 100 grid with three texts and
        // no fixed cells holds three items.
        if (text.empty() && !isFixed && !cell) continue;
        if (!cell) {
          cell = new QTableWidgetItem;
          table_->setItem(r, c, cell);
        }
        cell->setText(Decode(font, text));
        if (isFixed) cell->setBackground(fixed);
      }
    }
    // Qt takes the row first and the model the column first.
    table_->setCurrentCell(grid_.Row(), grid_.Col());
  }
  void SyncColor() override { SetViewColors(*table_, grid_); }

 private:
  vcl::TStringGrid& grid_;
  QTableWidget* table_;
};

}  // namespace

// Each control class is registered with its peer; a later registration of the same class replaces
// this one.
void RegisterListPeers() {
  RegisterPeer<vcl::TComboBox, ComboBoxPeer>();
  RegisterPeer<vcl::TListView, ListViewPeer>();
  RegisterPeer<vcl::TStringGrid, StringGridPeer>();
}

}  // namespace pxq::qt
