// The aligner on short rows of codes: steps one take lacks or has more, lost and damaged reads,
// disagreements and disputed columns, written as the codes they hold.
#include "merge/step_alignment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace taperix::merge {
namespace {

// "1 2/7 ?": a column per word; its ok codes split at '/', '?' for none.
std::vector<AlignColumn> Columns(const std::string& text) {
  std::vector<AlignColumn> columns;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    AlignColumn column;
    std::istringstream codes(word);
    std::string code;
    while (std::getline(codes, code, '/')) {
      if (code != "?") column.ok_codes.push_back(static_cast<std::uint8_t>(std::stoi(code)));
    }
    columns.push_back(column);
  }
  return columns;
}

// "1 ? 3": a read per word, ok with its code, or '?' for one not ok (code 0).
std::vector<AlignRead> Reads(const std::string& text) {
  std::vector<AlignRead> reads;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word == "?") {
      reads.push_back({0, false});
    } else {
      reads.push_back({static_cast<std::uint8_t>(std::stoi(word)), true});
    }
  }
  return reads;
}

// The rows as "column|read" words, each side written as in its input, '-' where it is alone.
std::string Render(const std::vector<AlignedRow>& rows, const std::string& columns,
                   const std::string& reads) {
  const auto words = [](const std::string& text) {
    std::vector<std::string> list;
    std::istringstream in(text);
    std::string word;
    while (in >> word) list.push_back(word);
    return list;
  };
  const std::vector<std::string> column_words = words(columns);
  const std::vector<std::string> read_words = words(reads);
  std::string out;
  for (const AlignedRow& row : rows) {
    if (!out.empty()) out += ' ';
    out += row.column ? column_words.at(*row.column) : "-";
    out += '|';
    out += row.read ? read_words.at(*row.read) : "-";
  }
  return out;
}

struct AlignCase {
  const char* name;
  const char* columns;
  const char* reads;
  const char* rows;
};

TEST(StepAlignment, LinesStepsUpByTheirCodes) {
  const AlignCase cases[] = {
      {"the same steps", "1 2 3 4", "1 2 3 4", "1|1 2|2 3|3 4|4"},
      {"lost reads stand where the others read", "1 2 3 4", "1 ? ? 4", "1|1 2|? 3|? 4|4"},
      {"a column no take read ok takes any read", "1 ? 3", "1 5 3", "1|1 ?|5 3|3"},
      {"a disagreement stays one step", "1 2 3 4", "1 2 7 4", "1|1 2|2 3|7 4|4"},
      {"a disputed column takes either code", "1 2/7 3", "1 7 3", "1|1 2/7|7 3|3"},
      {"a step the take lacks", "1 2 3 4", "1 2 4", "1|1 2|2 3|- 4|4"},
      {"a step the take has more", "1 2 3 4", "9 1 2 3 4", "-|9 1|1 2|2 3|3 4|4"},
      {"a take cut off", "1 2 3 4 5", "1 2 3", "1|1 2|2 3|3 4|- 5|-"},
      {"a shifted run", "5 6 1 2 3 4", "1 2 3 4", "5|- 6|- 1|1 2|2 3|3 4|4"},
      {"nothing merged yet", "", "1 2", "-|1 -|2"},
      {"no reads", "1 2", "", "1|- 2|-"},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto columns = Columns(c.columns);
    const auto reads = Reads(c.reads);
    EXPECT_EQ(Render(AlignReads(columns, reads), c.columns, c.reads), c.rows);
  }
}

}  // namespace
}  // namespace taperix::merge
