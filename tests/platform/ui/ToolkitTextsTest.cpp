// The toolkit's own texts in the program's language: the buttons of a message box and the labels
// of the open-file dialog are Japanese, whatever the session's locale, where the toolkit's
// translations are installed (the scripts install them).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Testing.h"

namespace {

TEST(ToolkitTexts, MessageBoxButtonsAreJapanese) {
  ui::testing::SetMessageBoxHandler({});  // the real box
  QStringList buttons;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QAbstractButton* b : box->buttons()) buttons.push_back(b->text());
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(ui::Application::MessageBoxUtf8("上書きしますか？", "バイトチューン", ui::MB_OKCANCEL), ui::IDCANCEL);
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"OK", "キャンセル"}));
}

TEST(ToolkitTexts, OpenDialogLabelsAreJapanese) {
  ui::testing::SetOpenDialogHandler({});  // the real dialog
  ui::Form form("form");
  auto* dialog = form.Make<ui::OpenDialog>("dialog");
  dialog->SetTitle("選んで下さい。"_sj);
  dialog->SetFilter("(*.*)|*.*"_sj);
  QStringList labels;
  QString accept;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      if (auto* label = d->findChild<QLabel*>(QString::fromLatin1(name))) labels.push_back(label->text());
    accept = d->labelText(QFileDialog::Accept);
    d->reject();
  });
  EXPECT_FALSE(dialog->Execute());
  ASSERT_EQ(labels.size(), 3);
  for (const QString& label : labels) {
    EXPECT_TRUE(std::any_of(label.begin(), label.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
        << label.toStdString() << " is not in Japanese";
  }
  EXPECT_NE(accept, QStringLiteral("&Open"));
}

}  // namespace
