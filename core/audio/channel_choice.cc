/*
 * Turns the user's channel text into a ChannelChoice and back; words are matched before numbers,
 * and the shift between counting from 1 and from 0 stays inside Index and ToString.
 */
#include "audio/channel_choice.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "audio/audio_format.h"

namespace taperix::audio {

std::optional<ChannelChoice> ParseChannelChoice(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "auto") return ChannelChoice::Auto();
  if (lower == "left") return ChannelChoice::Left();
  if (lower == "right") return ChannelChoice::Right();
  if (lower == "mix") return ChannelChoice::Mix();
  // Only digits pass, because from_chars would also accept a minus sign; the empty check is needed
  // since all_of is true for an empty string.
  if (lower.empty() || !std::all_of(lower.begin(), lower.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return std::nullopt;
  }
  int number = 0;
  const auto [end, error] = std::from_chars(lower.data(), lower.data() + lower.size(), number);
  // A number too large for int, such as 99999999999, yields an error and is refused like 0 or 65,
  // while 007 passes as 7.
  if (error != std::errc() || end != lower.data() + lower.size() || number < 1 ||
      number > kMaxChannels) {
    return std::nullopt;
  }
  return ChannelChoice::Index(number);
}

std::string ToString(const ChannelChoice& choice) {
  switch (choice.mode) {
    case ChannelChoice::Mode::kAuto:
      return "auto";
    case ChannelChoice::Mode::kLeft:
      return "left";
    case ChannelChoice::Mode::kRight:
      return "right";
    case ChannelChoice::Mode::kMix:
      return "mix";
    case ChannelChoice::Mode::kIndex:
      return std::to_string(choice.index + 1);
  }
  return "auto";
}

}  // namespace taperix::audio
