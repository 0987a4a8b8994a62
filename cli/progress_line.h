// The one progress line on standard error ("scanning FILE: 42 %"), shared by all jobs of a batch
// and rewritten in place; shown only when standard error is a terminal, so that logs and pipes
// never see it.
#ifndef TAPERIX_CLI_PROGRESS_LINE_H_
#define TAPERIX_CLI_PROGRESS_LINE_H_

#include <mutex>
#include <string>
#include <string_view>

namespace taperix::cli {

class ProgressLine {
 public:
  // verb says what is done to each file ("scanning"); an empty verb shows nothing.
  ProgressLine(std::string_view verb, bool shown);

  // "verb FILE": the file has started.
  void Start(std::string_view file);
  // "verb FILE: 42 %": share (0..1) of the file is done.
  void Show(std::string_view file, double share);
  // Takes the line away, so that output and messages start at the left edge.
  void Clear();

 private:
  void Write(std::string_view file, int percent);

  std::string verb_;
  bool shown_;
  std::mutex mutex_;
  int last_percent_ = -2;
  std::string last_file_;
};

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_PROGRESS_LINE_H_
