// Standard input, or a file, read as a stream of bytes in the order they arrive: what a live
// scan reads (a pipe from a sound card), and the raw samples of --raw.
#ifndef TAPERIX_CLI_BYTE_STREAM_FILE_H_
#define TAPERIX_CLI_BYTE_STREAM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "audio/stream_source.h"

namespace taperix::cli {

// The name messages give standard input.
inline constexpr std::string_view kStandardInputName = "standard input";

class ByteStreamFile final : public audio::ByteStream {
 public:
  // Standard input for "-", else the file of that name, opened for reading. Throws
  // audio::AudioError (kMissing, kNotRegularFile, kReadFailed) when it cannot be opened.
  explicit ByteStreamFile(std::string_view name);
  ~ByteStreamFile() override;
  ByteStreamFile(const ByteStreamFile&) = delete;
  ByteStreamFile& operator=(const ByteStreamFile&) = delete;

  // Returns what one read of the descriptor gives: as soon as anything has arrived.
  std::size_t Read(std::span<std::uint8_t> out) override;

  // "standard input" or the file's name, for messages.
  const std::string& name() const { return name_; }

 private:
  int descriptor_ = 0;
  bool owned_ = false;
  std::string name_;
};

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_BYTE_STREAM_FILE_H_
