// Which channel of a recording carries the tape signal, as the user asks for it.
#ifndef TAPERIX_AUDIO_CHANNEL_CHOICE_H_
#define TAPERIX_AUDIO_CHANNEL_CHOICE_H_

#include <optional>
#include <string>
#include <string_view>

namespace taperix::audio {

struct ChannelChoice {
  enum class Mode { kAuto, kLeft, kRight, kMix, kIndex };

  Mode mode = Mode::kAuto;
  int index = 0;  // kIndex only: the channel, counted from 0

  static ChannelChoice Auto() { return {Mode::kAuto, 0}; }
  static ChannelChoice Left() { return {Mode::kLeft, 0}; }
  static ChannelChoice Right() { return {Mode::kRight, 0}; }
  static ChannelChoice Mix() { return {Mode::kMix, 0}; }
  // one_based: the channel as a user counts it, from 1.
  static ChannelChoice Index(int one_based) { return {Mode::kIndex, one_based - 1}; }

  friend bool operator==(const ChannelChoice&, const ChannelChoice&) = default;
};

// "auto", "left", "right", "mix" (in any case) or a channel number from 1 to 64;
// std::nullopt for anything else.
std::optional<ChannelChoice> ParseChannelChoice(std::string_view text);

// The text ParseChannelChoice reads back to the same choice.
std::string ToString(const ChannelChoice& choice);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_CHANNEL_CHOICE_H_
