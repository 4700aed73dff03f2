#include "engine/core/MusicXmlSpelling.h"

#include <array>
#include <string_view>

#include "engine/core/MidiFile.h"

namespace engine::score {
namespace {

constexpr std::array<std::int32_t, 7> NaturalPitch = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B
constexpr std::string_view Letters = "CDEFGAB";
constexpr std::int32_t MajorScale = 8;
constexpr std::int32_t WholeToneScale = 6;

// Letters above the key note of each semitone step 0-11: the intervals as a musician names
// them (minor second, major second, minor third, ..., the tritone as an augmented fourth).
constexpr std::array<std::int32_t, 12> StepLetters = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};

// The key note of each key as major keys are written (D flat, E flat, F sharp, A flat,
// B flat), with the key signature's fifths.
struct KeyNote {
  std::int32_t letter, alter, fifths;
};
constexpr std::array<KeyNote, 12> MajorKeys = {{{0, 0, 0}, {1, -1, -5}, {1, 0, 2}, {2, -1, -3},
                                                {2, 0, 4}, {3, 0, -1}, {3, 1, 6}, {4, 0, 1},
                                                {5, -1, -4}, {5, 0, 3}, {6, -1, -2}, {6, 0, 5}}};

// `n` brought into -6 to 5.
std::int32_t Centred(std::int32_t n) { return ((n % 12) + 12 + 6) % 12 - 6; }

}  // namespace

Spelling::Spelling(std::int32_t scale, std::int32_t key) {
  const auto& steps = ScaleSteps.at(static_cast<std::size_t>(scale - 1));
  bool used[12] = {};
  for (const std::int32_t d : steps) used[d % 12] = true;
  auto stepLetter = [&](std::int32_t d) {
    // The whole-tone scale's fifth step is an augmented fifth, not a minor sixth.
    return scale == WholeToneScale && d == 8 ? 4 : StepLetters[static_cast<std::size_t>(d)];
  };
  // Spells every pitch class from key note `note`; returns the double accidentals and the
  // accidentals that the scale's own steps then need.
  auto spellFrom = [&](const KeyNote& note, std::int32_t* letters, std::int32_t* alters) {
    std::int32_t doubles = 0, accidentals = 0;
    for (std::int32_t d = 0; d < 12; ++d) {
      const std::int32_t pc = (key + d) % 12;
      const std::int32_t letter = (note.letter + stepLetter(d)) % 7;
      const std::int32_t alter = Centred(pc - NaturalPitch[static_cast<std::size_t>(letter)]);
      letters[pc] = letter;
      alters[pc] = alter;
      if (!used[d]) continue;
      if (alter < -1 || alter > 1) ++doubles;
      if (alter != 0) ++accidentals;
    }
    return doubles * 100 + accidentals;
  };

  const KeyNote major = MajorKeys.at(static_cast<std::size_t>(key));
  spellFrom(major, letter_, alter_);
  if (scale == MajorScale) {
    fifths_ = major.fifths;
    signature_ = true;
    return;
  }
  // The other scales have no key signature: the key note's spelling that needs the fewest
  // accidentals, the major key's on a tie.
  const KeyNote enharmonic = major.alter == 0 ? major
                             : major.alter < 0 ? KeyNote{(major.letter + 6) % 7, 1, 0}
                                               : KeyNote{(major.letter + 1) % 7, -1, 0};
  std::int32_t letters[12], alters[12];
  if (spellFrom(enharmonic, letters, alters) < spellFrom(major, letter_, alter_)) {
    std::copy(std::begin(letters), std::end(letters), letter_);
    std::copy(std::begin(alters), std::end(alters), alter_);
  }
  // A double sharp or flat that remains is written as the neighbouring letter.
  for (std::int32_t pc = 0; pc < 12; ++pc) {
    if (alter_[pc] > 1) letter_[pc] = (letter_[pc] + 1) % 7;
    if (alter_[pc] < -1) letter_[pc] = (letter_[pc] + 6) % 7;
    alter_[pc] = Centred(pc - NaturalPitch[static_cast<std::size_t>(letter_[pc])]);
  }
}

std::int32_t Spelling::SignatureAlter(char step) const {
  const std::size_t letter = Letters.find(step);
  // Sharps come in the order F C G D A E B, flats in the reverse order.
  constexpr std::string_view SharpOrder = "FCGDAEB";
  const std::size_t rank = SharpOrder.find(Letters[letter]);
  if (fifths_ > 0) return static_cast<std::int32_t>(rank) < fifths_ ? 1 : 0;
  if (fifths_ < 0) return 6 - static_cast<std::int32_t>(rank) < -fifths_ ? -1 : 0;
  return 0;
}

SpelledPitch Spelling::Of(std::int32_t midiKey) const {
  const std::int32_t pc = midiKey % 12;
  const std::int32_t letter = letter_[pc], alter = alter_[pc];
  const std::int32_t octave = (midiKey - alter - NaturalPitch[static_cast<std::size_t>(letter)]) / 12 - 1;
  return {Letters[static_cast<std::size_t>(letter)], alter, octave};
}

}  // namespace engine::score
