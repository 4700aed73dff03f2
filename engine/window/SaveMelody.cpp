// Saving the melody from the File menu: the last conversion's MIDI file byte for byte, its
// sound rendered into a WAV file on a worker thread, or its score as a MusicXML file. All go
// through a new file beside the target that replaces it only once complete, so a failed or
// cancelled save leaves nothing behind and never spoils a good file.
#include <cctype>
#include <memory>
#include <string>

#include "engine/core/MusicXml.h"
#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "platform/files/Messages.h"
#include "platform/media/Player.h"
#include "platform/text/PathText.h"
#include "shell/Bytetune_01.h"

namespace {

// The dialog's filters, in this order; each description shows its pattern, as the user reads it.
const text::String& SaveFilter() {
  static const text::String filter =
      "MIDI ファイル (*.mid)|*.mid|WAV ファイル (*.wav)|*.wav|MusicXML 楽譜 (*.musicxml)|*.musicxml"_sj;
  return filter;
}
constexpr int kWavFilter = 2;
constexpr int kScoreFilter = 3;

// The extension of filter `index` (counted from 1).
const char* FilterExtension(int index) {
  return index == kWavFilter ? ".wav" : index == kScoreFilter ? ".musicxml" : ".mid";
}

// The extension of the name part in lower case, with its period; empty when there is none.
std::string ExtensionOf(const std::string& path) {
  const std::string name = text::NameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

void ShowSaveError(const text::String& message) {
  ui::Application::MessageBox(message, ui::Application::Title(), ui::MB_OK | ui::MB_ICONERROR);
}

// Why a WAV file could not be made, naming the file the user chose (the player's own text would
// name the temporary file). A renderer that finds no output there could not write its file.
text::String RenderFailed(const std::string& path, const platform::PlayerError& e) {
  if (e.Code() == media::kNoAudioOutput) return files::detail::WriteFailed(path, 0);
  return "ファイル "_sj + files::detail::Quoted(path) + " を保存できません。\r\n"_sj + media::ErrorText(e.Code());
}

}  // namespace

void TfmBytetune_01::CreateSaveComponents() {
  mnSaveMelody = Make<ui::MenuItem>("mnSaveMelody", *mnFile1, *mnExit1);
  mnSaveMelody->SetCaption("メロディーを保存(&S)..."_sj);
  mnSaveMelody->SetShortCut("Ctrl+S");
  mnSaveMelody->SetEnabled(false);  // until a melody has been made
  mnSaveMelody->OnClick = [this](ui::Component* s) { mnSaveMelodyClick(s); };
  SaveDialog1 = Make<ui::SaveDialog>("SaveDialog1");
  SaveTask1 = Make<ui::BackgroundTask>("SaveTask1");
}

void TfmBytetune_01::mnSaveMelodyClick(ui::Component* /*Sender*/) {
  if (MelodyBytes.empty()) return;
  if (SaveTask1->Running()) {
    ShowSaveError("WAV ファイルを保存しています。終わってから、もう一度保存して下さい。"_sj);
    return;
  }
  const std::string& current = GV.CurrentFilePath;
  SaveDialog1->SetTitle("メロディーを保存するファイルを指定して下さい。"_sj);
  SaveDialog1->SetFilter(SaveFilter());
  SaveDialog1->SetInitialDirPath(SaveFolder.empty() ? text::FolderOf(current) : SaveFolder);
  SaveDialog1->SetFileNamePath(text::NameOf(current) + FilterExtension(SaveDialog1->FilterIndex()));
  if (!SaveDialog1->Execute()) return;

  // The name's own extension decides; a name without one takes that of the chosen filter.
  std::string path = SaveDialog1->FileNameUtf8();
  std::string ext = ExtensionOf(path);
  if (ext != ".mid" && ext != ".wav" && ext != ".musicxml") {
    ext = FilterExtension(SaveDialog1->FilterIndex());
    path += ext;
  }
  SaveFolder = text::FolderOf(path);
  if (files::FileExists(path) &&
      ui::Application::MessageBox("ファイル "_sj + files::detail::Quoted(path) + " は既にあります。\r\n置き換えますか?"_sj,
                                  ui::Application::Title(), ui::MB_OKCANCEL) != ui::IDOK)
    return;

  try {
    if (ext == ".mid") {
      files::ReplaceFile(path, MelodyBytes.data(), MelodyBytes.size());
      return;
    }
    if (ext == ".musicxml") {
      const std::string score =
          engine::BuildMusicXml(LastScore->Notes, LastScore->CurrentFile, LastScore->Melody, LastScore->Method);
      files::ReplaceFile(path, score.data(), score.size());
      return;
    }
    // The melody to render is copied beside the WAV file: a conversion meanwhile changes
    // "Bytetune.mid", never what is being saved. The copy is never committed; it is made for
    // the same target so that a failure to write it names the file the user chose.
    auto wav = std::make_shared<files::PendingFile>(path);
    auto midi = std::make_shared<files::PendingFile>(path);
    midi->Write(MelodyBytes.data(), MelodyBytes.size());
    const std::string soundFont = MediaPlayer1->Player().SoundFont();
    SaveTask1->Start(
        "メロディーを保存"_sj, "WAV ファイル "_sj + files::detail::Quoted(path) + " を作成しています。"_sj,
        [wav, midi, soundFont](const ui::BackgroundTask::Progress& progress) {
          media::RenderToWav(midi->TempPath(), wav->TempPath(), soundFont, progress);
        },
        [wav, path](bool cancelled, std::exception_ptr error) {
          try {
            if (error) std::rethrow_exception(error);
            if (!cancelled) wav->Commit();
          } catch (const platform::PlayerError& e) {
            ShowSaveError(RenderFailed(path, e));
          } catch (const platform::Error& e) {
            ShowSaveError(e.Message());
          }
        });
  } catch (const platform::Error& e) {
    ShowSaveError(e.Message());
  }
}
