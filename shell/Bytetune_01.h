#pragma once
// The main window: the player panel with the title line and the buttons, the display area
// below it, and the menu bar with the option menus. Its methods live in the folders of their
// subsystems: the shell's here in shell/, the melody pipeline's in engine/, the display's in
// display/, the help handlers in help/.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/FormLayout.h"
#include "engine/core/Analysis.h"
#include "engine/core/Melody.h"
#include "engine/core/MenuChoices.h"
#include "engine/core/NoteList.h"
#include "engine/core/Rhythm.h"
#include "platform/mediaplayer/MediaPlayer.h"
#include "platform/mpris/MediaControls.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Application.h"
#include "platform/ui/BackgroundTask.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDrop.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SaveDialog.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/ShortcutKey.h"
#include "platform/ui/TextView.h"
#include "shell/GV.h"

namespace perform { class Score; }

// The main window's controls, menu entries and flags under their designed names. They are the
// window's own: TfmBytetune_01 inherits them privately, so that only its methods touch them and
// every other part of the program goes through the methods below. Tests, benchmarks and fuzz
// targets reach them through the one seam MainWindowSeam (tests/support/MainWindowSeam.h).
struct MainWindowState {
  // Controls, in their order of creation.
  ui::Panel* pnlBase;
  ui::Panel* pnlTitle;
  ui::Label* Label1;
  ui::Panel* pnlPlayerOrg;
  ui::Panel* pnlPlayer;
  ui::Memo* edtTitle;
  ui::Button* Btn_FileOpen;
  ui::Button* Btn_Capture;
  ui::Button* btnPlay;
  ui::Button* btnStop;
  ui::Button* Btn_Resize;
  ui::Label* Lab_Atr;
  ui::Edit* Edt_Debug;
  ui::ComboBox* cmbScale;
  ui::Panel* pnlPlayerTop;
  ui::Panel* pnlPlayerLeft;
  ui::Panel* pnlPlayerBottom;
  ui::Panel* pnlPlayerRight;
  ui::ScrollBox* ScrollBox1;
  ui::ImageView* Image1;
  ui::TextView* RichEdit1;
  mediaplayer::MediaPlayer* MediaPlayer1;

  // Menu bar.
  ui::MainMenu* MainMenu1;
  ui::MenuItem* mnFile1;
  ui::MenuItem* mnExit1;
  ui::MenuItem* mnMethod;
  ui::MenuItem* mnMethod_First;
  ui::MenuItem* mnMethod_Zentai;
  ui::MenuItem* mnOnkai;
  ui::MenuItem* mnOnkai_File;
  ui::MenuItem* mnOnkai_Okinawa;
  ui::MenuItem* mnOnkai_MinyoIn;
  ui::MenuItem* mnOnkai_MinyoYo;
  ui::MenuItem* mnOnkai_Arabia;
  ui::MenuItem* mnOnkai_Gips;
  ui::MenuItem* mnOnkai_Zen;
  ui::MenuItem* mnOnkai_Han;
  ui::MenuItem* mnOnkai_Maj;
  ui::MenuItem* mnRzm;
  ui::MenuItem* mnRzm_File;
  ui::MenuItem* mnRzm_Impro;
  ui::MenuItem* mnRzm_Skip;
  ui::MenuItem* mnRzm_TanTataTanTan;
  ui::MenuItem* mnRzm_Bolero;
  ui::MenuItem* mnRzm_Kokiriko;
  ui::MenuItem* mnTone;
  ui::MenuItem* mnTone_File;
  ui::MenuItem* mnTone_Harp;
  ui::MenuItem* mnTone_Koto;
  ui::MenuItem* mnTone_HarpKoto;
  ui::MenuItem* mnTone_KotoHarp;
  ui::MenuItem* mnOption;
  ui::MenuItem* mnResize2;
  ui::MenuItem* mnResetAtr;
  ui::MenuItem* mnHelp;
  ui::MenuItem* mnHelp_Bytetune;
  ui::MenuItem* mnHelp_Usage;
  ui::MenuItem* mnHelp_Uninstall;
  ui::MenuItem* mnHelp_History;
  ui::OpenDialog* OpenDialog1;

  // Components added after the designed ones, so that the recorded indices stay put.
  ui::MenuItem* mnView1 = nullptr;  // File menu, above 終了: shows the performance window (F2)
  // The desktop's media controls; null without a session bus.
  std::unique_ptr<mpris::MediaControls> MediaControls1;

  // Keys for the actions, after the designed components.
  ui::ShortcutKey* keyOpen;   // Ctrl+O: OPEN
  ui::ShortcutKey* keyPlay;   // Ctrl+P: PLAY
  ui::ShortcutKey* keyStop;   // Escape, Stop: STOP
  ui::ShortcutKey* keyExit;   // Ctrl+Q: exit
  ui::ShortcutKey* keyUsage;  // F1: the usage help
  ui::ShortcutKey* keyPlayPause;  // Play/Pause: PlayOrPause
  ui::ShortcutKey* keyPause;      // Pause, Media Pause: holds the melody

  // Created after every designed component: saving the melody.
  ui::MenuItem* mnSaveMelody;  // File menu, above mnExit1
  ui::MenuItem* mnSoundFont = nullptr;  // File menu, above mnSaveMelody: the SoundFont of the sound
  ui::SaveDialog* SaveDialog1;
  ui::BackgroundTask* SaveTask1;  // a WAV file being rendered
  std::vector<std::uint8_t> MelodyBytes;  // "Bytetune.mid" as the last conversion wrote it
  // What the last conversion's score is made from, kept beside MelodyBytes for a save.
  struct ScoreInput {
    engine::NoteList Notes;
    text::String CurrentFile;
    engine::Melody Melody;
    engine::ReadMethod Method;
  };
  std::unique_ptr<ScoreInput> LastScore;
  std::string SaveFolder;  // the folder of the last save, for the rest of the run

  // Files in the program folder, as system paths.
  std::string MidiPath;      // "Bytetune.mid"
  std::string SettingsPath;  // "Bytetune.dat"
  std::string CapturePath;   // "Bytetune.bmp"
  int VolumePercent = 100;
  std::string OwnSettingsPath;  // the own settings file (shell::kOwnSettingsFile)

  bool FirstShow = false;   // true from FormCreate until the first FormShow has done its work
  bool FitImage = false;    // the image layout may scale the picture to the window
  bool ImageShown = false;  // the current file is shown as a picture
  bool SaveFailed = false;  // a save at closing failed once; the next close ends regardless
  bool SettingsUnread = false;  // "Bytetune.dat" stood there but could not be read: it is kept
  std::int32_t EnabledScaleCount = 0;
  std::int32_t DefaultZoomIndex = 0;
  MainFormLayout FormLayout{};
  text::String SoundingFile;  // the file the playing melody was made from
  std::shared_ptr<const perform::Score> SoundingScore;  // the notes of that melody, for the mark
  int SoundingNote = -1;  // the note whose byte is marked; -1 none
  // The last melody as the desktop's media controls show it once it no longer plays: it stays
  // the current track, at the place STOP left it (0 after its end).
  double TrackLength = 0;
  double TrackPlace = 0;
  text::String TrackChoices;
  int SoundListener = 0;  // the media player's clock listener of the mark; 0 until the first melody
};

// Each folder's part of the window is public where the program's start, the other windows or
// the tests use it, and private where only the window's own methods and events do.
class TfmBytetune_01 : public ui::Form, private MainWindowState {
  friend struct MainWindowSeam;

 public:
  // Builds the designed window (controls and menus in their designed order); FormCreate runs
  // afterwards, from ui::Application::CreateForm.
  TfmBytetune_01();
  ~TfmBytetune_01() override;

  // --- Start-up, shutdown, settings (shell/) ---
 private:
  void FormCreate(ui::Component* Sender);
  void FormShow(ui::Component* Sender);
  void FormClose(ui::Component* Sender, ui::CloseAction& Action);
  void FormDestroy(ui::Component* Sender);
  void FormResize(ui::Component* Sender);
  void mnExit1Click(ui::Component* Sender);
  void ApplicationMessage(ui::Message& Msg, bool& Handled);
  void LoadSettings();
  void DefaultSettings();
  void SaveSettings();
  void CreateControls();
  void CreateMenus();
  void CreateKeys();
  // Names and descriptions for screen readers.
  void NameControls();
  void CreateSaveComponents();
  void ConnectEvents();
  // The program folder, with its trailing separator.
  std::string ProgramFolder() const;

  // --- Option menus (shell/) ---
 public:
  // A click on an entry of the group: checks it alone and stores its index in the settings.
  void mnMethod_ClickCmn(ui::Component* Sender);
  void mnOnkai_ClickCmn(ui::Component* Sender);
  void mnRzm_ClickCmn(ui::Component* Sender);
  void mnTone_ClickCmn(ui::Component* Sender);
  // Makes `item` the Default (bold) entry of its menu, taking the mark from its siblings.
  void SetDefaultEntry(ui::MenuItem* item);

 private:
  void EnableScaleItems();
  // The option menus' arrays, hidden scale entries, tone programs and entry numbers.
  void FillMenuArrays();
  void ClickGroup(ui::MenuItem* const* items, int count, std::int32_t& index, ui::Component* Sender);

  // --- Size modes and zoom (shell/, zoom) ---
 public:
  // Scales this window's designed layout, the browse window's and the performance window's by
  // the zoom entry chosen in cmbScale.
  void ApplyZoom();
  // The zoom chosen in cmbScale, 1 for 100 %.
  long double ZoomFactor() const;
  // The outer size of the player alone (size mode 0): its width, and its height at that width.
  int PlayerOuterWidth() const;
  int PlayerOuterHeight() const;

 private:
  void Btn_ResizeClick(ui::Component* Sender);
  void cmbScaleClick(ui::Component* Sender);
  void mnResizeClick(ui::Component* Sender);

  // --- Conversion, playback and title line (engine/) ---
 public:
  // Reads the sample of block `blockNumber` by the checked reading method; `count` receives
  // the number of bytes read; false when the block lies past the end of the file.
  bool ReadSample(const text::String& path, std::int32_t blockNumber, std::int32_t blockSize,
                  std::uint8_t* buffer, std::int32_t& count);
  // The player's notice that the melody has ended by itself.
  void MediaPlayer1Notify(ui::Component* Sender);
  // The player's notice that the sound output went away during the melody.
  void MediaPlayer1SoundLost(ui::Component* Sender);
  // The title line for the CP932 text of a path.
  void ShowTitle(const text::String& path, bool playing);
  // The words of an option menu entry's caption, as the title line and the performance window
  // name the choice.
  text::String MenuLabel(const text::String& caption) const;

 private:
  // The checked entries of the four option menus, ToneProgram and EnabledScaleCount as they
  // stand now, as the engine takes them.
  engine::MenuChoices CurrentMenuChoices() const;
  std::int32_t ChooseScale(std::int32_t Scale);
  // The rhythm to use and its base tempo; builds the rhythm tables.
  engine::RhythmChoice ChooseRhythm(std::int32_t Rhythm, bool ExtendedImpro);
  // The tone to use and its program from ToneProgram.
  engine::ToneChoice ChooseTone(std::int32_t Tone);
  // Writes "Bytetune.mid" for the current file's note list and keeps its bytes for a save.
  void WriteMidiFile(const engine::Melody& melody);
  void ConvertAndPlay();
  void btnPlayClick(ui::Component* Sender);
  void btnStopClick(ui::Component* Sender);
  // The sound output has gone away: the melody is closed and the user told once.
  void SoundLost();
  // The windows that show the player's state take its change.
  void PlaybackChanged();
  void mnSaveMelodyClick(ui::Component* Sender);

  // --- The SoundFont of playback and of saved WAV files (shell/SoundFontChoice.cpp) ---
  void CreateSoundFontEntry();
  // Gives the player the SoundFont that the own settings file names, before its first load.
  void LoadOwnSoundFont();
  void mnSoundFontClick(ui::Component* Sender);

  // --- The performance window (perform/) ---
 public:
  // Offers PLAY, STOP, the position and what plays to the desktop's media controls.
  void StartMediaControls();
  // Holds the playing melody where it is; resumes a held one there (the media keys, the desktop's
  // media controls and Space in the performance window). PLAY still makes the melody anew.
  void PauseMelody();
  void ResumeMelody();
  // The Play/Pause key: makes and plays the melody when none plays, else pauses or resumes.
  void PlayOrPause();
  // A seek from the performance window or the desktop's media controls: moves the playing or
  // held melody; one that no longer plays is made anew, as PLAY makes it, and plays from there.
  void PlayFrom(double seconds);
  // The volume of playback in percent (clamped to 0-100): the player, the performance window's
  // slider and the desktop's media controls take it, and the own settings file keeps it.
  void SetVolume(int percent);
  int Volume() const { return VolumePercent; }
  // Reads the volume from the own settings file; 100 % without a readable one.
  void LoadVolume();
  // Binds the performance window's keys, slider and seeks to this window.
  void ConnectPerformance();

 private:
  void CreatePerformanceEntry();
  void mnView1Click(ui::Component* Sender);
  // Hands the melody just written to the performance window, with the menus' words for it.
  void ShowPerformance(const engine::Melody& melody);
  // Marks, in the dump or text shown, the byte at file offset `offset` of the melody's file,
  // scrolling it into sight with `reveal`; -1, or another file shown, takes the mark away.
  void MarkSoundingByte(std::int64_t offset, bool reveal);
  // The media player's clock: the mark follows the note that sounds, also while the
  // performance window is hidden; STOP and the end take it away, a pause keeps it.
  void FollowSound();

  // --- Showing a file (display/) ---
 public:
  // Shows the file at the system path `path`.
  void LoadFile(const std::string& path);

 private:
  // Names the shown picture for screen readers: the file's name and the picture's size.
  void NamePicture(const std::string& path);
  void Btn_FileOpenClick(ui::Component* Sender);
  text::String HexDump(const std::string& path);
  void LayoutImage();
  // Whether LayoutImage fits the picture to the display area, and the box it fits it into
  // (0 x 0 when it shows the picture at its own size).
  bool FitsImage();
  std::pair<int, int> ImageFitBox();
  void ScrollBox1Resize(ui::Component* Sender);
  void Btn_CaptureClick(ui::Component* Sender);

  // --- Help (help/) ---
  void mnHelp_BytetuneClick(ui::Component* Sender);
  void mnHelp_UsageClick(ui::Component* Sender);
  void mnHelp_UninstallClick(ui::Component* Sender);
  void mnHelp_HistoryClick(ui::Component* Sender);
};

extern TfmBytetune_01* fmBytetune_01;
