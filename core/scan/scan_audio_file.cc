// The scan of a recording that libsndfile opens (the native front ends); the web page opens its
// recordings its own way and calls ScanSource.
#include "audio/audio_file.h"
#include "scan/scan_file.h"

namespace taperix::scan {

ScanFileResult ScanFileInto(const std::filesystem::path& file_name,
                            const audio::ChannelChoice& choice, const tokens::TokenTables& tokens,
                            const ProgramSink& take, const ScanProgress& progress,
                            const std::atomic<bool>* cancel) {
  audio::AudioFile file(file_name);
  return ScanSourceInto(file, choice, tokens, take, progress, cancel);
}

ScanFileResult ScanFile(const std::filesystem::path& file_name, const audio::ChannelChoice& choice,
                        const tokens::TokenTables& tokens, const ScanProgress& progress,
                        const std::atomic<bool>* cancel) {
  audio::AudioFile file(file_name);
  return ScanSource(file, choice, tokens, progress, cancel);
}

ScanFileResult ScanFile(std::span<const std::uint8_t> bytes, std::string_view name,
                        const audio::ChannelChoice& choice, const tokens::TokenTables& tokens,
                        const ScanProgress& progress, const std::atomic<bool>* cancel) {
  audio::AudioFile file(bytes, name);
  return ScanSource(file, choice, tokens, progress, cancel);
}

}  // namespace taperix::scan
