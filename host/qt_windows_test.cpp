// The lookup window and the calendar in Qt, driven offscreen as a user would: typing in the
// search box, selecting rows, picking a day.
#include "host/qt_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include "testing/layout_check.h"

namespace pxq::host {
namespace {

// Rows 0 and 2 share a name prefix that row 1 lacks, so one search term can keep two rows and hide
// the middle one.
LookupRequest Factories(bool multiple) {
  LookupRequest r;
  r.title = "厂别 (CMSMB)";
  r.headers = {"厂别代号", "厂别名称"};
  r.rows = {{"F01", "台北一厂"}, {"F02", "上海二厂"}, {"F03", "台北三厂"}};
  r.multiple = multiple;
  return r;
}

TEST(QtLookupUi, SearchNarrowsTheRowsAndTheSelectionIsAnswered) {
  QtLookupUi ui("CHS");
  ui.onShown = [](QDialog& dialog) {
    auto* search = dialog.findChild<QLineEdit*>("search");
    auto* table = dialog.findChild<QTableWidget*>("rows");
    // setText emits textChanged synchronously, so the rows are already filtered when checked on
    // the next line.
    search->setText("台北");
    EXPECT_FALSE(table->isRowHidden(0));
    EXPECT_TRUE(table->isRowHidden(1));
    // Clears the first visible row that ChooseRows selected on its own, so that only the two rows
    // chosen here remain selected.
    table->clearSelection();
    table->selectionModel()->select(table->model()->index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(table->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialog.accept();
  };
  EXPECT_EQ(ui.ChooseRows(Factories(true)), (std::vector<int>{0, 2}));
}

TEST(QtLookupUi, TheInitialTextFiltersAndEnterTakesTheFirstMatch) {
  QtLookupUi ui("ENG");
  LookupRequest request = Factories(false);
  // Only row 1 matches, so it is the sole visible row and is selected on opening; accepting
  // without touching anything answers {1}.
  request.filter = "上海";
  ui.onShown = [](QDialog& dialog) { dialog.accept(); };
  EXPECT_EQ(ui.ChooseRows(request), (std::vector<int>{1}));
  ui.onShown = [](QDialog& dialog) { dialog.reject(); };
  EXPECT_EQ(ui.ChooseRows(request), std::nullopt);
}

TEST(QtLookupUi, CalendarShowsYearsMinus1911AndAnswersTheDay) {
  QtLookupUi ui("CHT");
  std::string shown, year;
  ui.onShown = [&](QDialog& dialog) {
    auto* calendar = dialog.findChild<QCalendarWidget*>("calendar");
    calendar->setSelectedDate(QDate(2024, 2, 29));
    shown = dialog.findChild<QLabel*>("dateLine")->text().toStdString();
    // Moving to a page in 2011 makes the year button read the era caption followed by 100 (2011
    // minus 1911).
    calendar->setCurrentPage(2011, 10);
    year = dialog.findChild<QToolButton*>("qt_calendar_yearbutton")->text().toStdString();
    dialog.accept();
  };
  EXPECT_EQ(ui.ChooseDate("20240105", true), "20240229");
  EXPECT_EQ(shown, "民國 113/02/29");
  EXPECT_EQ(year, "民國100");
  ui.onShown = [&](QDialog& dialog) {
    shown = dialog.findChild<QLabel*>("dateLine")->text().toStdString();
    dialog.accept();
  };
  // Without ROC mode and with no change by the user, the start date comes back unchanged.
  EXPECT_EQ(ui.ChooseDate("20240105", false), "20240105");
  EXPECT_EQ(shown, "2024/01/05");
}

// Both windows fit a small screen and show their texts whole in each interface language.
TEST(QtLookupUi, TheWindowsPassTheLayoutCheckInEachLanguage) {
  for (const char* language : {"CHS", "CHT", "ENG"}) {
    SCOPED_TRACE(language);
    QtLookupUi ui(language);
    ui.onShown = [](QDialog& dialog) {
      // Runs pending events so that the layout has settled before it is measured.
      QApplication::processEvents();
      EXPECT_EQ(pxq::testing::CheckWindowLayout(dialog), pxq::testing::NoLayoutFaults());
      dialog.reject();
    };
    EXPECT_EQ(ui.ChooseRows(Factories(true)), std::nullopt);
    EXPECT_EQ(ui.ChooseDate("20240105", true), std::nullopt);
    EXPECT_EQ(ui.ChooseDate("20240105", false), std::nullopt);
  }
}

}  // namespace
}  // namespace pxq::host

int main(int argc, char** argv) {
  // The QApplication must exist before the tests run; otherwise every ChooseRows and ChooseDate
  // call returns nullopt at once.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
