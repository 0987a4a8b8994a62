/*
 * Gives the fuzz targets their failure path and helpers. A scratch file that cannot be written,
 * token tables that fail to load and a descriptor probe that cannot open all end in Fail, which
 * prints one line to stderr and aborts. OnShare and IsValidUtf8 keep no state and just return
 * their verdict, while the token tables stay cached for the life of the process.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tokens/token_file.h"

namespace taperix::fuzz {

void Fail(std::string_view what, std::string_view detail) {
  // A string_view need not end in a null byte, so the precision passes its length.
  std::fprintf(stderr, "invariant broken: %.*s", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, " [%.*s]", static_cast<int>(detail.size()), detail.data());
  }
  std::fputc('\n', stderr);
  std::abort();
}

ScratchFile::ScratchFile(std::string_view name)
    : path_(std::filesystem::temp_directory_path() /
            ("taperix-fuzz-" + std::string(name) + "-" + std::to_string(getpid()))) {}

ScratchFile::~ScratchFile() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void ScratchFile::Write(std::span<const std::uint8_t> bytes) const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write error that shows up only then is still caught by the
  // test below.
  out.close();
  if (!out) Fail("cannot write the scratch file", path_.native());
}

bool OnShare(std::span<const std::uint8_t> bytes, std::uint32_t every) {
  // FNV-1a over eight bytes at a time: inputs run to 64 KiB, and a byte at a time cost as much
  // as a small target's whole run.
  std::uint64_t hash = 14695981039346656037u;
  constexpr std::uint64_t kPrime = 1099511628211u;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    // Copying avoids a misaligned read, as the input may start at any address.
    std::memcpy(&word, bytes.data() + at, sizeof word);
    hash = (hash ^ word) * kPrime;
  }
  for (; at < bytes.size(); ++at) hash = (hash ^ bytes[at]) * kPrime;
  // The high bits, which the last multiplications have mixed best.
  return (hash >> 32) % every == 0;
}

const tokens::TokenTables& ShippedTables() {
  // Built on the first call; both files fill the same object, each its own table.
  static const tokens::TokenTables tables = [] {
    tokens::TokenTables loaded;
    const std::filesystem::path daten(TAPERIX_DATEN_DIR);
    try {
      tokens::LoadTokenFile(daten / "code.csv", loaded, format::kCodeTable);
      tokens::LoadTokenFile(daten / "Alpha.csv", loaded, format::kAlphaTable);
    } catch (const tokens::TokenFileError& error) {
      Fail("cannot load the token tables", error.what());
    }
    return loaded;
  }();
  return tables;
}

int LowestFreeDescriptor() {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open /dev/null");
  // POSIX open returns the lowest free number; closing it at once keeps the probe from shifting
  // the next result.
  close(fd);
  return fd;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    std::size_t length = 0;
    // Bounds for the second byte only; later ones take 80 to BF. E0 80 80 fails because 80 is
    // below A0 (overlong), and ED A0 80 because A0 is above 9F (surrogate).
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is invalid, and this test keeps the loop below
    // within bounds.
    if (text.size() - pos < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<std::uint8_t>(text[pos + i]);
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
    }
    pos += length;
  }
  return true;
}

}  // namespace taperix::fuzz
