#include "wave/sample_file.h"

#include <algorithm>

#include "wave/file_util.h"

namespace taperix::wave {
namespace {

// How much is read ahead at once: large enough that a decoding pass costs a handful of system
// calls, small enough that a drawing of a few hundred samples reads little more than it shows.
constexpr std::size_t kWindowSize = 64 * 1024;

}  // namespace

void SampleFile::FileCloser::operator()(std::FILE* file) const { std::fclose(file); }

SampleFile::SampleFile() = default;

SampleFile::~SampleFile() { Close(); }

bool SampleFile::Open(const std::filesystem::path& file_name) {
  if (!IsExistingFile(file_name)) return false;
  Close();
  std::FILE* file = detail::OpenForReading(file_name);
  if (file == nullptr) return false;
  file_.reset(file);
  // The length is measured once, when the file is opened: it bounds loops that trust a header,
  // and reads past it fail at once instead of costing a system call each (a decoding that runs
  // past the end of a short recording would otherwise make hundreds of thousands of them).
  length_ = 0;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > 0) length_ = static_cast<std::uint64_t>(end);
  }
  return true;
}

bool SampleFile::Close() {
  DropWindow();
  length_ = 0;
  if (!file_) return false;
  std::FILE* file = file_.release();
  return std::fclose(file) == 0;
}

std::uint64_t SampleFile::Length() const { return file_ ? length_ : 0; }

void SampleFile::DropWindow() {
  window_.clear();
  window_start_ = 0;
}

bool SampleFile::FillWindow(std::uint64_t position) {
  DropWindow();
  if (!detail::SeekTo(file_.get(), position)) {
    std::clearerr(file_.get());
    return false;
  }
  window_.resize(kWindowSize);
  const std::size_t got = std::fread(window_.data(), 1, kWindowSize, file_.get());
  // A short read or an error leaves nothing pending for the next read.
  std::clearerr(file_.get());
  window_.resize(got);
  window_start_ = position;
  return got > 0;
}

bool SampleFile::ReadBlock(std::uint32_t position, std::int32_t count,
                           std::vector<std::uint8_t>& block) {
  if (!file_ || count < 1 || count > static_cast<std::int32_t>(kReadBufferSize) ||
      position > detail::kMaxPosition || position >= length_) {
    return false;
  }
  // Copy what the file holds from position on, up to count bytes, into the read buffer; fewer
  // than count bytes is a failure, with the bytes that were there still placed in the buffer.
  std::size_t copied = 0;
  const auto wanted = static_cast<std::size_t>(count);
  while (copied < wanted) {
    const std::uint64_t at = std::uint64_t{position} + copied;
    const bool in_window = at >= window_start_ && at < window_start_ + window_.size();
    if (!in_window && !FillWindow(at)) break;
    const std::size_t offset = static_cast<std::size_t>(at - window_start_);
    const std::size_t take = std::min(wanted - copied, window_.size() - offset);
    std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(offset), take,
                read_buffer_.begin() + static_cast<std::ptrdiff_t>(copied));
    copied += take;
  }
  if (copied < wanted) return false;
  block.assign(read_buffer_.begin(), read_buffer_.end());
  return true;
}

std::uint16_t SampleFile::ReadSample(std::uint32_t position) {
  // The common case, a byte inside the read-ahead window, stays cheap: no block copy.
  if (file_ && position >= window_start_ && position < window_start_ + window_.size()) {
    read_buffer_[0] = window_[position - window_start_];
    return read_buffer_[0];
  }
  if (!file_ || position >= length_ || position > detail::kMaxPosition || !FillWindow(position)) {
    return kMidLevel;
  }
  read_buffer_[0] = window_[0];
  return read_buffer_[0];
}

}  // namespace taperix::wave
