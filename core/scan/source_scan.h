// The scan of one source driven a block at a time, for a caller that must get back to its own
// event loop between blocks: the web page reads the next stretch of its file while the scan works
// on this one. ScanSourceInto is the same scan run to its end in one call.
//
// Contract
// - The constructor reads the recording's format and chooses the channel (for `auto` it reads a
//   stretch of the source and rewinds it). It throws audio::AudioError when that cannot be read.
// - Each Step reads and scans the next block of the source and hands every program completed in
//   it to take, in the order of the recording. It returns false once the source is exhausted;
//   Step then does nothing more. It throws audio::AudioError when the source cannot be read.
// - program_so_far tells, between Steps, what of the program being read has arrived: for a live
//   view; the program itself is handed to take once its block has ended.
// - Finish hands over what the scanner still holds (a program running to the end of the
//   recording) and returns the result: format, channel and truncated; programs stays empty, as
//   ScanSourceInto leaves it. Finish is called once, also after a cancelled scan.
#ifndef TAPERIX_SCAN_SOURCE_SCAN_H_
#define TAPERIX_SCAN_SOURCE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/channel_choice.h"
#include "audio/frame_source.h"
#include "audio/mono_reader.h"
#include "robust_decoder/tape_scanner.h"
#include "scan/scan_file.h"
#include "tokens/token_table.h"

namespace taperix::scan {

// The program being read, as far as it has arrived.
struct ProgramSoFar {
  double start_seconds = 0;         // its first frame, in the recording
  std::vector<std::uint8_t> codes;  // one a frame read so far, the eight leading bytes first
  std::size_t failed = 0;           // frames among them that failed their checks
};

class SourceScan {
 public:
  // source, tokens and take must outlive the scan.
  SourceScan(audio::FrameSource& source, const audio::ChannelChoice& choice,
             const tokens::TokenTables& tokens, ProgramSink take);

  SourceScan(const SourceScan&) = delete;
  SourceScan& operator=(const SourceScan&) = delete;

  bool Step();
  // The channel being scanned, chosen by the constructor.
  const audio::ChosenChannel& channel() const { return result_.channel; }
  // The share of the recording read so far, 0..1.
  double progress() const { return reader_.progress(); }
  // Empty (no codes) outside a block.
  ProgramSoFar program_so_far() const;
  ScanFileResult Finish();

 private:
  void HandOver(std::vector<format::DecodedProgram> found);

  audio::FrameSource& source_;
  const tokens::TokenTables& tokens_;
  ProgramSink take_;
  ScanFileResult result_;
  robust_decoder::TapeScanner scanner_;
  audio::MonoReader reader_;
  bool exhausted_ = false;
};

}  // namespace taperix::scan

#endif  // TAPERIX_SCAN_SOURCE_SCAN_H_
