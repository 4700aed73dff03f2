#pragma once
// A real main window in a program folder of its own: the application's program file is
// <temporary folder>/bytetune, so "Bytetune.dat", "Bytetune.mid" and "Bytetune.bmp" go there.
// Message boxes are recorded and answered with OK; the player sends its sound nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "shell/Bytetune_01.h"
#include "tests/support/MainWindowSeam.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GV = TYPE_GV{};
    media::PlayerOptions silent;
    silent.output = media::Output::Nothing;
    mediaplayer::MediaPlayer::SetDefaultOptions(silent);
    UseProgramFolder(folder.Path());
    ui::testing::SetMessageBoxHandler([this](const ui::testing::MessageBoxCall& call) {
      boxes.push_back(call);
      return ui::IDOK;
    });
  }

  void TearDown() override {
    if (fmBytetune_01) ui::Application::FreeForm(fmBytetune_01);
    ui::Application::ProcessMessages();
  }

  // Makes `dir` (the system's path, with a trailing "/") the program folder of the next window.
  static void UseProgramFolder(const std::string& dir) { ui::Application::SetExeName(dir + "bytetune"); }

  // Creates the main window: the constructor and FormCreate run.
  TfmBytetune_01& Create() {
    ui::Application::CreateForm(fmBytetune_01);
    return *fmBytetune_01;
  }

  // Creates and shows the main window, as the start of the program does.
  TfmBytetune_01& Start() {
    Create().Show();
    ui::Application::ProcessMessages();
    return *fmBytetune_01;
  }

  // Closes the main window as its close box does and lets the message loop free it.
  void Quit() {
    fmBytetune_01->Close();
    ui::Application::ProcessMessages();
  }

  // A file in the program folder.
  static std::string File(const std::string& name) {
    const std::string& exe = ui::Application::ExeName();
    return exe.substr(0, exe.rfind('/') + 1) + name;
  }

  TempDir folder;
  std::vector<ui::testing::MessageBoxCall> boxes;
};

}  // namespace testsupport
