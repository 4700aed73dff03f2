#include "platform/media/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/media/MidiTiming.h"
#include "platform/media/MidiTrack.h"

namespace media::detail {
namespace {

// How one note of a program sounds with the program's own SoundFont (TimGM6mb) at velocity 100,
// channel volume 88 and expression 127 (as the melodies set them) and a synthesizer gain of 1:
// the peak of its attack (full scale 1), the share of that peak it keeps once the attack is
// over, and the time constants of its decay while held and after its release. Measured once
// by rendering each key alone; keys outside the table sound as its nearest row.
struct ToneLoudness {
  double peak;
  double sustain;
  double holdSeconds;
  double releaseSeconds;
};

constexpr int kFirstKey = 48;
constexpr int kLastKey = 103;
using LoudnessTable = std::array<ToneLoudness, kLastKey - kFirstKey + 1>;

// Program 46.
constexpr LoudnessTable kHarp = {{
    {0.2543, 0.979, 0.749, 0.303},  // 48
    {0.2115, 1.208, 0.712, 0.295},  // 49
    {0.2336, 1.129, 0.714, 0.299},  // 50
    {0.2402, 1.111, 0.713, 0.299},  // 51
    {0.2718, 0.937, 0.473, 0.288},  // 52
    {0.2740, 0.928, 0.430, 0.290},  // 53
    {0.2747, 0.798, 0.426, 0.289},  // 54
    {0.2748, 0.835, 0.446, 0.289},  // 55
    {0.2771, 0.871, 0.458, 0.286},  // 56
    {0.2779, 0.869, 0.455, 0.292},  // 57
    {0.2780, 0.878, 0.494, 0.291},  // 58
    {0.2809, 0.765, 0.566, 0.286},  // 59
    {0.2810, 0.756, 0.571, 0.293},  // 60
    {0.2809, 0.755, 0.572, 0.293},  // 61
    {0.2811, 0.764, 0.571, 0.290},  // 62
    {0.2826, 0.761, 0.572, 0.294},  // 63
    {0.2843, 0.830, 0.572, 0.290},  // 64
    {0.2846, 0.829, 0.572, 0.296},  // 65
    {0.2845, 0.837, 0.572, 0.291},  // 66
    {0.2845, 0.795, 0.571, 0.289},  // 67
    {0.2868, 0.767, 0.571, 0.291},  // 68
    {0.2873, 0.770, 0.571, 0.291},  // 69
    {0.2875, 0.731, 0.572, 0.290},  // 70
    {0.2871, 0.621, 0.571, 0.292},  // 71
    {0.2878, 0.614, 0.571, 0.289},  // 72
    {0.2872, 0.616, 0.572, 0.288},  // 73
    {0.2878, 0.613, 0.571, 0.293},  // 74
    {0.2866, 0.615, 0.571, 0.292},  // 75
    {0.2902, 0.608, 0.572, 0.290},  // 76
    {0.2911, 0.607, 0.571, 0.291},  // 77
    {0.2914, 0.607, 0.572, 0.291},  // 78
    {0.2883, 0.614, 0.571, 0.291},  // 79
    {0.2877, 0.613, 0.571, 0.290},  // 80
    {0.2908, 0.608, 0.572, 0.292},  // 81
    {0.2883, 0.613, 0.572, 0.289},  // 82
    {0.2884, 0.612, 0.572, 0.290},  // 83
    {0.2867, 0.615, 0.572, 0.292},  // 84
    {0.2861, 0.618, 0.571, 0.291},  // 85
    {0.2894, 0.610, 0.571, 0.291},  // 86
    {0.2889, 0.611, 0.572, 0.292},  // 87
    {0.2856, 0.617, 0.572, 0.291},  // 88
    {0.2851, 0.618, 0.572, 0.291},  // 89
    {0.2846, 0.620, 0.572, 0.292},  // 90
    {0.2838, 0.620, 0.571, 0.291},  // 91
    {0.2828, 0.624, 0.571, 0.291},  // 92
    {0.2818, 0.624, 0.567, 0.293},  // 93
    {0.2876, 0.650, 0.392, 0.272},  // 94
    {0.2850, 0.656, 0.393, 0.272},  // 95
    {0.2696, 0.692, 0.393, 0.273},  // 96
    {0.2699, 0.691, 0.393, 0.273},  // 97
    {0.2687, 0.694, 0.392, 0.272},  // 98
    {0.2693, 0.692, 0.392, 0.271},  // 99
    {0.2691, 0.693, 0.392, 0.271},  // 100
    {0.2660, 0.703, 0.392, 0.272},  // 101
    {0.2664, 0.700, 0.392, 0.273},  // 102
    {0.2694, 0.689, 0.393, 0.273},  // 103
}};

constexpr int kKotoProgram = 107;
constexpr LoudnessTable kKoto = {{
    {0.2236, 0.823, 0.415, 0.249},  // 48
    {0.2229, 0.827, 0.459, 0.256},  // 49
    {0.2227, 0.838, 0.431, 0.247},  // 50
    {0.2230, 0.836, 0.436, 0.274},  // 51
    {0.2226, 0.866, 0.458, 0.291},  // 52
    {0.2211, 0.872, 0.472, 0.315},  // 53
    {0.2211, 0.866, 0.464, 0.320},  // 54
    {0.2211, 0.833, 0.475, 0.299},  // 55
    {0.2188, 0.841, 0.491, 0.322},  // 56
    {0.2195, 0.830, 0.519, 0.337},  // 57
    {0.2188, 0.774, 0.478, 0.307},  // 58
    {0.2318, 0.719, 0.508, 0.269},  // 59
    {0.2318, 0.707, 0.575, 0.292},  // 60
    {0.2296, 0.714, 0.535, 0.293},  // 61
    {0.2311, 0.638, 0.500, 0.280},  // 62
    {0.2292, 0.639, 0.516, 0.295},  // 63
    {0.2309, 0.606, 0.515, 0.295},  // 64
    {0.2177, 0.666, 0.303, 0.241},  // 65
    {0.2165, 0.670, 0.322, 0.237},  // 66
    {0.2159, 0.659, 0.338, 0.249},  // 67
    {0.2118, 0.661, 0.359, 0.244},  // 68
    {0.2128, 0.650, 0.407, 0.278},  // 69
    {0.2112, 0.754, 0.404, 0.243},  // 70
    {0.2085, 0.770, 0.405, 0.237},  // 71
    {0.2046, 0.802, 0.403, 0.251},  // 72
    {0.1988, 0.831, 0.403, 0.257},  // 73
    {0.1953, 0.828, 0.418, 0.241},  // 74
    {0.1953, 0.831, 0.369, 0.236},  // 75
    {0.1842, 0.872, 0.366, 0.241},  // 76
    {0.1781, 0.860, 0.355, 0.232},  // 77
    {0.1693, 0.857, 0.351, 0.239},  // 78
    {0.1714, 0.824, 0.343, 0.242},  // 79
    {0.1621, 0.747, 0.335, 0.230},  // 80
    {0.1566, 0.727, 0.314, 0.218},  // 81
    {0.1502, 0.654, 0.296, 0.236},  // 82
    {0.1467, 0.654, 0.289, 0.217},  // 83
    {0.1479, 0.634, 0.286, 0.229},  // 84
    {0.1448, 0.631, 0.273, 0.214},  // 85
    {0.1357, 0.652, 0.286, 0.217},  // 86
    {0.1331, 0.642, 0.271, 0.199},  // 87
    {0.1343, 0.611, 0.290, 0.218},  // 88
    {0.1227, 0.633, 0.273, 0.195},  // 89
    {0.1200, 0.623, 0.262, 0.197},  // 90
    {0.1198, 0.592, 0.267, 0.192},  // 91
    {0.1127, 0.591, 0.274, 0.202},  // 92
    {0.1078, 0.581, 0.253, 0.208},  // 93
    {0.1009, 0.581, 0.253, 0.209},  // 94
    {0.0929, 0.589, 0.245, 0.175},  // 95
    {0.0802, 0.634, 0.241, 0.195},  // 96
    {0.1091, 0.514, 0.238, 0.170},  // 97
    {0.1006, 0.515, 0.246, 0.153},  // 98
    {0.0902, 0.533, 0.237, 0.153},  // 99
    {0.0824, 0.527, 0.244, 0.155},  // 100
    {0.0764, 0.517, 0.244, 0.154},  // 101
    {0.0721, 0.500, 0.237, 0.161},  // 102
    {0.0652, 0.489, 0.203, 0.156},  // 103
}};

// How ringing notes add to a new note's peak. Notes of other pitches or tones reach their
// peaks together only now and then, and share this much of their level; notes of the new
// note's own pitch and tone add as their phases fall, by power. Fitted on melodies of every
// menu choice: the peaks they make at the worked-out gain lie within about 2 dB below and
// 4 dB above the aim, and the limiter holds what goes above its ceiling.
constexpr double kRingingShare = 0.4;
// The synthesizer's highest gain.
constexpr double kMaxGain = 10.0;
// Notes that started longer ago than this have faded below a few hundredths of their peak.
constexpr double kRingingSeconds = 1.5;
// The synthesizer's voices (its default polyphony): no more notes than these ring at once, which
// also bounds the work for a file of many notes struck together.
constexpr std::size_t kPolyphony = 256;

// The table's row of `key` on `program`; programs other than the koto's sound as the harp.
const ToneLoudness& Tone(int program, int key) {
  const LoudnessTable& table = program == kKotoProgram ? kKoto : kHarp;
  return table[static_cast<std::size_t>(std::clamp(key, kFirstKey, kLastKey) - kFirstKey)];
}

struct Note {
  double start;
  double end;        // the end of the file for a note that is never released
  double amplitude;  // of its attack
  const ToneLoudness* tone;
  int key;
};

// A MIDI level (velocity, volume, expression) as the synthesizer's default curves turn it into
// amplitude: the square of its share of `reference`.
double LevelFactor(unsigned level, double reference) {
  const double share = level / reference;
  return share * share;
}

struct ChannelEvent {
  std::int64_t tick;
  unsigned status;
  unsigned data1;
  unsigned data2;
};

// The notes of every track, in the order they start.
std::vector<Note> ReadNotes(std::string_view midi) {
  std::vector<ChannelEvent> events;
  ForEachTrack(midi, [&](std::string_view track) {
    TrackReader(track).Walk([](std::int64_t, std::uint32_t) {},
                            [&](std::int64_t tick, unsigned status, unsigned data1, unsigned data2) {
                              events.push_back({tick, status, data1, data2});
                            });
  });
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });

  const MidiTiming timing(midi);
  const double fileEnd = timing.Length();
  std::array<int, 16> program{};
  std::array<unsigned, 16> volume, expression;
  volume.fill(100);  // the synthesizer's defaults until a file sets them
  expression.fill(127);
  std::array<std::array<int, 128>, 16> sounding;  // index into `notes` of the note on each key
  for (auto& keys : sounding) keys.fill(-1);
  std::vector<Note> notes;
  for (const ChannelEvent& e : events) {
    const unsigned channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0xC0: program[channel] = static_cast<int>(e.data1); break;
      case 0xB0:
        if (e.data1 == 7) volume[channel] = e.data2;
        if (e.data1 == 11) expression[channel] = e.data2;
        break;
      case 0x90:
      case 0x80: {
        int& open = sounding[channel][e.data1];
        const double at = timing.TickToSeconds(e.tick);
        if (open >= 0) notes[static_cast<std::size_t>(open)].end = at;
        open = -1;
        if ((e.status & 0xF0) == 0x80 || e.data2 == 0) break;
        const ToneLoudness& tone = Tone(program[channel], static_cast<int>(e.data1));
        const double amplitude = tone.peak * LevelFactor(e.data2, 100.0) * LevelFactor(volume[channel], 88.0) *
                                 LevelFactor(expression[channel], 127.0);
        open = static_cast<int>(notes.size());
        notes.push_back({at, fileEnd, amplitude, &tone, static_cast<int>(e.data1)});
        break;
      }
      default: break;
    }
  }
  return notes;
}

// The level of `ringing` at `at`, a time after its start, as a share of its attack's peak.
double RingingLevel(const Note& ringing, double at) {
  const ToneLoudness& t = *ringing.tone;
  const double held = std::min(at, ringing.end) - ringing.start;
  const double released = std::max(0.0, at - ringing.end);
  return t.sustain * std::exp(-held / t.holdSeconds - released / t.releaseSeconds);
}

}  // namespace

double MelodyGain(std::string_view midi) {
  const std::vector<Note> notes = ReadNotes(midi);
  double loudest = 0.0;
  std::size_t first = 0;  // the first note that may still ring
  for (std::size_t j = 0; j < notes.size(); ++j) {
    const Note& note = notes[j];
    while (notes[first].start < note.start - kRingingSeconds || j - first > kPolyphony) ++first;
    double ownPower = note.amplitude * note.amplitude;
    double others = 0.0;
    for (std::size_t i = first; i < j; ++i) {
      const double ringing = notes[i].amplitude * RingingLevel(notes[i], note.start);
      if (notes[i].tone == note.tone && notes[i].key == note.key)
        ownPower += ringing * ringing;
      else
        others += kRingingShare * ringing;
    }
    const double level = std::sqrt(ownPower) + others;
    loudest = std::max(loudest, level);
  }
  if (!(loudest > 0.0)) return 1.0;
  return std::min(kMaxGain, std::pow(10.0, kTargetPeakDb / 20.0) / loudest);
}

}  // namespace media::detail
