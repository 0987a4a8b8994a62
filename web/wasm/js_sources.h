// The recording as JavaScript hands it to the module: the bytes of a WAVE file read slice by
// slice through a callback (in the page's worker, from the File the user chose), or the float
// channels the browser's own decoder made of a compressed file.
#ifndef TAPERIX_WEB_WASM_JS_SOURCES_H_
#define TAPERIX_WEB_WASM_JS_SOURCES_H_

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_format.h"
#include "audio/byte_source.h"
#include "audio/frame_source.h"

namespace taperix::web {

// reader: {size: number, read(offset, length): Uint8Array}.
class JsByteSource final : public audio::ByteSource {
 public:
  explicit JsByteSource(emscripten::val reader);
  std::uint64_t size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  emscripten::val reader_;
  std::uint64_t size_;
};

// channels: an array of equally long Float32Arrays at rate. format gives the container and
// sample format names; rate, channels and frames come from the arrays.
class JsChannelsSource final : public audio::FrameSource {
 public:
  JsChannelsSource(emscripten::val channels, double rate, audio::AudioFormat format,
                   std::string_view name);

  const audio::AudioFormat& format() const override { return format_; }
  const std::string& name() const override { return name_; }
  std::size_t ReadFrames(std::span<float> interleaved) override;
  std::uint64_t position() const override { return position_; }
  bool truncated() const override { return false; }
  void Rewind() override { position_ = 0; }

 private:
  std::vector<emscripten::val> channels_;
  audio::AudioFormat format_;
  std::string name_;
  std::uint64_t position_ = 0;
  std::vector<float> one_channel_;
};

}  // namespace taperix::web

#endif  // TAPERIX_WEB_WASM_JS_SOURCES_H_
