#include "platform/ui/Application.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/error/Error.h"
#include "platform/ui/FontConfigWarmUp.h"
#include "platform/ui/Form.h"
#include "platform/ui/FrameExtents.h"
#include "platform/ui/Hooks.h"
#include "platform/ui/QtSupport.h"

namespace ui {

namespace {

struct State {
  std::unique_ptr<QApplication> app;
  text::String title;
  std::string exeName;  // the system's path
  std::vector<std::unique_ptr<Form>> forms;
  std::set<Form*> released;  // forms waiting to be freed from the message loop
  Form* mainForm = nullptr;
  MessageEvent hook;
  ui::Cursor cursor = ui::Cursor::Default;
  bool running = false;

  // The toolkit ends the process from inside the message loop when the display goes away (it
  // calls exit at a broken X connection). Taking the windows apart there reaches toolkit state
  // that the exit has already torn down, so they are left to the system, which ends the process
  // anyway.
  ~State() {
    if (!running) return;
    for (auto& form : forms) static_cast<void>(form.release());
    static_cast<void>(app.release());
  }
};

State& S() {
  // Built on first use and kept until the program exits, so Finalize has to empty it while Qt is
  // still up.
  static State state;
  return state;
}

// The design's Windows font names, asked for as they stand, and the installed faces that show
// them: fontconfig alone would give a proportional sans-serif face.
void SubstituteFonts() {
  QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
  QFont::insertSubstitution(QString::fromUtf8("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
  QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
}

// The toolkit's own texts (the file dialogs' labels and buttons, the message boxes' buttons, the
// edit fields' context menus) in the program's language, Japanese, whatever the session's
// locale. Where the toolkit's translations are not installed they stay in English.
void TranslateToolkit(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
}

// The toolkit's own diagnostics are not for the user, so the program writes nothing to the
// terminal in normal use; only what ends the program (no display to connect to) is said.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg || type == QtCriticalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

std::string ErrorText(const std::exception& error) {
  // A platform::Error carries CP932 text and is converted; the what() of another exception is
  // passed on as if it were UTF-8.
  if (auto* e = dynamic_cast<const platform::Error*>(&error)) return text::ToUtf8(e->Message());
  return error.what();
}

}  // namespace

void Application::Initialize(int& argc, char** argv) {
  State& s = S();
  if (s.app) return;
  qInstallMessageHandler(Quiet);
  const detail::FontConfigWarmUp fonts;
  s.app = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  TranslateToolkit(*s.app);
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  SubstituteFonts();
  detail::AskFrameExtents();
  s.exeName = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

void Application::Finalize() {
  // Forms go last created first, and before the QApplication, because widgets must not outlive it.
  State& s = S();
  while (!s.forms.empty()) FreeForm(s.forms.back().get());
  s.hook = nullptr;
  s.app.reset();
}

const text::String& Application::Title() { return S().title; }
void Application::SetTitle(const text::String& title) { S().title = title; }

const std::string& Application::ExeName() { return S().exeName; }
void Application::SetExeName(const std::string& path) { S().exeName = path; }

void Application::Adopt(std::unique_ptr<Form> form) {
  State& s = S();
  Form* raw = form.get();
  s.forms.push_back(std::move(form));
  raw->RunOnCreate();
  if (!s.mainForm) s.mainForm = raw;
}

Form* Application::MainForm() { return S().mainForm; }

void Application::FreeForm(Form* form) {
  State& s = S();
  auto it = std::find_if(s.forms.begin(), s.forms.end(), [form](const auto& f) { return f.get() == form; });
  // A null pointer or a form that is not in the list is ignored.
  if (it == s.forms.end()) return;
  // Cancels a pending Release: its queued call no longer finds the form in the set.
  s.released.erase(form);
  form->RunOnDestroy();
  // OnDestroy may have freed other forms: look the form up again.
  it = std::find_if(s.forms.begin(), s.forms.end(), [form](const auto& f) { return f.get() == form; });
  std::unique_ptr<Form> owned = std::move(*it);
  // Out of the list before the destructor runs, so a FreeForm call for it during destruction finds
  // nothing and returns.
  s.forms.erase(it);
  const bool wasMain = s.mainForm == form;
  if (wasMain) s.mainForm = nullptr;
  owned.reset();
  if (wasMain && s.running) QCoreApplication::quit();
}

void Application::Release(Form* form) {
  S().released.insert(form);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [form] {
        // The pointer is only compared here. After two Release calls for one form, the first
        // queued call frees it and the second finds it gone from the set.
        if (S().released.count(form)) FreeForm(form);
      },
      Qt::QueuedConnection);
}

void Application::SetOnMessage(MessageEvent hook) { S().hook = std::move(hook); }

bool Application::Deliver(Message& msg) {
  bool handled = false;
  // If the hook throws, the error is shown and whatever it had stored in handled still counts.
  if (S().hook) Guard([&] { S().hook(msg, handled); });
  return handled;
}

void Application::Run() {
  State& s = S();
  if (!s.mainForm) return;
  s.mainForm->Show();
  // A handler that ran during Show may have freed the form. running was still false then, so no
  // quit was asked for, and nothing would end the loop.
  if (!s.mainForm) return;
  s.running = true;
  QApplication::exec();
  s.running = false;
}

// Queued calls run here too, including those posted by Release, so a form may be gone when this
// returns.
void Application::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int Application::MessageBox(const text::String& text, const text::String& caption, int flags) {
  return MessageBoxUtf8(text::ToUtf8(text), text::ToUtf8(caption), flags);
}

int Application::MessageBoxUtf8(const std::string& text, const std::string& caption, int flags) {
  // A handler, when set, answers in place of the real box and no window opens.
  if (auto& handler = detail::MessageBoxHandler()) return handler({text, caption, flags});
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  if (flags & MB_ICONINFORMATION) icon = QMessageBox::Information;
  if (flags & MB_ICONERROR) icon = QMessageBox::Critical;
  // The low four bits choose the buttons and higher bits the icon: 0x11 gives OK and Cancel with
  // the error icon.
  const bool okCancel = (flags & 0xF) == MB_OKCANCEL;
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QWidget* parent = S().mainForm && S().mainForm->Showing() ? S().mainForm->Native() : nullptr;
  QMessageBox box(icon, QString::fromStdString(caption), shown,
                  okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  // The program's own cursor state must not hide the box's buttons under an hourglass.
  const bool busy = S().cursor == ui::Cursor::HourGlass;
  // Qt stacks override cursors: the arrow lies on top while the box is open, and popping it brings
  // the hourglass back.
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  return answer == QMessageBox::Cancel ? IDCANCEL : IDOK;
}

void Application::ShowException(const std::exception& error) {
  MessageBoxUtf8(ErrorText(error), text::ToUtf8(S().title), MB_OK | MB_ICONERROR);
}

bool Application::Guard(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (const text::EncodingError& e) {
    // EncodingError does not derive from std::exception, so it needs its own clause. Its text is
    // already UTF-8 and goes straight to the box.
    MessageBoxUtf8("この文字列には、扱えない文字が含まれています。\r\n\r\n" + e.utf8, text::ToUtf8(S().title),
                   MB_OK | MB_ICONERROR);
  } catch (...) {
    ShowException(platform::Error("予期しないエラーが発生しました。"_sj));
  }
  return false;
}

ui::Cursor Application::Cursor() { return S().cursor; }

void Application::SetCursor(ui::Cursor cursor) {
  State& s = S();
  // Keeps at most one cursor on Qt's stack: two HourGlass calls in a row push once, so a single
  // Default restores the pointer.
  if (cursor == s.cursor) return;
  if (cursor == ui::Cursor::HourGlass)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  s.cursor = cursor;
}

}  // namespace ui
