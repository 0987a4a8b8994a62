/*
 * Joins file name and reason into the what() text and keeps reason and name separately readable.
 */
#include "audio/audio_error.h"

#include <string>

namespace taperix::audio {

AudioError::AudioError(Reason reason, std::string_view file_name, std::string_view why)
    : std::runtime_error(std::string(file_name) + ": " + std::string(why)),
      reason_(reason),
      file_name_(file_name) {}

}  // namespace taperix::audio
