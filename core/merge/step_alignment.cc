#include "merge/step_alignment.h"

#include <algorithm>
#include <cstdint>

namespace taperix::merge {
namespace {

constexpr int kAgree = 2;
constexpr int kDisagree = -2;
// As dear as a disagreement: a disagreeing pair (-2) is then cheaper than splitting it into two
// lone rows (-4), and a lone row is taken only where the lengths force it.
constexpr int kAlone = -2;

enum class Move : std::uint8_t { kPair, kColumnAlone, kReadAlone };

int PairScore(const AlignColumn& column, const AlignRead& read) {
  if (!read.ok || column.ok_codes.empty()) return 0;
  const bool holds =
      std::find(column.ok_codes.begin(), column.ok_codes.end(), read.code) != column.ok_codes.end();
  return holds ? kAgree : kDisagree;
}

}  // namespace

std::vector<AlignedRow> AlignReads(std::span<const AlignColumn> columns,
                                   std::span<const AlignRead> reads) {
  const std::size_t n = columns.size();
  const std::size_t m = reads.size();
  const std::size_t width = m + 1;
  std::vector<int> score((n + 1) * width);
  std::vector<Move> move((n + 1) * width, Move::kPair);
  for (std::size_t i = 1; i <= n; ++i) {
    score[i * width] = static_cast<int>(i) * kAlone;
    move[i * width] = Move::kColumnAlone;
  }
  for (std::size_t j = 1; j <= m; ++j) {
    score[j] = static_cast<int>(j) * kAlone;
    move[j] = Move::kReadAlone;
  }
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      // Ties go to the pair: steps stay paired one to one wherever nothing speaks against it.
      int best = score[(i - 1) * width + j - 1] + PairScore(columns[i - 1], reads[j - 1]);
      Move chosen = Move::kPair;
      const int column_alone = score[(i - 1) * width + j] + kAlone;
      if (column_alone > best) {
        best = column_alone;
        chosen = Move::kColumnAlone;
      }
      const int read_alone = score[i * width + j - 1] + kAlone;
      if (read_alone > best) {
        best = read_alone;
        chosen = Move::kReadAlone;
      }
      score[i * width + j] = best;
      move[i * width + j] = chosen;
    }
  }

  std::vector<AlignedRow> rows;
  rows.reserve(n + m);
  std::size_t i = n;
  std::size_t j = m;
  while (i > 0 || j > 0) {
    switch (move[i * width + j]) {
      case Move::kPair:
        --i;
        --j;
        rows.push_back({i, j});
        break;
      case Move::kColumnAlone:
        --i;
        rows.push_back({i, std::nullopt});
        break;
      case Move::kReadAlone:
        --j;
        rows.push_back({std::nullopt, j});
        break;
    }
  }
  std::reverse(rows.begin(), rows.end());
  return rows;
}

}  // namespace taperix::merge
