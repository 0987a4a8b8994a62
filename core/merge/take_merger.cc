/*
 * Folds several decoded takes of one program into one, step by step. The take with the most ok
 * bytes lays out the columns, and AddTake aligns the others with them one at a time, throwing when
 * Compare finds too much that differs. DropGuessedLostSteps has to wait until all takes are in, as
 * it asks which of them span a column. Resolve then picks one byte per column, the bytes are
 * numbered afresh, and BreaksOf reads those new steps. Columns hold indexes into the caller's
 * takes, not bytes, so the takes must stay unchanged throughout.
 */
#include "merge/take_merger.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "format/block.h"
#include "merge/step_alignment.h"

namespace taperix::merge {
namespace {

using format::ByteStatus;
using format::DecodedByte;
using format::DecodedProgram;

struct Entry {
  std::size_t take = 0;
  std::size_t index = 0;  // into the take's bytes
};

// One merged step. It has at least one entry and at most one per take, in the order the takes were
// merged; key must change together with entries, which AddEntry sees to.
struct Column {
  std::vector<Entry> entries;
  AlignColumn key;
};

bool IsOk(const DecodedByte& byte) { return byte.status == ByteStatus::kOk; }

int OkCount(const DecodedProgram& program) {
  return static_cast<int>(std::count_if(program.bytes.begin(), program.bytes.end(), IsOk));
}

// Read k is byte k of the take, so AddTake can use a row's read index directly on take.bytes.
std::vector<AlignRead> ReadsOf(const DecodedProgram& take) {
  std::vector<AlignRead> reads;
  reads.reserve(take.bytes.size());
  for (const DecodedByte& byte : take.bytes) reads.push_back({byte.code, IsOk(byte)});
  return reads;
}

// A byte that is not ok joins the entries but leaves the key alone, so a column with only such
// bytes has an empty key. Ok codes 65, 65 and 67 leave the key {65, 67}.
void AddEntry(Column& column, const Entry& entry, const DecodedByte& byte) {
  column.entries.push_back(entry);
  std::vector<std::uint8_t>& codes = column.key.ok_codes;
  if (IsOk(byte) && std::find(codes.begin(), codes.end(), byte.code) == codes.end()) {
    codes.push_back(byte.code);
  }
}

// How one take lines up with the columns: steps both read ok alike, steps both read ok
// differently, and steps one side has and the other, reading cleanly across that place, has
// not. A step alone next to lost or damaged steps is not counted: it is the guessed length of a
// break.
struct Comparison {
  int agreeing = 0;
  int disagreeing = 0;
  int unmatched = 0;

  // A step misread with good margins happens on a worn tape, now and then; a step more or less
  // between steps read cleanly does not: it is another version of the program.
  bool SameProgram() const { return unmatched == 0 && disagreeing <= std::max(2, agreeing / 8); }
};

// Rows must index these same columns and reads. AddTake calls this before it moves the columns
// out, since their keys are still read here.
Comparison Compare(std::span<const AlignedRow> rows, std::span<const Column> columns,
                   std::span<const AlignRead> reads) {
  const auto column_ok = [&](std::optional<std::size_t> column) {
    return column && !columns[*column].key.ok_codes.empty();
  };
  const auto read_ok = [&](std::optional<std::size_t> read) { return read && reads[*read].ok; };
  // The nearest column or read on each side of row k.
  const auto column_before = [&](std::size_t k) -> std::optional<std::size_t> {
    // The test comes before the decrement, so the body sees k - 1 down to 0 and the unsigned r
    // never wraps into an index; for k = 0 it does not run.
    for (std::size_t r = k; r-- > 0;) {
      if (rows[r].column) return rows[r].column;
    }
    return std::nullopt;
  };
  const auto column_after = [&](std::size_t k) -> std::optional<std::size_t> {
    for (std::size_t r = k + 1; r < rows.size(); ++r) {
      if (rows[r].column) return rows[r].column;
    }
    return std::nullopt;
  };
  const auto read_before = [&](std::size_t k) -> std::optional<std::size_t> {
    for (std::size_t r = k; r-- > 0;) {
      if (rows[r].read) return rows[r].read;
    }
    return std::nullopt;
  };
  const auto read_after = [&](std::size_t k) -> std::optional<std::size_t> {
    for (std::size_t r = k + 1; r < rows.size(); ++r) {
      if (rows[r].read) return rows[r].read;
    }
    return std::nullopt;
  };

  Comparison comparison;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const AlignedRow& row = rows[k];
    if (row.column && row.read) {
      // A side that is not ok says nothing about the program, so long lost stretches do not get a
      // take rejected.
      if (!read_ok(row.read) || !column_ok(row.column)) continue;
      const std::vector<std::uint8_t>& codes = columns[*row.column].key.ok_codes;
      // One matching code is enough: where earlier takes left 65 and 67, a read of 67 agrees.
      if (std::find(codes.begin(), codes.end(), reads[*row.read].code) != codes.end()) {
        ++comparison.agreeing;
      } else {
        ++comparison.disagreeing;
      }
    } else if (row.read) {
      // Beyond the first or last column one neighbour is missing and column_ok gives false, so a
      // take that starts earlier or runs on longer is not rejected for its extra steps.
      if (read_ok(row.read) && column_ok(column_before(k)) && column_ok(column_after(k))) {
        ++comparison.unmatched;
      }
    } else if (column_ok(row.column) && read_ok(read_before(k)) && read_ok(read_after(k))) {
      ++comparison.unmatched;
    }
  }
  return comparison;
}

// Lines take up with the columns, or throws DifferentPrograms.
std::vector<Column> AddTake(std::vector<Column> columns, std::span<const DecodedProgram> takes,
                            std::size_t take, std::size_t main_take) {
  std::vector<AlignColumn> keys;
  keys.reserve(columns.size());
  for (const Column& column : columns) keys.push_back(column.key);
  const std::vector<AlignRead> reads = ReadsOf(takes[take]);
  const std::vector<AlignedRow> rows = AlignReads(keys, reads);

  const Comparison comparison = Compare(rows, columns, reads);
  // With 80 agreeing steps up to 10 may disagree, and below 24 the limit stays at two; a single
  // unmatched step is enough to throw.
  if (!comparison.SameProgram()) {
    throw DifferentPrograms(take, main_take, comparison.agreeing,
                            comparison.disagreeing + comparison.unmatched);
  }

  std::vector<Column> merged;
  merged.reserve(rows.size());
  for (const AlignedRow& row : rows) {
    // Each column is in exactly one row, so it is moved out once and not read again. A row with a
    // read alone starts a new column at its place in the order.
    Column column = row.column ? std::move(columns[*row.column]) : Column{};
    if (row.read) AddEntry(column, {take, *row.read}, takes[take].bytes[*row.read]);
    merged.push_back(std::move(column));
  }
  return merged;
}

// Drops the columns that only lost steps stand for while a take that read across them has no
// step there.
std::vector<Column> DropGuessedLostSteps(std::vector<Column> columns,
                                         std::span<const DecodedProgram> takes) {
  // The first and last column each take has a byte in; both stay empty for a take without bytes,
  // which then covers nothing.
  std::vector<std::optional<std::size_t>> first(takes.size());
  std::vector<std::optional<std::size_t>> last(takes.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (const Entry& entry : columns[c].entries) {
      if (!first[entry.take]) first[entry.take] = c;
      last[entry.take] = c;
    }
  }
  std::vector<Column> kept;
  kept.reserve(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::vector<Entry>& entries = columns[c].entries;
    const bool only_lost = std::all_of(entries.begin(), entries.end(), [&](const Entry& entry) {
      return takes[entry.take].bytes[entry.index].status == ByteStatus::kLost;
    });
    bool skipped_by_a_take = false;
    for (std::size_t t = 0; t < takes.size(); ++t) {
      // Strictly inside the take's range: one that spans columns 10 to 50 can speak against column
      // 30, but not against 5 or 60, which it never reached.
      const bool covers = first[t] && *first[t] < c && c < *last[t];
      const bool present = std::any_of(entries.begin(), entries.end(),
                                       [&](const Entry& entry) { return entry.take == t; });
      skipped_by_a_take = skipped_by_a_take || (covers && !present);
    }
    // If one take guessed five lost steps where another read four, the column holding just the
    // fifth lost entry goes. A step lost in every take that spans it stays.
    if (!(only_lost && skipped_by_a_take)) kept.push_back(std::move(columns[c]));
  }
  return kept;
}

// Steps on either side of a break or a damaged step that the scan may still have read ok with a
// wrong code: at a splice the frames right before it can lose their last bits' timing.
constexpr std::size_t kDamageReach = 3;

// Looks at index - 3 to index + 3, clipped to the take: index 1 gives bytes 0 to 4 at most. The
// subtraction is guarded because std::size_t would wrap below zero.
bool NearDamage(const DecodedProgram& take, std::size_t index) {
  const std::size_t first = index >= kDamageReach ? index - kDamageReach : 0;
  const std::size_t last = std::min(take.bytes.size(), index + kDamageReach + 1);
  for (std::size_t k = first; k < last; ++k) {
    if (!IsOk(take.bytes[k])) return true;
  }
  return false;
}

// The byte a column gives, and where it came from.
std::pair<DecodedByte, ByteSource> Resolve(const Column& column,
                                           std::span<const DecodedProgram> takes) {
  const auto byte_of = [&](const Entry& entry) -> const DecodedByte& {
    return takes[entry.take].bytes[entry.index];
  };
  // Used with max_element, which keeps the first of equals: on equal confidence the take merged
  // earlier wins, and it has at least as many ok bytes.
  const auto more_confident = [&](const Entry& a, const Entry& b) {
    return byte_of(a).confidence < byte_of(b).confidence;
  };
  std::vector<Entry> ok;
  std::vector<Entry> repaired;
  std::vector<Entry> read;  // not ok, but not lost either
  for (const Entry& entry : column.entries) {
    if (IsOk(byte_of(entry))) {
      ok.push_back(entry);
    } else if (byte_of(entry).status == ByteStatus::kRepaired) {
      repaired.push_back(entry);
    } else if (byte_of(entry).status != ByteStatus::kLost) {
      read.push_back(entry);
    }
  }
  const auto source_of = [&](const Entry& entry) {
    // Keeps the step in the take's own numbering, which MergeTakes overwrites in the byte and
    // FromBreakOfUnknownCount still needs.
    return ByteSource{entry.take, byte_of(entry).step, {}};
  };

  if (ok.empty()) {
    // Falls back to all entries only when every one is lost. A column has at least one entry, so
    // the pool is never empty and max_element can be dereferenced.
    const std::vector<Entry>& pool = !repaired.empty() ? repaired
                                     : !read.empty()   ? read
                                                       : column.entries;
    const Entry chosen = *std::max_element(pool.begin(), pool.end(), more_confident);
    return {byte_of(chosen), source_of(chosen)};
  }

  std::vector<std::uint8_t> codes;
  // Sorted as a copy, because disputed_codes follows the caller's take order while ok must keep
  // the merge order that settles the last ties below.
  std::vector<Entry> by_take = ok;
  std::sort(by_take.begin(), by_take.end(),
            [](const Entry& a, const Entry& b) { return a.take < b.take; });
  for (const Entry& entry : by_take) {
    if (std::find(codes.begin(), codes.end(), byte_of(entry).code) == codes.end()) {
      codes.push_back(byte_of(entry).code);
    }
  }
  if (codes.size() == 1) {
    const Entry chosen = *std::max_element(ok.begin(), ok.end(), more_confident);
    return {byte_of(chosen), source_of(chosen)};
  }
  // Most takes first, then a take that read cleanly around the step, then the most confident.
  const auto votes = [&](std::uint8_t code) {
    return std::count_if(ok.begin(), ok.end(),
                         [&](const Entry& entry) { return byte_of(entry).code == code; });
  };
  // Reads of 65, 65 and 67 give 65 by two votes to one, whatever their confidence. With one read
  // each, the entry near damage ranks lower even if it is the more confident.
  const Entry chosen = *std::max_element(ok.begin(), ok.end(), [&](const Entry& a, const Entry& b) {
    const auto va = votes(byte_of(a).code);
    const auto vb = votes(byte_of(b).code);
    if (va != vb) return va < vb;
    const bool near_a = NearDamage(takes[a.take], a.index);
    const bool near_b = NearDamage(takes[b.take], b.index);
    if (near_a != near_b) return near_a;
    return more_confident(a, b);
  });
  DecodedByte byte = byte_of(chosen);
  byte.status = ByteStatus::kDisputed;
  ByteSource source = source_of(chosen);
  source.disputed_codes = std::move(codes);
  return {byte, std::move(source)};
}

// The end is exclusive: a break of 4 steps from step 20 holds 20 to 23. Both sides count in the
// source take's steps, not the merged ones.
bool FromBreakOfUnknownCount(const ByteSource& source, std::span<const DecodedProgram> takes) {
  for (const format::BlockBreak& found : takes[source.take].breaks) {
    if (!found.count_known && source.take_step >= found.first_step &&
        source.take_step < found.first_step + found.steps) {
      return true;
    }
  }
  return false;
}

// The runs of steps not ok that hold a lost one.
std::vector<format::BlockBreak> BreaksOf(const MergedProgram& merged,
                                         std::span<const DecodedProgram> takes) {
  std::vector<format::BlockBreak> breaks;
  const std::vector<DecodedByte>& bytes = merged.program.bytes;
  std::size_t k = 0;
  while (k < bytes.size()) {
    if (IsOk(bytes[k])) {
      ++k;
      continue;
    }
    // Statuses ok, weak, lost, lost, ok give one break of three steps that starts at the weak
    // byte; a run without a lost byte gives none. Disputed bytes extend a run too.
    const std::size_t first = k;
    bool lost = false;
    bool count_known = true;
    for (; k < bytes.size() && !IsOk(bytes[k]); ++k) {
      if (bytes[k].status != ByteStatus::kLost) continue;
      lost = true;
      count_known = count_known && !FromBreakOfUnknownCount(merged.sources[k], takes);
    }
    if (lost) {
      breaks.push_back({bytes[first].step, static_cast<int>(k - first), count_known});
    }
  }
  return breaks;
}

}  // namespace

// The message counts takes from 1, while take() and against() return the indexes as passed in.
DifferentPrograms::DifferentPrograms(std::size_t take, std::size_t against, int agreeing,
                                     int differing)
    : std::runtime_error("take " + std::to_string(take + 1) + " is not of the program take " +
                         std::to_string(against + 1) + " holds: " + std::to_string(agreeing) +
                         " steps agree, " + std::to_string(differing) + " differ"),
      take_(take),
      against_(against),
      agreeing_(agreeing),
      differing_(differing) {}

MergedProgram MergeTakes(std::span<const DecodedProgram> takes) {
  if (takes.empty()) throw std::invalid_argument("MergeTakes needs at least one take");
  std::vector<std::size_t> order(takes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::vector<int> ok_counts;
  for (const DecodedProgram& take : takes) ok_counts.push_back(OkCount(take));
  // Stable, so takes with equal counts keep the caller's order: ok counts 90, 120, 90 give the
  // order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ok_counts[a] > ok_counts[b]; });
  const std::size_t main_take = order.front();

  std::vector<Column> columns;
  for (std::size_t k = 0; k < takes[main_take].bytes.size(); ++k) {
    Column column;
    AddEntry(column, {main_take, k}, takes[main_take].bytes[k]);
    columns.push_back(std::move(column));
  }
  for (std::size_t n = 1; n < order.size(); ++n) {
    columns = AddTake(std::move(columns), takes, order[n], main_take);
  }
  columns = DropGuessedLostSteps(std::move(columns), takes);

  MergedProgram merged;
  merged.main_take = main_take;
  const DecodedProgram& main = takes[main_take];
  DecodedProgram& program = merged.program;
  program.lead_in_first = main.lead_in_first;
  program.lead_in_last = main.lead_in_last;
  program.data_first = main.data_first;
  program.data_last = main.data_last;
  program.speed = main.speed;
  program.parity = main.parity;
  const bool any_ended = std::any_of(takes.begin(), takes.end(), [](const DecodedProgram& take) {
    return take.end == format::BlockEnd::kEnded;
  });
  program.end = any_ended ? format::BlockEnd::kEnded : format::BlockEnd::kCutOff;

  format::BlockSequence sequence;
  for (const Column& column : columns) {
    auto [byte, source] = Resolve(column, takes);
    // Next has to get the chosen codes once each in column order. The takes' own step numbers
    // cannot be kept, as breaks of guessed length shift them against each other.
    const format::BlockSequence::Placed placed = sequence.Next(byte.code);
    byte.step = placed.step;
    byte.table = placed.table;
    program.bytes.push_back(byte);
    merged.sources.push_back(std::move(source));
  }
  program.breaks = BreaksOf(merged, takes);
  return merged;
}

}  // namespace taperix::merge
