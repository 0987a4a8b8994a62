// What the view tests share: a document with a recording written to a scratch folder, and
// programs made up byte by byte, so that each view can be driven through the document alone.
#ifndef TAPERIX_TESTS_UI_VIEWS_VIEW_TEST_SUPPORT_H_
#define TAPERIX_TESTS_UI_VIEWS_VIEW_TEST_SUPPORT_H_

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "ui/document.h"
#include "wave/wave_header.h"
#include "wave/wave_writer.h"

namespace taperix::testing {

// Writes samples as a recording named name into folder and puts it into document.
inline void ReplaceWithRecording(ui::Document& document, const TempDir& folder, const char* name,
                                 const std::vector<std::uint8_t>& samples,
                                 const wave::WaveFormat& format = {}) {
  const std::vector<std::uint8_t> bytes = wave::MakeWaveFile(samples, format);
  const auto file = folder.Write(name, std::span<const std::uint8_t>(bytes));
  document.ReplaceRecording(QString::fromStdString(file.string()), wave::ReadWaveHeader(file), nullptr);
}

// A program of bytes each `length` samples long, back to back from sample `first`; the bytes at
// the indices in not_ok are not ok. Its listing has the header line and one line per byte.
inline ui::ListedProgram MadeUpProgram(int bytes, std::int64_t first, std::int64_t length,
                                       const std::vector<int>& not_ok = {}) {
  ui::ListedProgram program;
  program.listing.push_back("Step: Bin      Hex Code");
  for (int k = 0; k < bytes; ++k) {
    ui::ListedByte byte;
    byte.span = ui::ByteSpan{first + k * length, first + (k + 1) * length - 1};
    byte.seconds = static_cast<double>(byte.span.first) / 11025.0;
    program.bytes.push_back(byte);
    program.listing.push_back("byte " + std::to_string(k));
  }
  for (const int k : not_ok) {
    program.bytes[static_cast<std::size_t>(k)].ok = false;
    ++program.not_ok;
  }
  return program;
}

// n samples of the mid level.
inline std::vector<std::uint8_t> Silence(std::size_t n) {
  return std::vector<std::uint8_t>(n, 128);
}

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_VIEWS_VIEW_TEST_SUPPORT_H_
