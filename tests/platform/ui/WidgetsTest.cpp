// What the user meets in the real widgets: the open-file dialog with the program's filters, and
// the read-only text view: selecting and copying, long lines, and the columns of a dump.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextDecode.h"
#include "platform/ui/TextView.h"
#include "tests/support/TempDir.h"

namespace {

// The names that the dialog's list shows, once its folder has been read.
QStringList ListedNames(QFileDialog& dialog) {
  // The view is looked up by the object name Qt gives it inside its own widget dialog. If it is
  // not there the result is an empty list, which then fails the comparison in the test.
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  QStringList names;
  if (!view) return names;
  QAbstractItemModel* model = view->model();
  // Rows must be asked for under the view's root, the folder on display; the model's top level is
  // not that folder.
  const QModelIndex root = view->rootIndex();
  for (int r = 0; r < model->rowCount(root); ++r) names.push_back(model->index(r, 0, root).data().toString());
  // The sort makes the result independent of the view's order. It is case-sensitive, so
  // "Photo.JPG" comes before "notes.txt", and the expected lists are written that way.
  names.sort();
  return names;
}

TEST(RealOpenDialog, ShowsTheFiltersAsWordedAndMatchesPatternsInAnyCase) {
  ui::testing::SetOpenDialogHandler({});  // the real dialog
  testsupport::TempDir dir;
  dir.Write("Photo.JPG", "x");
  dir.Write("notes.txt", "x");
  dir.Write("readme", "x");
  ui::Form form("form");
  auto* dialog = form.Make<ui::OpenDialog>("dialog");
  dialog->SetTitle("選んで下さい。"_sj);
  // The string alternates wording and pattern, separated by bars, here three pairs; a semicolon
  // joins several patterns within one pair.
  dialog->SetFilter("(*.jpg;*.bmp)|*.jpg;*.bmp|(*.txt)|*.txt|(*.*;*.*)|*.*;*.*"_sj);
  dialog->SetInitialDir(text::FromUtf8(dir.Path()));

  const std::vector<QStringList> expected = {
      {"Photo.JPG"}, {"notes.txt"}, {"Photo.JPG", "notes.txt", "readme"}};  // every file, with a period or not
  QStringList shownFilters;
  QString title;
  std::vector<QStringList> listed;
  // Execute blocks until the dialog closes, so the user's part is queued beforehand and runs from
  // the dialog's own event loop. The captured locals are still alive then, because Execute is
  // called from this same function.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    title = d->windowTitle();
    auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; types && i < types->count(); ++i) shownFilters.push_back(types->itemText(i));
    for (int filter = 0; types && filter < types->count(); ++filter) {
      // Setting the index by code does not emit activated, which Qt keeps for choices by the user.
      // Without the signal sent next, the dialog would go on listing by the former filter.
      types->setCurrentIndex(filter);
      emit types->activated(filter);  // as the user's choice does
      // The folder is read in the background: wait until the list has what is expected.
      (void)QTest::qWaitFor([&] { return ListedNames(*d) == expected[filter]; }, 2000);
      // The wait's result is dropped on purpose: after a timeout the list is recorded as it is,
      // and the comparison below shows the difference.
      listed.push_back(ListedNames(*d));
    }
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Photo.JPG"));
    // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so the
    // file dialog's own version still runs.
    static_cast<QDialog*>(d)->accept();  // as the Open button does
  });
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(title.toStdString(), "選んで下さい。");
  EXPECT_EQ(shownFilters, (QStringList{"(*.jpg;*.bmp)", "(*.txt)", "(*.*;*.*)"}));
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(dialog->FileNameUtf8(), dir.Path() + "Photo.JPG");
  // FilterIndex counts from 1 and the combo box from 0: the loop ended on index 2, which is 3
  // here.
  EXPECT_EQ(dialog->FilterIndex(), 3) << "the filter the user ended on";

  // The next run starts on that filter; a cancel keeps everything.
  int startFilter = -1;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    startFilter = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentIndex();
    d->reject();
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(startFilter, 2);
  EXPECT_EQ(dialog->FilterIndex(), 3);
}

class TextViewTest : public ::testing::Test {
 protected:
  // Done in SetUp and not in a constructor because ASSERT needs a function returning void, and a
  // fatal failure here keeps the test body from running with a null area.
  void SetUp() override {
    view = form.Make<ui::TextView>("view", nullptr);
    view->SetReadOnly(true);
    view->SetBounds(0, 0, 400, 200);
    form.Show();
    // Keys and mouse events must go to the inner scroll area, reached as the focus proxy of the
    // native widget. The cast is unchecked and relies on that proxy being a QAbstractScrollArea.
    area = static_cast<QAbstractScrollArea*>(view->Native()->focusProxy());
    ASSERT_NE(area, nullptr);
  }
  ui::Form form{"form"};
  ui::TextView* view = nullptr;
  QAbstractScrollArea* area = nullptr;
};

TEST_F(TextViewTest, SelectAllAndCopyGiveTheWholeTextWithLineFeeds) {
  view->SetFileText("音階\r\nリズム\n\tend");
  // Emptied first, so that text left from an earlier copy cannot make the check pass.
  QApplication::clipboard()->clear();
  QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "音階\nリズム\n\tend");
}

TEST_F(TextViewTest, DraggingSelectsFromThePressToTheRelease) {
  view->SetText("abcdef\r\nghijkl"_sj);
  const QFontMetrics fm(area->font());
  const int left = 4, top = 4;  // the view's margin
  // Positions are computed from the font in use: after "ab" at half the height of line one, and
  // after "ghi" at one and a half line heights, the middle of line two. What lies between is
  // "cdef", the line break and "ghi".
  const QPoint from(left + fm.horizontalAdvance(QStringLiteral("ab")), top + fm.lineSpacing() / 2);
  const QPoint to(left + fm.horizontalAdvance(QStringLiteral("ghi")), top + fm.lineSpacing() * 3 / 2);
  QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
  // In a move event the changed button is none, and the held one stands in the buttons argument;
  // that is what makes it a drag and not a hover.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), area->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area->viewport(), &move);
  QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
  QApplication::clipboard()->clear();
  QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "cdef\nghi");
}

// A line far longer than what is laid out at once is one row: End scrolls to its end, where its
// last characters are drawn, and a copy gives it whole, ended by its lone CR.
TEST_F(TextViewTest, ALongLineIsOneRowThatScrollsToItsEnd) {
  const std::string line = std::string(100'000, 'a') + "THE END";
  view->SetFileText(line + "\rnext");
  QApplication::clipboard()->clear();
  QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), line + "\nnext");

  ui::testing::PressMoveKey(*view, ui::testing::MoveKey::EndOfLine);
  EXPECT_EQ(ui::testing::HorizontalScrollPosition(*view), ui::testing::HorizontalScrollMaximum(*view));
  EXPECT_GT(ui::testing::HorizontalScrollMaximum(*view), 100'000 * 5);
  const int y = 4 + QFontMetrics(area->font()).lineSpacing() / 2;
  const int width = area->viewport()->width();
  QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(width / 2, y));
  QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(width - 1, y));
  QApplication::clipboard()->clear();
  QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
  const std::string inSight = QApplication::clipboard()->text().toStdString();
  EXPECT_TRUE(inSight.ends_with("aaaTHE END")) << inSight;
  EXPECT_LT(inSight.size(), 100u) << "half the width of the view";
}

// The caret is drawn only while the view has the focus, so that the view looks as designed
// otherwise; the arrow keys move it a line and a character at a time.
TEST_F(TextViewTest, TheCaretIsDrawnOnlyWithTheFocusAndMovesWithTheArrowKeys) {
  view->SetFileText("first line\nsecond line\n");
  form.Native()->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Native()->window(), 60'000));
  area->clearFocus();  // the window gave its first control the focus
  const QImage without = area->viewport()->grab().toImage();
  area->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasFocus(); }, 60'000));
  const QImage with = area->viewport()->grab().toImage();
  EXPECT_NE(with, without) << "a caret at the start";
  auto* shown = static_cast<ui::detail::TextArea*>(area);
  EXPECT_EQ(shown->CaretOffset(), 0);
  QTest::keyClick(area, Qt::Key_Down);
  QTest::keyClick(area, Qt::Key_Right);
  EXPECT_EQ(shown->CaretOffset(), static_cast<int>(std::string("first line\ns").size()));
  QTest::keyClick(area, Qt::Key_Home);
  QTest::keyClick(area, Qt::Key_Up);
  EXPECT_EQ(shown->CaretOffset(), 0);
  area->clearFocus();
  EXPECT_EQ(area->viewport()->grab().toImage(), without);

  // Page Down turns a page of a longer text, the caret on the same line of it.
  std::string lines;
  for (int i = 0; i < 500; ++i) lines += "line " + std::to_string(i) + "\n";
  view->SetFileText(lines);
  area->setFocus();
  QTest::keyClick(area, Qt::Key_Down);
  QTest::keyClick(area, Qt::Key_PageDown);
  const int page = area->verticalScrollBar()->pageStep();
  ASSERT_GT(page, 3);
  EXPECT_EQ(area->verticalScrollBar()->value(), page);
  EXPECT_TRUE(shown->InSightText().startsWith(QString::fromStdString("line " + std::to_string(page) + "\n")));
  EXPECT_EQ(shown->CaretOffset(), static_cast<int>(("line " + std::to_string(page) + "\n").size()));
  QTest::keyClick(area, Qt::Key_PageUp);
  EXPECT_EQ(area->verticalScrollBar()->value(), 0);
  EXPECT_EQ(shown->CaretOffset(), static_cast<int>(std::string("line 0\n").size()));
}

// A place past the lines counted so far (Ctrl+End, a drag of the bar) shows the rows there at
// once, found from the bytes there, while a large file is still read; they stay in sight, by
// their numbers, when the count arrives. (On a machine that reads the whole file before the keys
// arrive, only the second half is tested.)
TEST_F(TextViewTest, CtrlEndAndADragWhileTheFileIsReadShowTheRowsThereAtOnce) {
  testsupport::TempDir folder;
  std::string text;
  for (int i = 0; text.size() < (128u << 20); ++i) text += "line " + std::to_string(i) + " of the large text\n";
  text += "the very last line";
  const std::string path = folder.Write("large.txt", text);
  auto* shown = static_cast<ui::detail::TextArea*>(area);
  QScrollBar* bar = area->verticalScrollBar();
  struct Move {
    const char* name;
    std::function<void()> move;
  };
  for (const Move& m : {Move{"Ctrl+End", [&] { QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier); }},
                        Move{"a drag", [&] { bar->setSliderPosition(bar->maximum() * 3 / 5); }}}) {
    SCOPED_TRACE(m.name);
    view->LoadFromFile(text::FromUtf8(path));
    const bool reading = shown->Buffer().Snapshot().loading;
    m.move();
    const QString atOnce = shown->InSightText();
    view->WaitUntilLoaded();
    const QString counted = shown->InSightText();
    if (reading) {
      EXPECT_EQ(atOnce, counted);
    }
    if (std::string(m.name) == "Ctrl+End") {
      EXPECT_TRUE(counted.endsWith(QStringLiteral("of the large text\nthe very last line"))) << counted.toStdString();
      EXPECT_EQ(bar->value(), bar->maximum());
    } else {
      EXPECT_GT(bar->value(), bar->maximum() / 2);
      EXPECT_TRUE(counted.startsWith(QStringLiteral("line "))) << counted.toStdString();
    }
    if (!reading) std::printf("the file was read before the move: only the rows counted are tested\n");
  }
}

// Every line of a dump's character part is as wide on the screen as any other: characters that
// the font shows at the width of their bytes stay, every other byte is a mark of one column.
TEST_F(TextViewTest, EveryByteOfADumpLineKeepsOneColumn) {
  const QFont font = area->font();
  const ui::detail::ByteColumns columns(font);
  const QFontMetricsF metrics(font);
  const qreal width = 20 * metrics.horizontalAdvance(QLatin1Char('0'));
  std::vector<std::string> lines;
  for (int b = 0x20; b <= 0xFF; ++b) lines.push_back(std::string(20, static_cast<char>(b)));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x20; trail <= 0xFF; ++trail)
      lines.push_back("x" + std::string{static_cast<char>(lead), static_cast<char>(trail)} + std::string(17, '.'));
  }
  std::vector<int> marks;
  for (const std::string& line : lines) {
    const QString shown = columns.Decode(line, marks);
    ASSERT_NEAR(metrics.horizontalAdvance(shown), width, 0.5)
        << std::hex << static_cast<int>(static_cast<unsigned char>(line[0])) << " "
        << static_cast<int>(static_cast<unsigned char>(line[1])) << static_cast<int>(static_cast<unsigned char>(line[2]));
  }
  EXPECT_EQ(columns.Decode("\x89\xb9 A\xb1", marks), QString::fromUtf8("音 Aｱ"));
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(columns.Decode("\x80\xa0\xfd\xfe\xff", marks).size(), 5);
  EXPECT_EQ(marks, (std::vector<int>{0, 1, 2, 3, 4}));

  // The view draws the dump so, and its text stays byte for byte.
  const std::string dump = "48656C6C6F  H\x80\xff\x85\x40";
  view->SetByteColumns(true);
  view->SetText(dump);
  EXPECT_EQ(view->Text(), dump);
}

}  // namespace
