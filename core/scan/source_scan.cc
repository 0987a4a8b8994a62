/*
 * Carries one recording from reader to scanner to sink, a block at a time. The constructor fixes
 * the channel, each Step feeds one mono block to the scanner and passes on the programs it
 * completes, described with their texts, and Finish flushes the rest. The sample rate kept in the
 * result turns frame positions into seconds.
 */
#include "scan/source_scan.h"

#include <utility>

namespace taperix::scan {
namespace {

ScanFileResult FormatAndChannel(audio::FrameSource& source, const audio::ChannelChoice& choice) {
  ScanFileResult result;
  result.format = source.format();
  result.channel = audio::ChooseChannel(source, choice);
  return result;
}

}  // namespace

// The member order matters: the scanner needs the rate and the reader the channel, both from the
// result built before them.
SourceScan::SourceScan(audio::FrameSource& source, const audio::ChannelChoice& choice,
                       const tokens::TokenTables& tokens, ProgramSink take)
    : source_(source),
      tokens_(tokens),
      take_(std::move(take)),
      result_(FormatAndChannel(source, choice)),
      scanner_(result_.format.sample_rate),
      reader_(source, result_.channel) {}

bool SourceScan::Step() {
  if (exhausted_) return false;
  const audio::MonoBlock block = reader_.Next();
  if (block.samples.empty()) {
    exhausted_ = true;
    return false;
  }
  scanner_.Feed(block.samples);
  HandOver(scanner_.TakePrograms());
  return true;
}

ProgramSoFar SourceScan::program_so_far() const {
  ProgramSoFar so_far;
  const std::span<const robust_decoder::BlockFrame> frames = scanner_.BlockInProgress();
  if (frames.empty()) return so_far;
  so_far.start_seconds =
      static_cast<double>(frames.front().first_sample) / result_.format.sample_rate;
  so_far.codes.reserve(frames.size());
  for (const robust_decoder::BlockFrame& frame : frames) {
    so_far.codes.push_back(frame.code);
    if (!frame.framing_ok || frame.lost) ++so_far.failed;
  }
  return so_far;
}

ScanFileResult SourceScan::Finish() {
  // Flush first: HandOver still reads the sample rate from the result, which the return moves out.
  HandOver(scanner_.Finish());
  result_.truncated = source_.truncated();
  return std::move(result_);
}

void SourceScan::HandOver(std::vector<format::DecodedProgram> found) {
  const double rate = result_.format.sample_rate;
  for (format::DecodedProgram& program : found)
    take_(DescribeProgram(std::move(program), rate, tokens_));
}

}  // namespace taperix::scan
