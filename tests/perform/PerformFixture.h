#pragma once
// The main window started in a program folder of its own with the performance window beside
// it, as the program has them while a melody plays.
#include <fstream>
#include <string>

#include "perform/Perform.h"
#include "tests/support/MainWindowFixture.h"

namespace performtest {

class PerformFixture : public testsupport::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Start();  // the main window first: it is the application's main form
    ui::Application::CreateForm(Fm_Perform);
  }
  void TearDown() override {
    MainWindowFixture::TearDown();
    if (Fm_Perform) ui::Application::FreeForm(Fm_Perform);
  }
  // Writes `bytes` as the file `name` of the program folder and makes it the current file;
  // returns its path.
  std::string UseFile(const std::string& name, const std::string& bytes) {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    GV.SetCurrentFile(text::FromUtf8(path));
    return path;
  }
};

}  // namespace performtest
