#include "platform/ui/OpenDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "platform/ui/Hooks.h"
#include "platform/ui/QtSupport.h"

namespace ui {

namespace {

// "desc|*.a;*.b|desc2|*.c" becomes the dialog's filters "desc (*.a *.b)", "desc2 (*.c)", in
// the same order.
QStringList DialogFilters(const text::String& filter) {
  const QStringList parts = detail::ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters.push_back(parts[i] + QLatin1String(" (") + patterns.simplified() + QLatin1Char(')'));
  }
  return filters;
}

}  // namespace

OpenDialog::OpenDialog(Form& owner, std::string_view name) : Component(&owner, name) {}

void OpenDialog::SetFileName(const text::String& fileName) {
  fileName_ = fileName;
  fileNameUtf8_ = text::ToUtf8(fileName);
}

bool OpenDialog::Execute() {
  const QStringList filters = DialogFilters(filter_);
  const int start = filterIndex_ >= 1 && filterIndex_ <= filters.size() ? filterIndex_ : 1;
  std::string chosen;
  int endFilter = start;
  if (auto& handler = detail::OpenDialogHandler()) {
    testing::OpenDialogCall call{text::ToUtf8(title_), {}, start, text::ToUtf8(initialDir_), fileNameUtf8_};
    for (const QString& f : filters) call.filters.push_back(f.toStdString());
    const auto answer = handler(call);
    if (!answer) return false;
    chosen = answer->path;
    if (answer->filterIndex > 0) endFilter = answer->filterIndex;
  } else {
    QFileDialog dialog(QApplication::activeWindow(), detail::ToQString(title_), detail::ToQString(initialDir_));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Patterns match whatever the case of the name, as file names on the program's disks do.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters[start - 1]);
    if (!fileNameUtf8_.empty()) dialog.selectFile(QString::fromStdString(fileNameUtf8_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().front().toStdString();
    endFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  }
  fileNameUtf8_ = chosen;
  fileName_ = text::TryFromUtf8(chosen).value_or(text::String());
  if (endFilter >= 1) filterIndex_ = endFilter;
  return true;
}

}  // namespace ui
