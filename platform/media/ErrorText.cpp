/*
 * Turns the player's error codes into message texts and raises them as platform::PlayerError,
 * which carries the code beside the finished text.
 */
#include "platform/error/Error.h"
#include "platform/media/Failure.h"
#include "platform/media/Player.h"
#include "platform/text/PathText.h"

namespace media {

text::String ErrorText(int code) {
  switch (code) {
    case kNoError: return "コマンドは正常に実行されました。"_sj;
    case kNoSoundFont: return "MIDI 音源の SoundFont ファイルが見つかりません。"_sj;
    case kSoundFontUnreadable: return "MIDI 音源の SoundFont ファイルを読み込めません。"_sj;
    case kNoAudioOutput: return "音声を出力できるデバイスがありません。"_sj;
    case kFileUnreadable: return "MIDI ファイルを読み込めません。"_sj;
    case kNotMidiFile: return "このファイルは標準 MIDI ファイルではありません。"_sj;
    case kNotOpen: return "MIDI シーケンサーが開かれていません。"_sj;
    case kNoSynthesizer: return "MIDI 音源のライブラリを読み込めません。"_sj;
    // A code without a case of its own still gets a text, ending in its decimal number, so Fail
    // can take any int.
    default: return "不明なエラーです (エラー番号 "_sj + std::to_string(code) + ")。"_sj;
  }
}

namespace detail {

void Fail(int code, const text::String& detail) {
  text::String message = ErrorText(code);
  // With no detail the message stays a single line, without a trailing line break.
  if (!detail.empty()) message += "\r\n" + detail;
  throw platform::PlayerError(code, message);
}

text::String PathText(const std::string& path) { return text::TextOfPath(path).text; }

}  // namespace detail
}  // namespace media
