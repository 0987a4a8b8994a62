// Aligning one take's steps with the steps merged so far, by their codes alone: neither the
// takes' speeds nor their positions in their recordings play a part.
//
// Contract
// - Columns are the steps merged so far, each with the codes takes read ok at it (none where no
//   take read it ok, several where ok takes disagree). Reads are one take's steps in order, each
//   with its code and whether it was read ok.
// - The result lists every column and every read exactly once, each in its own order: a row
//   pairs a column with a read, or holds one of them alone (the read has no step there, or the
//   take has a step the columns lack).
// - A read that is ok scores for its column when the column holds its code and against it when
//   the column holds only other codes; a read that is not ok, or a column no take read ok, scores
//   nothing either way, so a take's lost or damaged steps line up with whatever the others read
//   there. A row with one side alone costs as much as a disagreement, so two takes that disagree
//   at one step are paired there and never split into two steps.
// - Time and memory grow with the product of the two lengths.
#ifndef TAPERIX_MERGE_STEP_ALIGNMENT_H_
#define TAPERIX_MERGE_STEP_ALIGNMENT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace taperix::merge {

// The codes takes read ok at one merged step.
struct AlignColumn {
  std::vector<std::uint8_t> ok_codes;
};

// One step of the take being aligned.
struct AlignRead {
  std::uint8_t code = 0;
  bool ok = false;
};

// One row of an alignment; at least one side is present.
struct AlignedRow {
  std::optional<std::size_t> column;
  std::optional<std::size_t> read;

  friend bool operator==(const AlignedRow&, const AlignedRow&) = default;
};

std::vector<AlignedRow> AlignReads(std::span<const AlignColumn> columns,
                                   std::span<const AlignRead> reads);

}  // namespace taperix::merge

#endif  // TAPERIX_MERGE_STEP_ALIGNMENT_H_
