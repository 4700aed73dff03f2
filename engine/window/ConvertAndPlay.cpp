// The conversion pipeline of the main window: the current file becomes "Bytetune.mid", which
// the media player then plays.
#include <string>

#include "engine/core/Analysis.h"
#include "engine/core/Conversion.h"
#include "engine/core/Notes.h"
#include "engine/core/Sampling.h"
#include "engine/window/MenuState.h"
#include "platform/error/Error.h"
#include "platform/files/Files.h"
#include "shell/Bytetune_01.h"

namespace {

// Longest text a message box of the program holds, in bytes.
constexpr std::size_t kMessageLimit = 255;

const text::String& NoFileText() {
  return "内容をメロディーとして聴きたいファイルが選択されていません。\r\n\r\n"
         "[ OPEN ] ボタンで何かファルを選択して下さい。"_sj;
}

const text::String& MissingFileText() {
  return "現在、このファルは存在しません。\r\n\r\n"
         "[ OPEN ] ボタンで他のファルを選択して下さい。\r\n\r\n"
         "   PATH = "_sj;
}

// The longest head of `s` of at most `limit` bytes that ends between two characters, so that
// a cut path never shows half a double-byte character.
text::String HeadOfAtMost(const text::String& s, std::size_t limit) {
  std::size_t end = 0;
  while (end < s.size()) {
    const std::size_t next = end + (text::IsLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return s.substr(0, end);
}

void ShowConfirmation(const text::String& message) {
  ui::Application::MessageBox(message, "確認"_sj, ui::MB_OK | ui::MB_ICONINFORMATION);
}

}  // namespace

void TfmBytetune_01::ConvertAndPlay() {
  const std::string path = GV.CurrentFilePath;  // every access; the text is only shown
  if (text::Trim(path).empty()) {
    ShowConfirmation(NoFileText());
    return;
  }
  if (!files::FileExists(path)) {
    const text::String& fixed = MissingFileText();
    ShowConfirmation(fixed + HeadOfAtMost(GV.CurrentFile(), kMessageLimit - fixed.size()));
    return;
  }

  ui::Application::SetCursor(ui::Cursor::HourGlass);
  const text::String title = edtTitle->Text();
  const ui::RgbColor titleColor = edtTitle->Font().FontColor;
  edtTitle->SetText(" [MIDI 変換中]"_sj + title);
  edtTitle->SetFontColor(ui::colors::Yellow);
  edtTitle->Repaint();

  const engine::MenuChoices menus = CurrentMenuChoices();
  engine::SampleSource samples(path, menus.Method);  // read once for the analysis and the notes
  const engine::Analysis a = engine::AnalyseSample(samples, menus);
  const std::int32_t scale = ChooseScale(a.Scale);
  const engine::RhythmChoice rhythm = ChooseRhythm(a.Rhythm, a.ExtendedImpro);
  const engine::ToneChoice tone = ChooseTone(a.Tone);
  const engine::Melody melody = engine::ChosenMelody(a, scale, rhythm, tone);
  // The bold entries name what this melody really uses, whether the file or the menu chose it.
  SetDefaultEntry(GV.ScaleItems[melody.Scale]);
  SetDefaultEntry(GV.RhythmItems[melody.Rhythm]);
  SetDefaultEntry(GV.ToneItems[melody.Tone]);
  engine::GenerateNotes(samples, melody.Rhythm, melody.ExtendedImpro, engine::window::RhythmTables(), menus,
                        GV.Notes);
  WriteMidiFile(melody);
  ShowPerformance(melody);
  Edt_Debug->SetText(std::to_string(melody.Rhythm) + " " + std::to_string(melody.BaseTempo) + ":" +
                     std::to_string(melody.TempoShift) + " " + std::to_string(GV.Notes.NoteCount));

  media::Player& player = MediaPlayer1->Player();
  if (player.GetMode() != media::Mode::Playing) {
    player.SetFileName(MidiPath);
    try {
      player.Open();
    } catch (const platform::PlayerError&) {
      ui::Application::MessageBox(std::to_string(player.Error()) + ":" + player.ErrorMessage(),
                                  ui::Application::Title(), ui::MB_OK);
    }
    // Issued after a failed Open too: the player's own error then reaches the error report.
    player.Play();
  }

  ui::Application::SetCursor(ui::Cursor::Default);
  edtTitle->SetText(title);
  edtTitle->SetFontColor(titleColor);
  edtTitle->Repaint();
}
