#include "perform/Perform.h"

#include "common/BytetuneCmnLayout.h"
#include "engine/core/MenuTable.h"
#include "platform/media/Player.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/mediaplayer/MediaPlayer.h"

TFm_Perform* Fm_Perform = nullptr;

namespace {

constexpr ui::RgbColor kHarpColor = ui::Rgb(40, 110, 200);
constexpr ui::RgbColor kKotoColor = ui::Rgb(215, 110, 30);
constexpr int kKotoProgram = 107;
constexpr int kFollowMargin = 4;  // pixels between 追従 and the window's right edge, at the least
enum Tone { kHarp, kKoto };

// A tone's word as the tone menu has it, without the entry's number ("2. ハープ": ハープ).
text::String ToneWord(int entry) {
  const std::string_view caption = engine::ToneMenu.entries[static_cast<std::size_t>(entry)].caption;
  return text::FromUtf8(std::string(caption.substr(caption.find(' ') + 1)));
}
const text::String& HarpWord() {
  static const text::String word = ToneWord(1);
  return word;
}
const text::String& KotoWord() {
  static const text::String word = ToneWord(2);
  return word;
}

}  // namespace

TFm_Perform::TFm_Perform() : ui::Form("Fm_Perform") {
  SetCaption("演奏の様子"_sj);
  SetColor(ui::colors::Silver);
  SetFont(ui::DesignFont(ui::GothicFace(), -15));
  SetWidth(720);
  SetHeight(400);
  CreateControls();
  ConnectEvents();
}

TFm_Perform::~TFm_Perform() {
  if (player_) player_->StopListening(listening_);
  if (Fm_Perform == this) Fm_Perform = nullptr;
}

void TFm_Perform::CreateControls() {
  pnlInfo = Make<ui::Panel>("pnlInfo", nullptr);
  pnlInfo->SetHeight(56);
  pnlInfo->SetAlign(ui::Alignment::Top);

  lblTime = Make<ui::Label>("lblTime", pnlInfo);
  lblTime->SetBounds(10, 8, 0, 0);
  lblTime->SetFont(ui::DesignFont(ui::GothicFace(), -16, ui::colors::Navy));
  lblTime->SetCaption("0:00 / 0:00");

  lblChoices = Make<ui::Label>("lblChoices", pnlInfo);
  lblChoices->SetBounds(150, 8, 0, 0);

  lblByte = Make<ui::Label>("lblByte", pnlInfo);
  // Right of its caption バイト.
  lblByte->SetBounds(64, 32, 0, 0);

  btnFollow = Make<ui::Button>("btnFollow", pnlInfo);
  btnFollow->SetBounds(600, 28, 100, 24);
  btnFollow->SetCaption("追従"_sj);
  btnFollow->SetEnabled(false);

  PianoRoll1 = Make<ui::PianoRoll>("PianoRoll1", nullptr);
  PianoRoll1->SetAlign(ui::Alignment::Client);

  keyClose = Make<ui::ShortcutKey>("keyClose", std::initializer_list<std::string_view>{"Escape", "Ctrl+W"});
  // On the time's line, at its right end, where the choices leave room.
  lblPaused = Make<ui::Label>("lblPaused", pnlInfo);
  lblPaused->SetBounds(600, 8, 0, 0);
  lblPaused->SetFont(ui::DesignFont(ui::GothicFace(), -16, ui::colors::Navy));
  lblPaused->SetCaption("一時停止中"_sj);
  lblPaused->SetVisible(false);

  keySpace = Make<ui::ShortcutKey>("keySpace", std::initializer_list<std::string_view>{"Space"});

  // On the byte's line, left of the follow control.
  lblVolume = Make<ui::Label>("lblVolume", pnlInfo);
  lblVolume->SetBounds(390, 32, 0, 0);
  lblVolume->SetCaption("音量"_sj);
  trkVolume = Make<ui::TrackBar>("trkVolume", pnlInfo);
  trkVolume->SetBounds(430, 30, 160, 24);
  trkVolume->SetMax(100);
  trkVolume->SetPosition(100);
  trkVolume->SetAccessibleName("音量"_sj);

  lblByteCaption = Make<ui::Label>("lblByteCaption", pnlInfo);
  lblByteCaption->SetBounds(10, 32, 0, 0);
  lblByteCaption->SetFont(ui::DesignFont(ui::GothicFace(), -15, ui::colors::Gray));
  lblByteCaption->SetCaption("バイト"_sj);
  // Between the byte line and the volume.
  lblToneHarp = Make<ui::Label>("lblToneHarp", pnlInfo);
  lblToneHarp->SetBounds(200, 32, 0, 0);
  lblToneHarp->SetFont(ui::DesignFont(ui::GothicFace(), -15, kHarpColor));
  lblToneHarp->SetCaption("■"_sj + HarpWord());
  lblToneHarp->SetVisible(false);
  lblToneKoto = Make<ui::Label>("lblToneKoto", pnlInfo);
  lblToneKoto->SetBounds(290, 32, 0, 0);
  lblToneKoto->SetFont(ui::DesignFont(ui::GothicFace(), -15, kKotoColor));
  lblToneKoto->SetCaption("■"_sj + KotoWord());
  lblToneKoto->SetVisible(false);

  lblTime->SetAccessibleName("再生時間"_sj);
  lblChoices->SetAccessibleName("メロディーの選択"_sj);
  lblByte->SetAccessibleName("鳴っている音のバイト"_sj);
  PianoRoll1->SetToneNames({HarpWord(), KotoWord()});
  PianoRoll1->SetEmptyText("音のないメロディーです"_sj);
}

void TFm_Perform::ConnectEvents() {
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  // Hidden, the window let the clock go by: it catches up when shown.
  OnShow = [this](ui::Component*) { Frame(); };
  btnFollow->OnClick = [this](ui::Component* s) { btnFollowClick(s); };
  keyClose->OnKey = [this](ui::Component*) { Close(); };
  OnResize = [this](ui::Component*) { PlaceFollowButton(); };
  keySpace->OnKey = [this](ui::Component*) {
    if (OnPauseKey) OnPauseKey();
  };
  trkVolume->OnChange = [this](ui::Component*) {
    if (OnVolume) OnVolume(trkVolume->Position());
  };
  PianoRoll1->OnSeek = [this](double seconds) { Seek(seconds); };
  // The control is on only while the view has left the playhead.
  PianoRoll1->OnFollowChanged = [this](ui::Component*) { btnFollow->SetEnabled(!PianoRoll1->Follow()); };
}

void TFm_Perform::FormCreate(ui::Component* /*Sender*/) {
  BytetuneCmn::RecordLayout(*this, FormLayout);
  followLeft_ = btnFollow->Left();
}

void TFm_Perform::Zoom(long double factor) {
  // Where the zoom puts 追従, known before the zoom resizes the window (which places it).
  for (int i = 0; i < ComponentCount() && i < static_cast<int>(kPerformFormLayoutCapacity); ++i)
    if (Component(i) == btnFollow) followLeft_ = static_cast<int>(factor * FormLayout.Components[i].Left);
  BytetuneCmn::ScaleLayout(*this, FormLayout, factor, [](ui::Component*) {});
  // A large zoom would make the window wider or taller than the screen.
  ui::Screen::KeepOnScreen(*this);
  PlaceFollowButton();
}

void TFm_Perform::PlaceFollowButton() {
  // At its place, or as far left as it takes to stay in sight in a window narrower than that.
  const int left = std::max(0, std::min(followLeft_, pnlInfo->Width() - btnFollow->Width() - kFollowMargin));
  if (left != btnFollow->Left()) btnFollow->SetLeft(left);
}

void TFm_Perform::FormClose(ui::Component* /*Sender*/, ui::CloseAction& Action) {
  // Closing only hides: the melody stays for the next show.
  Action = ui::CloseAction::Hide;
}

void TFm_Perform::btnFollowClick(ui::Component* /*Sender*/) { PianoRoll1->SetFollow(true); }

void TFm_Perform::ShowWindow() {
  // Each time it opens: beside the main window, where it hides nothing of it if it can.
  ui::Form* main = ui::Application::MainForm();
  if (!Showing() && main && main != this) ui::Screen::PlaceBeside(*this, *main);
  Show();
  PianoRoll1->SetFocus();
}

void TFm_Perform::ShowMelody(perform::Score score, const text::String& choices, mediaplayer::MediaPlayer* player) {
  score_ = std::move(score);
  if (player != player_) {
    if (player_) player_->StopListening(listening_);
    player_ = player;
    listening_ = player_ ? player_->Listen([this] { Frame(); }) : 0;
  }
  totalText_ = perform::TimeText(score_.Length());
  std::vector<ui::RollBar> bars;
  bars.reserve(score_.Notes().size());
  bool harp = false, koto = false;
  for (const perform::ScoreNote& n : score_.Notes()) {
    if (n.Key == 0) continue;  // rests are the gaps between the bars
    const bool isKoto = n.Program == kKotoProgram;
    (isKoto ? koto : harp) = true;
    bars.push_back({n.Start, n.Length, n.Key, isKoto ? kKotoColor : kHarpColor, isKoto ? kKoto : kHarp});
  }
  PianoRoll1->SetBars(std::move(bars), score_.Length());
  PianoRoll1->SetMeter(score_.BeatSeconds(), score_.BeatsPerBar());
  lblToneHarp->SetVisible(harp);
  lblToneKoto->SetVisible(koto);
  lblChoices->SetCaption(choices);
  currentNote_ = -2;
  ended_ = false;
  ShowPlayState(media::Mode::Stopped);
  ShowPosition(0, score_.NoteAt(0));
}

void TFm_Perform::ForgetPlayer() {
  if (player_) player_->StopListening(listening_);
  player_ = nullptr;
  listening_ = 0;
  OnPauseKey = nullptr;
  OnPlayFrom = nullptr;
  OnSeeked = nullptr;
  OnVolume = nullptr;
}

void TFm_Perform::Frame() {
  if (!Showing() || !player_) return;
  const mediaplayer::MediaPlayer::Reading& now = player_->Now();
  ShowPlayState(now.mode);
  if (now.mode == media::Mode::Playing || now.mode == media::Mode::Paused) {
    ended_ = false;
    ShowPosition(now.position, now.note);
  } else if (ended_) {
    ShowPosition(score_.Length(), -1);
  }
}

void TFm_Perform::MelodyEnded() {
  ended_ = true;
  Frame();
}

void TFm_Perform::ShowPlayState(media::Mode mode) {
  const text::String state = mode == media::Mode::Playing  ? "再生中"_sj
                             : mode == media::Mode::Paused ? "一時停止中"_sj
                                                           : "停止"_sj;
  if (state != lblPaused->Caption()) lblPaused->SetCaption(state);
  lblPaused->SetVisible(true);
}

void TFm_Perform::Seek(double seconds) {
  // From the start of the note under the pointer, so that the note clicked on sounds too.
  const int note = score_.NoteAt(seconds);
  if (note >= 0) seconds = score_.Notes()[static_cast<std::size_t>(note)].Start;
  if (!player_) return;
  if (!player_->Seek(seconds)) {
    if (!OnPlayFrom) return;
    OnPlayFrom(seconds);
  }
  if (OnSeeked) OnSeeked(seconds);
}

void TFm_Perform::ShowPosition(double seconds, int note) {
  PianoRoll1->SetPlayhead(seconds);
  const text::String time = perform::TimeText(seconds) + " / " + totalText_;
  if (time != lblTime->Caption()) lblTime->SetCaption(time);
  if (note == currentNote_) return;
  currentNote_ = note;
  lblByte->SetCaption(ByteLine(note));
}

// The byte behind `note`, as the note was made from it.
text::String TFm_Perform::ByteLine(int note) {
  if (note < 0) return {};
  const perform::ScoreNote& n = score_.Notes()[static_cast<std::size_t>(note)];
  return n.Offset < 0 ? text::String() : perform::ByteText(n.Offset, n.Byte);
}
