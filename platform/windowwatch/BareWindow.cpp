#include "platform/windowwatch/BareWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>

namespace windowwatch {

int RunBareWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Bare window");
  for (const char* title : {"File", "Edit", "View", "Help"}) {
    QMenu* menu = window.menuBar()->addMenu(title);
    for (const char* entry : {"One", "Two", "Three"}) menu->addAction(entry);
  }
  window.resize(640, 480);
  window.show();
  return application.exec();
}

}  // namespace windowwatch
