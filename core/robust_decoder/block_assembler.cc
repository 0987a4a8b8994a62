/*
 * Turns the frames of one block into a decoded program. The whole block is needed at once, because
 * ChooseParity first takes a vote over its frames and AssembleBytes then judges each frame by the
 * result. Each frame, even a lost one, gives one byte at the same index, and FindBreaks relies on
 * that when it turns frame indexes into steps. ReadBitsAgain stands apart and changes a single
 * frame in place.
 */
#include "robust_decoder/block_assembler.h"

#include <algorithm>
#include <cmath>

#include "format/block.h"

namespace taperix::robust_decoder {
namespace {

bool AgreesWith(const BlockFrame& frame, format::ParitySense parity) {
  return format::ParityHolds(frame.code, frame.parity_bit, parity);
}

}  // namespace

void ReadBitsAgain(BlockFrame& frame, const std::array<double, format::kFrameBits>& margins) {
  std::uint16_t received = 0;
  // Caps the new confidence at 1. Only the size of a margin counts here: if the smallest is -0.05,
  // the confidence becomes 0.05. A margin of exactly 0 reads as a 0 bit.
  double least = 1;
  for (int k = 0; k < format::kFrameBits; ++k) {
    const double margin = margins[static_cast<std::size_t>(k)];
    if (margin > 0) received = static_cast<std::uint16_t>(received | (1u << k));
    least = std::min(least, std::abs(margin));
  }
  const format::FrameContent content = format::ReadFrameBits(received);
  frame.code = content.code;
  frame.parity_bit = content.parity_bit;
  frame.framing_ok = content.framing_ok;
  frame.margins = margins;
  frame.start_margin = margins[format::kStartBit];
  if (frame.confidence > 0) frame.confidence = least;
}

format::ParitySense ChooseParity(std::span<const BlockFrame> frames) {
  int even = 0;
  int odd = 0;
  for (const BlockFrame& frame : frames) {
    // Without correct framing the parity bit is no evidence either. If no frame votes, the sense
    // is even.
    if (!frame.framing_ok) continue;
    if (AgreesWith(frame, format::ParitySense::kEven)) {
      ++even;
    } else {
      ++odd;
    }
  }
  return odd > even ? format::ParitySense::kOdd : format::ParitySense::kEven;
}

std::vector<format::DecodedByte> AssembleBytes(std::span<const BlockFrame> frames,
                                               format::ParitySense parity, double weak_margin) {
  std::vector<format::DecodedByte> bytes;
  bytes.reserve(frames.size());
  format::BlockSequence sequence;
  for (const BlockFrame& frame : frames) {
    const format::BlockSequence::Placed placed = sequence.Next(frame.code);
    format::DecodedByte byte;
    byte.step = placed.step;
    byte.code = frame.code;
    byte.table = placed.table;
    byte.first_sample = frame.first_sample;
    byte.last_sample = frame.last_sample;
    byte.confidence = frame.probability >= 0 ? frame.probability : frame.confidence;
    // The first test that holds decides. The weak test uses the frame's own confidence, not its
    // probability: with weak_margin 0.1, an otherwise good frame of confidence 0.05 and
    // probability 0.99 is kWeak, though its byte reports 0.99.
    if (frame.lost) {
      byte.status = format::ByteStatus::kLost;
    } else if (!frame.framing_ok) {
      byte.status = format::ByteStatus::kFrame;
    } else if (!AgreesWith(frame, parity)) {
      byte.status = format::ByteStatus::kParity;
    } else if (frame.repaired) {
      byte.status = format::ByteStatus::kRepaired;
    } else if (frame.confidence < weak_margin) {
      byte.status = format::ByteStatus::kWeak;
    } else {
      byte.status = format::ByteStatus::kOk;
    }
    bytes.push_back(byte);
  }
  return bytes;
}

std::vector<format::BlockBreak> FindBreaks(std::span<const BlockFrame> frames) {
  std::vector<format::BlockBreak> breaks;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const int steps = frames[i].break_steps;
    if (steps < 0) continue;
    format::BlockBreak found;
    // The mark is on the frame after the break, so 4 steps marked at index 12 are indexes 8 to 11.
    // steps must not exceed i, or the unsigned difference wraps.
    found.first_step = format::StepOfIndex(i - static_cast<std::size_t>(steps));
    found.steps = steps;
    found.count_known = frames[i].break_count_known;
    breaks.push_back(found);
  }
  return breaks;
}

format::DecodedProgram AssembleProgram(std::span<const BlockFrame> frames,
                                       std::int64_t lead_in_start, double speed,
                                       format::BlockEnd end, double weak_margin) {
  format::DecodedProgram program;
  program.lead_in_first = lead_in_start;
  program.data_first = frames.front().first_sample;
  program.lead_in_last = program.data_first - 1;
  program.data_last = frames.back().last_sample;
  program.speed = speed;
  program.parity = ChooseParity(frames);
  program.end = end;
  program.bytes = AssembleBytes(frames, program.parity, weak_margin);
  program.breaks = FindBreaks(frames);
  return program;
}

}  // namespace taperix::robust_decoder
