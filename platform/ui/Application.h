#pragma once
// The application: its title, the program file, the forms it owns, the message loop with its
// application-wide hook, message boxes, the standard error report and the mouse cursor.
// Everything runs on the one UI thread; every handler the layer calls runs through Guard.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/text/Sjis.h"

namespace ui {

class Form;

// A message taken from the queue before it is dispatched.
struct Message {
  unsigned msg = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};
using MessageEvent = std::function<void(Message& msg, bool& handled)>;

// Message box flags and results.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

enum class Cursor { Default, HourGlass };

class Application {
 public:
  // Creates the toolkit's application object; call once, before any form.
  static void Initialize(int& argc, char** argv);
  // Frees the remaining forms and the toolkit's application object.
  static void Finalize();

  static const text::String& Title();
  static void SetTitle(const text::String& title);

  // The program file's full path as the file system names it. Tests give another name before
  // the main window is created, so that the program folder is a folder of their own.
  static const std::string& ExeName();
  static void SetExeName(const std::string& path);

  // Creates a form owned by the application: `ref` is set before the form's OnCreate runs;
  // the first form created becomes the main form.
  template <class T>
  static T* CreateForm(T*& ref) {
    auto form = std::make_unique<T>();
    ref = form.get();
    Adopt(std::move(form));
    return ref;
  }
  static Form* MainForm();
  // Frees a form now: OnDestroy runs, then the form goes. Freeing the main form ends Run.
  static void FreeForm(Form* form);
  // Frees the form from the message loop, once the handler that asks for it has returned.
  static void Release(Form* form);

  static void SetOnMessage(MessageEvent hook);
  // Shows the main form and runs the message loop until the main form has closed.
  static void Run();
  // Handles the messages that are waiting, then returns.
  static void ProcessMessages();

  // A modal message box; returns IDOK or IDCANCEL.
  static int MessageBox(const text::String& text, const text::String& caption, int flags);
  static int MessageBoxUtf8(const std::string& text, const std::string& caption, int flags);
  // The standard error report: a message box with the error's own text.
  static void ShowException(const std::exception& error);
  // Runs `body`; an exception leaving it is shown by the standard error report. Returns true
  // when `body` ended normally.
  static bool Guard(const std::function<void()>& body);

  static ui::Cursor Cursor();
  static void SetCursor(ui::Cursor cursor);

  // Puts the default cursor back when it goes out of scope, however the scope is left.
  class DefaultCursorAtExit {
   public:
    DefaultCursorAtExit() = default;
    DefaultCursorAtExit(const DefaultCursorAtExit&) = delete;
    DefaultCursorAtExit& operator=(const DefaultCursorAtExit&) = delete;
    ~DefaultCursorAtExit() { SetCursor(ui::Cursor::Default); }
  };

  // For the platform layer: delivers a message to the hook; true when the hook handled it.
  static bool Deliver(Message& msg);

 private:
  static void Adopt(std::unique_ptr<Form> form);
};

}  // namespace ui
