#include "cli/progress_line.h"

#include <cstdio>

namespace taperix::cli {
namespace {

constexpr int kNoPercent = -1;

}  // namespace

ProgressLine::ProgressLine(std::string_view verb, bool shown)
    : verb_(verb), shown_(shown && !verb.empty()) {}

void ProgressLine::Start(std::string_view file) { Write(file, kNoPercent); }

void ProgressLine::Show(std::string_view file, double share) {
  Write(file, static_cast<int>(share * 100.0));
}

void ProgressLine::Write(std::string_view file, int percent) {
  if (!shown_) return;
  const std::lock_guard lock(mutex_);
  // Rewriting the same text would only flicker.
  if (percent == last_percent_ && file == last_file_) return;
  last_percent_ = percent;
  last_file_ = std::string(file);
  if (percent == kNoPercent) {
    std::fprintf(stderr, "\r\033[K%s %s", verb_.c_str(), last_file_.c_str());
  } else {
    std::fprintf(stderr, "\r\033[K%s %s: %d %%", verb_.c_str(), last_file_.c_str(), percent);
  }
  std::fflush(stderr);
}

void ProgressLine::Clear() {
  if (!shown_) return;
  const std::lock_guard lock(mutex_);
  // The next Show draws again, even for the same file and share.
  last_percent_ = -2;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace taperix::cli
