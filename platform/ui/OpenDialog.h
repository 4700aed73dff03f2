#pragma once
// The open-file dialog. The filter is the classic "description|patterns|description|patterns"
// string; patterns are separated by ";" and match case-insensitively. FilterIndex counts from
// 1 and keeps the user's last choice.
#include <string>

#include "platform/ui/Component.h"
#include "platform/text/Sjis.h"

namespace ui {

class OpenDialog : public Component {
 public:
  OpenDialog(Form& owner, std::string_view name);

  const text::String& Title() const { return title_; }
  void SetTitle(const text::String& title) { title_ = title; }
  const text::String& Filter() const { return filter_; }
  void SetFilter(const text::String& filter) { filter_ = filter; }
  const text::String& InitialDir() const { return initialDir_; }
  void SetInitialDir(const text::String& dir);
  // The folder as the file system names it.
  void SetInitialDirPath(const std::string& dir);
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }

  // The chosen (or preset) file, CP932; empty after a choice whose name has no CP932 form.
  const text::String& FileName() const { return fileName_; }
  void SetFileName(const text::String& fileName);
  // Presets the file as the file system names it.
  void SetFileNamePath(const std::string& path);
  // The chosen file as the file system names it (UTF-8).
  const std::string& FileNameUtf8() const { return fileNameUtf8_; }

  // Runs the dialog modally; true when the user chose a file, false on cancel.
  bool Execute();

 protected:
  // A dialog that names a file to save (which need not exist yet) instead of one to open.
  OpenDialog(Form& owner, std::string_view name, bool save);

 private:
  bool save_ = false;
  text::String title_, filter_, initialDir_, fileName_;
  std::string initialDirPath_, fileNameUtf8_;
  int filterIndex_ = 1;
};

}  // namespace ui
