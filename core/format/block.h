// The block a program is recorded as, frame after frame: eight leading bytes (steps -7 to 0),
// the program's codes from step 1 on, and the end marker FF 00, which ends the block only when
// its 00 falls on step 9 or later. The token table each code is read with starts at the code
// table and is toggled by the alpha switch code, which is itself read with the new table.
#ifndef TAPERIX_FORMAT_BLOCK_H_
#define TAPERIX_FORMAT_BLOCK_H_

#include <cstddef>
#include <cstdint>

namespace taperix::format {

inline constexpr int kLeadingByteCount = 8;
// The step of the first leading byte, and of the program's first code.
inline constexpr int kFirstStep = -7;
inline constexpr int kFirstProgramStep = kFirstStep + kLeadingByteCount;
// The program ends at its first FF: the program text stops there, and the end marker starts
// with it.
inline constexpr std::uint8_t kProgramEndCode = 0xFF;
inline constexpr std::uint8_t kEndMarkerZero = 0x00;
// The end marker's 00 ends a block only from this step on.
inline constexpr int kFirstEndMarkerStep = 9;
// The Analyse command stops after this step, end marker or not; no program is longer.
inline constexpr int kLastStep = 1023;

// The two token tables, and the code that toggles between them.
inline constexpr std::uint8_t kCodeTable = 0;
inline constexpr std::uint8_t kAlphaTable = 1;
inline constexpr std::uint8_t kAlphaSwitchCode = 43;

// The step of the index-th byte of a block, and back.
constexpr int StepOfIndex(std::size_t index) { return static_cast<int>(index) + kFirstStep; }
constexpr std::size_t IndexOfStep(int step) { return static_cast<std::size_t>(step - kFirstStep); }

// The table code is read with when table was in force before it.
constexpr std::uint8_t TableFor(std::uint8_t code, std::uint8_t table) {
  return code == kAlphaSwitchCode ? static_cast<std::uint8_t>(table ^ 1u) : table;
}

// True when code at step, right after previous, completes the end marker that ends the block.
constexpr bool EndsBlock(std::uint8_t previous, std::uint8_t code, int step) {
  return previous == kProgramEndCode && code == kEndMarkerZero && step >= kFirstEndMarkerStep;
}

// Numbers a block's codes as they arrive: each one's step and table, and whether it ends the
// block.
class BlockSequence {
 public:
  struct Placed {
    int step = 0;
    std::uint8_t table = kCodeTable;
    bool ends_block = false;
  };

  Placed Next(std::uint8_t code) {
    table_ = TableFor(code, table_);
    const Placed placed{step_, table_, step_ > kFirstStep && EndsBlock(previous_, code, step_)};
    previous_ = code;
    ++step_;
    return placed;
  }

 private:
  int step_ = kFirstStep;
  std::uint8_t table_ = kCodeTable;
  std::uint8_t previous_ = 0;
};

}  // namespace taperix::format

#endif  // TAPERIX_FORMAT_BLOCK_H_
