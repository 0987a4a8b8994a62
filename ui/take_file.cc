#include "ui/take_file.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace taperix::ui {

namespace {

void PutLittleEndian(char* at, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) at[k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// The data chunk holds at most this many bytes; a longer take keeps its samples, but its header
// can only say this much.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

TakeFile::TakeFile(const std::filesystem::path& file_name, std::uint32_t sample_rate)
    : file_name_(file_name), sample_rate_(sample_rate) {
  out_.open(file_name, std::ios::binary | std::ios::trunc);
  if (!out_) throw std::runtime_error(file_name.string() + ": kann nicht geschrieben werden");
  WriteHeader();
}

TakeFile::~TakeFile() {
  try {
    Close();
  } catch (const std::exception&) {
    // Nothing to report to in a destructor; the samples written so far stay.
  }
}

void TakeFile::WriteHeader() {
  const std::uint64_t data = std::min<std::uint64_t>(frames_ * 2, kMaxDataBytes);
  char header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  PutLittleEndian(header + 4, static_cast<std::uint32_t>(36 + data), 4);
  PutLittleEndian(header + 16, 16, 4);  // the format chunk's size
  PutLittleEndian(header + 20, 1, 2);   // PCM
  PutLittleEndian(header + 22, 1, 2);   // mono
  PutLittleEndian(header + 24, sample_rate_, 4);
  PutLittleEndian(header + 28, sample_rate_ * 2, 4);  // bytes per second
  PutLittleEndian(header + 32, 2, 2);                 // bytes per frame
  PutLittleEndian(header + 34, 16, 2);                // bits per sample
  std::copy_n("data", 4, header + 36);
  PutLittleEndian(header + 40, static_cast<std::uint32_t>(data), 4);
  out_.seekp(0);
  out_.write(header, sizeof header);
  out_.seekp(0, std::ios::end);
  if (!out_) throw std::runtime_error(file_name_.string() + ": kann nicht geschrieben werden");
}

void TakeFile::Append(std::span<const float> samples) {
  if (!out_.is_open()) return;
  buffer_.resize(samples.size() * 2);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const float bounded = std::clamp(samples[k], -1.0f, 1.0f);
    const auto value = static_cast<std::int16_t>(std::lround(bounded * 32767.0f));
    PutLittleEndian(buffer_.data() + 2 * k, static_cast<std::uint16_t>(value), 2);
  }
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (!out_) throw std::runtime_error(file_name_.string() + ": kann nicht geschrieben werden");
  frames_ += samples.size();
  WriteHeader();
}

void TakeFile::Close() {
  if (!out_.is_open()) return;
  WriteHeader();
  out_.close();
  if (!out_) throw std::runtime_error(file_name_.string() + ": kann nicht geschrieben werden");
}

}  // namespace taperix::ui
