// What happens to the signal on its way through the air: a deck's small speaker, a room, and a
// phone's or laptop's microphone and capture chain, as owners record a tape without a line-in.
// Each is applied to float samples whose tones have the amplitude 1; every random part is seeded.
//
// Applied in this order by ApplyAirPath: the speaker (soft clipping, band limits, its
// resonance), the room (the direct sound with early reflections and a diffuse exponential tail),
// the sounds of the room picked up with it (a fan's hum, someone talking), then the capture
// chain's automatic gain and its level below full scale.
#ifndef TAPERIX_SYNTH_AIR_EFFECTS_H_
#define TAPERIX_SYNTH_AIR_EFFECTS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace taperix::synth {

// A small speaker: second-order band limits, a resonance peak, and a cone and amplifier that
// clip softly when driven hard.
struct SmallSpeaker {
  double low_hz = 350;
  double high_hz = 5000;
  double resonance_hz = 700;
  double resonance_q = 2.5;
  double resonance_db = 8;  // the peak's gain over the band
  // The input is scaled by drive and passed through tanh: 0 (or 1 and below) keeps it linear
  // enough; 3 flattens the tones' peaks to a near square.
  double drive = 0;
};

// A diffuse room heard from distance_m: the direct sound, a few early reflections off the desk and
// the walls, and a dense tail that falls by 60 dB in reverb_seconds, its energy direct_to_reverb_db
// below the direct sound's (0: as strong).
struct Room {
  double reverb_seconds = 0.3;
  double direct_to_reverb_db = 0;
  double distance_m = 0.5;
  std::uint32_t seed = 3;
};

// The microphone's side: what the room adds and what the phone or laptop does to it.
struct CaptureChain {
  // A fan's hum at fan_hz and its second harmonic, amplitude relative to the tones' at the
  // microphone (0: none).
  double fan_hz = 120;
  double fan_level = 0;
  // Speech-like talk in the room, its RMS this many dB below the signal's (nullopt: none).
  std::optional<double> speech_db;
  // Automatic gain: brings the level towards the target with this time constant (0: none), so
  // that it rises in every pause and pumps down when the tones come back.
  double agc_seconds = 0;
  double agc_max_gain_db = 30;
  // The level of the tones' peaks at the end, in dB below full scale (the samples clip there).
  double level_dbfs = 0;
  double noise = 0;  // the microphone's own hiss, standard deviation before the gain
  std::uint32_t seed = 5;
};

struct AirPath {
  std::optional<SmallSpeaker> speaker;
  std::optional<Room> room;
  std::optional<CaptureChain> capture;
};

void ApplyAirPath(std::span<float> samples, double sample_rate, const AirPath& path);

void ApplySmallSpeaker(std::span<float> samples, double sample_rate, const SmallSpeaker& speaker);
void ApplyRoom(std::span<float> samples, double sample_rate, const Room& room);
void ApplyCaptureChain(std::span<float> samples, double sample_rate, const CaptureChain& capture);

// The room's impulse response: the direct sound of amplitude 1 at its delay, then the reflections
// and the tail, at most reverb_seconds long.
std::vector<float> RoomImpulseResponse(double sample_rate, const Room& room);

// Something like a person talking: voiced syllables (a pulse train at a wandering pitch through
// three formants that move from syllable to syllable) with pauses between words, RMS 1.
std::vector<float> SpeechLike(std::size_t count, double sample_rate, std::uint32_t seed);

}  // namespace taperix::synth

#endif  // TAPERIX_SYNTH_AIR_EFFECTS_H_
