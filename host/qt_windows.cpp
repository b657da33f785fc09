/*
 * Builds the host's two modal Qt dialogs: a table of rows narrowed by a search box, which answers
 * the chosen row indices, and a calendar, which answers a day as yyyyMMdd. Each method builds its
 * dialog on the stack, with every widget parented to it, and takes its captions from CaptionsOf
 * using language_. It then hands the dialog to Run, which queues the onShown hook and blocks in
 * exec until accept or reject. Results are read from the widgets after exec returns, while the
 * dialog still exists; a cancel, a close or a missing QApplication gives nullopt.
 */
#include "host/qt_windows.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pxq::host {
namespace {

// One set of caption texts per interface language; the pointers refer to string literals, so they
// stay valid for the whole program.
struct Captions {
  const char* search;
  const char* ok;
  const char* cancel;
  const char* date;
  const char* rocYear;
  const char* rows;
};

// Any language other than CHT or ENG, including an empty one, falls back to the CHS captions.
const Captions& CaptionsOf(const std::string& language) {
  static const Captions chs{"查询:", "确定", "取消", "选择日期", "民国", "笔"};
  static const Captions cht{"查詢:", "確定", "取消", "選擇日期", "民國", "筆"};
  static const Captions eng{"Search:", "OK", "Cancel", "Choose a date", "ROC", "rows"};
  if (language == "CHT") return cht;
  if (language == "ENG") return eng;
  return chs;
}

// Converts using the string's own length rather than stopping at a NUL terminator.
QString Q(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Replaces the stock button texts with the language's captions and routes both buttons to the
// dialog's accept and reject.
QDialogButtonBox* Buttons(QDialog& dialog, const Captions& c) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  box->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(c.ok));
  box->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(c.cancel));
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return box;
}

int Run(QDialog& dialog, const std::function<void(QDialog&)>& onShown) {
  // The zero-delay timer fires only once exec has started its event loop and shown the dialog.
  // Tying it to the dialog as context means it never fires after the dialog is gone.
  if (onShown) QTimer::singleShot(0, &dialog, [&dialog, onShown] { onShown(dialog); });
  return dialog.exec();
}

// The date shown under the calendar: "YYYY/MM/DD", or the year minus 1911 with its era name.
QString DateLine(const QDate& date, bool rocYears, const Captions& c) {
  // With rocYears, 2024-02-29 becomes the era caption followed by "113/02/29", with the month and
  // day padded to two digits.
  if (!rocYears) return date.toString("yyyy/MM/dd");
  return QString("%1 %2/%3/%4")
      .arg(QString::fromUtf8(c.rocYear))
      .arg(date.year() - 1911)
      .arg(date.month(), 2, 10, QChar('0'))
      .arg(date.day(), 2, 10, QChar('0'));
}

}  // namespace

std::optional<std::vector<int>> QtLookupUi::ChooseRows(const LookupRequest& request) {
  // Without a running QApplication, no dialog can be shown, so the call answers as a cancel.
  if (!QApplication::instance()) return std::nullopt;
  const Captions& c = CaptionsOf(language_);
  QDialog dialog(QApplication::activeWindow());
  // Object names let tests and onShown find the widgets with findChild.
  dialog.setObjectName("pxhostLookup");
  dialog.setWindowTitle(Q(request.title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* searchRow = new QHBoxLayout();
  auto* search = new QLineEdit(&dialog);
  search->setObjectName("search");
  search->setClearButtonEnabled(true);
  searchRow->addWidget(new QLabel(QString::fromUtf8(c.search), &dialog));
  searchRow->addWidget(search, 1);
  layout->addLayout(searchRow);

  auto* table = new QTableWidget(static_cast<int>(request.rows.size()),
                                 static_cast<int>(request.headers.size()), &dialog);
  table->setObjectName("rows");
  QStringList headers;
  for (const auto& h : request.headers) headers << Q(h);
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(request.multiple ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
  table->verticalHeader()->setVisible(false);
  for (int r = 0; r < table->rowCount(); ++r) {
    const auto& row = request.rows[static_cast<size_t>(r)];
    // A row shorter than the headers leaves its trailing cells without items, and the filter
    // treats those cells as not matching. Cells beyond the header count are dropped.
    for (int col = 0; col < table->columnCount() && col < static_cast<int>(row.size()); ++col) {
      auto* item = new QTableWidgetItem(Q(row[static_cast<size_t>(col)]));
      item->setData(Qt::UserRole, r);
      table->setItem(r, col, item);
    }
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table, 1);
  auto* count = new QLabel(&dialog);
  layout->addWidget(count);
  layout->addWidget(Buttons(dialog, c));

  const auto filter = [table, count, &c](const QString& text) {
    int shown = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
      // An empty search text shows every row; otherwise a row is shown if any cell contains the
      // text, ignoring case.
      bool match = text.isEmpty();
      for (int col = 0; !match && col < table->columnCount(); ++col) {
        const QTableWidgetItem* item = table->item(r, col);
        match = item && item->text().contains(text, Qt::CaseInsensitive);
      }
      table->setRowHidden(r, !match);
      if (match) ++shown;
    }
    // The count label shows how many rows are still visible, not how many are selected.
    count->setText(QString("%1 %2").arg(shown).arg(QString::fromUtf8(c.rows)));
  };
  QObject::connect(search, &QLineEdit::textChanged, &dialog, filter);
  QObject::connect(table, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
  search->setText(Q(request.filter));
  // Setting the same text as before emits no textChanged signal, so with an empty request.filter
  // the count label would stay blank without this explicit call.
  filter(search->text());
  // The first visible row is current, so Enter takes it at once.
  for (int r = 0; r < table->rowCount(); ++r) {
    if (!table->isRowHidden(r)) {
      table->selectRow(r);
      break;
    }
  }
  dialog.resize(640, 420);
  // Reject, Cancel or closing the window all end here with nullopt.
  if (Run(dialog, onShown) != QDialog::Accepted) return std::nullopt;
  std::vector<int> chosen;
  // Table rows keep the order of request.rows because sorting is never enabled, so each answered
  // index is a position in request.rows. Selected rows that the search has hidden are left out.
  for (int r = 0; r < table->rowCount(); ++r) {
    if (!table->isRowHidden(r) && table->selectionModel()->isRowSelected(r, QModelIndex())) {
      chosen.push_back(r);
    }
  }
  // An accepted dialog with no visible row selected is answered the same way as a cancel.
  if (chosen.empty()) return std::nullopt;
  return chosen;
}

std::optional<std::string> QtLookupUi::ChooseDate(const std::string& start, bool rocYears) {
  if (!QApplication::instance()) return std::nullopt;
  const Captions& c = CaptionsOf(language_);
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName("pxhostCalendar");
  dialog.setWindowTitle(QString::fromUtf8(c.date));
  auto* layout = new QVBoxLayout(&dialog);
  auto* calendar = new QCalendarWidget(&dialog);
  calendar->setObjectName("calendar");
  // The calendar's locale follows the same fallback as CaptionsOf: anything other than ENG or CHT
  // gets the mainland Chinese locale.
  calendar->setLocale(language_ == "ENG"   ? QLocale(QLocale::English, QLocale::UnitedStates)
                      : language_ == "CHT" ? QLocale(QLocale::Chinese, QLocale::Taiwan)
                                           : QLocale(QLocale::Chinese, QLocale::China));
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // In ROC mode the earliest day is in 1912, so the shown year minus 1911 is never below 1.
  calendar->setMinimumDate(rocYears ? QDate(1912, 1, 1) : QDate(1753, 1, 1));
  const QDate first = QDate::fromString(QString::fromStdString(start), "yyyyMMdd");
  // A start date that is empty or not in yyyyMMdd form opens the calendar on today.
  calendar->setSelectedDate(first.isValid() ? first : QDate::currentDate());
  layout->addWidget(calendar);
  if (rocYears) {
    // The navigation bar shows the year minus 1911 as well, after every change of page.
    const auto rocYear = [calendar, &c](int year, int) {
      // The year button is found by its internal child name; if it is absent, the label is left
      // unchanged.
      if (auto* button = calendar->findChild<QToolButton*>("qt_calendar_yearbutton")) {
        button->setText(QString("%1%2").arg(QString::fromUtf8(c.rocYear)).arg(year - 1911));
      }
    };
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, &dialog, rocYear);
    // currentPageChanged fires only on later page changes, so the first page is labelled here by
    // hand.
    rocYear(calendar->yearShown(), calendar->monthShown());
  }
  auto* line = new QLabel(DateLine(calendar->selectedDate(), rocYears, c), &dialog);
  line->setObjectName("dateLine");
  line->setAlignment(Qt::AlignCenter);
  layout->addWidget(line);
  QObject::connect(calendar, &QCalendarWidget::selectionChanged, &dialog,
                   [&] { line->setText(DateLine(calendar->selectedDate(), rocYears, c)); });
  // activated (Enter or a double-click on a day) accepts the dialog at once.
  QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
  layout->addWidget(Buttons(dialog, c));
  if (Run(dialog, onShown) != QDialog::Accepted) return std::nullopt;
  // The answer is always the Gregorian date in yyyyMMdd, even in ROC mode.
  return calendar->selectedDate().toString("yyyyMMdd").toStdString();
}

}  // namespace pxq::host
