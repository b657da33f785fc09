// The peer of the string grid with per-column settings: the first fixed row is the header
// (its borders size the columns when the grid allows it), check-box columns show check boxes;
// while the editor is shown, the current cell of a pick-list column is a drop-down list and
// that of an ellipsis column carries its button.
// Typing goes to the model like on any control; clicks pick, check and press in the model.
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "platform/qt/peer.h"
#include "platform/qt/peer_registry.h"
#include "platform/qt/text.h"
#include "platform/qt/view.h"
#include "platform/vcl/align_grid.h"

namespace pxq::qt {

namespace {

// Any other value, left justification included, gives left-aligned, vertically centred text.
Qt::Alignment ToQAlignment(vcl::TAlignment a) {
  switch (a) {
    case vcl::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case vcl::taCenter:
      return Qt::AlignCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Mirrors a TStringAlignGrid in a QTableWidget. SyncContent copies the model into the table.
// Clicks, header drags and the cell widgets write into the model and then call View().InputDone().
class AlignGridPeer : public Peer {
 public:
  AlignGridPeer(QtView& view, vcl::TStringAlignGrid& grid) : Peer(view, grid), grid_(grid) {
    table_ = new QTableWidget;
    SetWidget(table_);
    table_->verticalHeader()->hide();
    // Qt's own cell editing stays off; values change only through the model and the widgets placed
    // in cells.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setHighlightSections(false);
    QObject::connect(table_->horizontalHeader(), &QHeaderView::sectionResized, table_,
                     [this](int col, int, int width) {
                       // setColumnWidth in SyncContent also emits sectionResized; those calls are
                       // skipped while Syncing() is true, so only user drags resize the model's
                       // column.
                       if (Syncing()) return;
                       grid_.SizeColumn(col, width);
                       View().InputDone();
                     });
  }

  bool Mouse(QMouseEvent& event, QPoint pos) override {
    QWidget* viewport = table_->viewport();
    const QPoint at = viewport->mapFrom(table_, pos);
    if (!viewport->rect().contains(at)) return false;  // header and scroll bars
    // Every event inside the viewport reaches the model through FeedMouse; only a left press then
    // goes on to pick a cell.
    FeedMouse(event, pos);
    if (event.type() != QEvent::MouseButtonPress || event.button() != Qt::LeftButton) return true;
    const QModelIndex index = table_->indexAt(at);
    if (!index.isValid()) return true;
    // The header row is not a table row, so the model row is the table row plus HeaderRows(): with
    // fixed rows, table row 0 is model row 1.
    const int col = index.column(), row = index.row() + HeaderRows();
    if (col < grid_.FixedCols() || row < grid_.FixedRows()) return true;
    // Taken before SelectCell moves the current cell, so a first click on another check-box cell
    // only selects it unless the editor is shown; a second click toggles.
    const bool wasCurrent = grid_.Col() == col && grid_.Row() == row;
    if (grid_.SelectCell(col, row) && grid_.ColEditor(col) == vcl::ekCheckBox &&
        (wasCurrent || grid_.EditorShown())) {
      grid_.ToggleCheck(col, row);
    }
    return true;
  }

 protected:
  // The first fixed row is shown as the header.
  int HeaderRows() const { return grid_.FixedRows() > 0 ? 1 : 0; }

  void SyncContent() override {
    const vcl::TFont& font = *grid_.Font();
    const int header = HeaderRows();
    // The table is capped at 10000 rows and 1000 columns; the header row is subtracted because it
    // is shown as the horizontal header.
    const int rows = std::min(grid_.RowCount(), 10000) - header;
    const int cols = std::min(grid_.ColCount(), 1000);
    table_->setRowCount(rows);
    table_->setColumnCount(cols);
    table_->horizontalHeader()->setVisible(header > 0);
    table_->horizontalHeader()->setSectionResizeMode(
        grid_.Options().Contains(vcl::goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    table_->setSelectionBehavior(grid_.Options().Contains(vcl::goRowSelect)
                                     ? QAbstractItemView::SelectRows
                                     : QAbstractItemView::SelectItems);
    const vcl::TGridOptions options = grid_.Options();
    // Qt has one grid switch, so either line option shows all lines.
    table_->setShowGrid(options.Contains(vcl::goVertLine) || options.Contains(vcl::goHorzLine));
    QStringList titles;
    for (int c = 0; c < cols; ++c) {
      // Titles come from model row 0 when there is a header, otherwise empty labels.
      titles << (header ? Decode(font, grid_.Cells(c, 0)) : QString());
      table_->setColumnWidth(c, grid_.ColWidths(c));
    }
    table_->setHorizontalHeaderLabels(titles);
    if (header) table_->horizontalHeader()->setFixedHeight(grid_.RowHeights(0) + 4);
    const QColor fixed = ToQColor(vcl::clBtnFace);
    for (int r = 0; r < rows; ++r) {
      const int row = r + header;
      table_->setRowHeight(r, grid_.RowHeights(row));
      for (int c = 0; c < cols; ++c) {
        // Items are created on the first sync and reused afterwards.
        QTableWidgetItem* cell = table_->item(r, c);
        if (!cell) {
          cell = new QTableWidgetItem;
          table_->setItem(r, c, cell);
        }
        // A cell is fixed when its model row or its column lies in the fixed range; fixed cells
        // never get check boxes and take the button-face background.
        const bool isFixed = row < grid_.FixedRows() || c < grid_.FixedCols();
        const vcl::TCellEditorKind kind = grid_.ColEditor(c);
        if (kind == vcl::ekCheckBox && !isFixed) {
          cell->setText(QString());
          cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
          cell->setCheckState(grid_.Checked(c, row) ? Qt::Checked : Qt::Unchecked);
        } else {
          cell->setText(Decode(font, grid_.Cells(c, row)));
          // Clearing the check-state role removes a check box the cell may have shown after an
          // earlier sync.
          cell->setData(Qt::CheckStateRole, QVariant());
        }
        cell->setTextAlignment(ToQAlignment(grid_.ColAlignment(c)));
        cell->setToolTip(Decode(font, grid_.ShownHint(c, row)));
        if (isFixed) cell->setBackground(fixed);
        SyncCellWidget(r, c, row, kind);
      }
    }
    // The current cell is mirrored only when it lies below the header, shifted by the header
    // offset.
    if (grid_.Row() >= header) table_->setCurrentCell(grid_.Row() - header, grid_.Col());
  }
  void SyncColor() override {
    QPalette palette = table_->palette();
    palette.setColor(QPalette::Base, ToQColor(grid_.Color()));
    palette.setColor(QPalette::Text, ToQColor(grid_.Font()->Color()));
    table_->setPalette(palette);
  }

 private:
  // The editor of the current cell: a drop-down list in a pick-list column, the text with a
  // button in an ellipsis column.
  void SyncCellWidget(int r, int c, int row, vcl::TCellEditorKind kind) {
    const vcl::TFont& font = *grid_.Font();
    // An in-cell editor exists only for the current cell while the model shows its editor; every
    // other cell loses its widget in the last branch.
    const bool current = grid_.Col() == c && grid_.Row() == row && grid_.EditorShown();
    if (kind == vcl::ekPickList && current) {
      // An existing combo box is reused; the cast gives null when the cell holds no widget or a
      // widget of another kind.
      auto* box = qobject_cast<QComboBox*>(table_->cellWidget(r, c));
      if (!box) {
        box = new QComboBox;
        MarkOwnInput(box);
        box->setFont(ToQFont(font));
        table_->setCellWidget(r, c, box);
        // c and row are captured by value, so the box always writes to the cell it was made for,
        // selecting that cell before the pick.
        QObject::connect(box, &QComboBox::activated, box, [this, c, row](int index) {
          if (Syncing()) return;
          grid_.SelectCell(c, row);
          grid_.PickItem(c, row, index);
          View().InputDone();
        });
      }
      QStringList items;
      if (const vcl::TStrings* list = grid_.PickListOf(c)) {
        for (int i = 0; i < list->Count(); ++i) items << Decode(font, list->Strings(i));
      }
      QStringList shown;
      for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
      // The list is rebuilt only when its items differ, so an unchanged list is not cleared on
      // every sync.
      if (shown != items) {
        box->clear();
        box->addItems(items);
      }
      // A cell text missing from the list gives -1 from indexOf, which leaves the box with no
      // current item.
      box->setCurrentIndex(static_cast<int>(items.indexOf(Decode(font, grid_.Cells(c, row)))));
    } else if (kind == vcl::ekEllipsis && current) {
      auto* holder = table_->cellWidget(r, c);
      if (!holder) {
        holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(2, 0, 0, 0);
        layout->setSpacing(0);
        auto* text = new QLabel;
        text->setObjectName("text");
        auto* button = new QToolButton;
        MarkOwnInput(button);
        button->setText("...");
        button->setFixedWidth(16);
        layout->addWidget(text, 1);
        layout->addWidget(button);
        table_->setCellWidget(r, c, holder);
        // Presses the model's edit button, with no Syncing() check and no cell selection, unlike
        // the pick list.
        QObject::connect(button, &QToolButton::clicked, button, [this] {
          grid_.ClickEditButton();
          View().InputDone();
        });
      }
      // The label is found again by the object name it was given when the holder was built.
      holder->findChild<QLabel*>("text")->setText(Decode(font, grid_.Cells(c, row)));
    } else if (QWidget* old = table_->cellWidget(r, c)) {
      old->hide();  // deleted later by the table; hidden at once
      table_->removeCellWidget(r, c);
    }
  }

  vcl::TStringAlignGrid& grid_;
  QTableWidget* table_;
};

}  // namespace

// Registers AlignGridPeer as the peer for TStringAlignGrid controls.
void RegisterAlignGridPeers() { RegisterPeer<vcl::TStringAlignGrid, AlignGridPeer>(); }

}  // namespace pxq::qt
