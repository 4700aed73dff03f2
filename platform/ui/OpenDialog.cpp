#include "platform/ui/OpenDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>

#include "platform/ui/Hooks.h"
#include "platform/text/PathText.h"
#include "platform/ui/QtSupport.h"

namespace ui {

namespace {

struct DialogFilterList {
  QStringList filters;       // "desc (*.a *.b)": what the dialog is given
  QStringList descriptions;  // "desc": what the dialog shows of each
  QList<QStringList> patterns;  // "*.a", "*.b": the patterns of each
};

// "desc|*.a;*.b|desc2|*.*" becomes the dialog's filters "desc (*.a *.b)", "desc2 (*)", in the
// same order. "*.*" stands for every file, also one without a period in its name.
DialogFilterList DialogFilters(const text::String& filter) {
  const QStringList parts = detail::ToQString(filter).split(QLatin1Char('|'));
  DialogFilterList list;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      pattern = pattern.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
      if (!pattern.isEmpty() && !patterns.contains(pattern)) patterns.push_back(pattern);
    }
    list.filters.push_back(parts[i] + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    list.descriptions.push_back(parts[i].trimmed());
    list.patterns.push_back(patterns);
  }
  return list;
}

// The extension of a pattern such as "*.wav" (".wav"); empty for any other pattern.
QString PatternExtension(const QString& pattern) {
  const QString extension = pattern.mid(1);
  const bool plain = pattern.startsWith(QLatin1String("*.")) && extension.size() > 1 &&
                     !extension.contains(QLatin1Char('*')) && !extension.contains(QLatin1Char('?')) &&
                     !extension.contains(QLatin1Char('['));
  return plain ? extension : QString();
}

// When the user picks another filter in a save dialog, a typed name that ends in an extension
// of one of the filters takes the new filter's first extension, so that the name and the
// filter chosen agree.
void FollowFilterWithName(QFileDialog& dialog, const DialogFilterList& list) {
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &list](const QString& chosen) {
    qsizetype index = list.filters.indexOf(chosen);
    if (index < 0) index = list.descriptions.indexOf(chosen);
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (index < 0 || !edit || list.patterns[index].isEmpty()) return;
    const QString extension = PatternExtension(list.patterns[index].front());
    if (extension.isEmpty()) return;
    const QString name = edit->text();
    for (const QStringList& patterns : list.patterns)
      for (const QString& pattern : patterns) {
        const QString other = PatternExtension(pattern);
        if (!other.isEmpty() && name.size() > other.size() && name.endsWith(other, Qt::CaseInsensitive)) {
          edit->setText(name.left(name.size() - other.size()) + extension);
          return;
        }
      }
  });
}

}  // namespace

OpenDialog::OpenDialog(Form& owner, std::string_view name) : Component(&owner, name) {}

OpenDialog::OpenDialog(Form& owner, std::string_view name, bool save) : Component(&owner, name), save_(save) {}

void OpenDialog::SetInitialDir(const text::String& dir) {
  initialDir_ = dir;
  initialDirPath_ = text::ToUtf8(dir);
}

void OpenDialog::SetInitialDirPath(const std::string& dir) {
  initialDirPath_ = dir;
  initialDir_ = text::TextOfPath(dir).text;
}

void OpenDialog::SetFileName(const text::String& fileName) {
  fileName_ = fileName;
  fileNameUtf8_ = text::ToUtf8(fileName);
}

void OpenDialog::SetFileNamePath(const std::string& path) {
  fileNameUtf8_ = path;
  fileName_ = text::TextOfPath(path).text;
}

bool OpenDialog::Execute() {
  const DialogFilterList list = DialogFilters(filter_);
  const QStringList& filters = list.filters;
  const int start = filterIndex_ >= 1 && filterIndex_ <= filters.size() ? filterIndex_ : 1;
  std::string chosen;
  int endFilter = start;
  if (auto& handler = detail::OpenDialogHandler()) {
    detail::OpenDialogCall call{text::ToUtf8(title_), {}, start, initialDirPath_, fileNameUtf8_, save_};
    for (const QString& f : filters) call.filters.push_back(f.toStdString());
    const auto answer = handler(call);
    if (!answer) return false;
    chosen = answer->path;
    if (answer->filterIndex > 0) endFilter = answer->filterIndex;
  } else {
    QFileDialog dialog(QApplication::activeWindow(), detail::ToQString(title_),
                       QFile::decodeName(initialDirPath_.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The list shows each filter by its description alone, as the program words it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(save_ ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The program asks itself before it replaces a file, in its own words.
    if (save_) {
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
      FollowFilterWithName(dialog, list);
    }
    // Patterns match whatever the case of the name, as file names on the program's disks do.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters[start - 1]);
    if (!fileNameUtf8_.empty()) dialog.selectFile(QFile::decodeName(fileNameUtf8_.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    // The dialog names the chosen filter as it shows it: by its description alone.
    const QString chosenFilter = dialog.selectedNameFilter();
    qsizetype index = filters.indexOf(chosenFilter);
    if (index < 0) index = list.descriptions.indexOf(chosenFilter);
    endFilter = static_cast<int>(index) + 1;
  }
  fileNameUtf8_ = chosen;
  fileName_ = text::TryFromUtf8(chosen).value_or(text::String());
  if (endFilter >= 1) filterIndex_ = endFilter;
  return true;
}

}  // namespace ui
