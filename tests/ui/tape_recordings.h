// Recordings for the Import and Scan tests, made by the synthesizer: a program's bytes as a
// float signal at any rate, written in any format with the signal on a chosen channel.
#ifndef TAPERIX_TESTS_UI_TAPE_RECORDINGS_H_
#define TAPERIX_TESTS_UI_TAPE_RECORDINGS_H_

#include <QString>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"

namespace taperix::testing {

// Eight leading steps (the last one not 0, so that the program text is built), a program with
// escapes into the alpha table and back, then the end marker 255, 0.
inline const std::vector<std::uint8_t> kProgramBytes{0x10, 0,  0,  0,  0,  0,  0,  1,   65,
                                                     66,   65, 43, 65, 43, 66, 65, 255, 0};
// What the fixture's tables make of kProgramBytes.
inline const QString kProgramText = QStringLiteral("PRINT \nGOTO PRINT \nA GOTO PRINT \n");

// Writes signal (mono) as a file with `channels` channels, the signal on channel signal_channel
// (from 0) and near-silence on the others.
void WriteSignal(const std::filesystem::path& file_name, std::span<const float> signal,
                 int channels, int signal_channel, std::uint32_t sample_rate,
                 const synth::SoundFileType& type);

// kProgramBytes (or bytes) at sample_rate, at half the full level.
std::vector<float> ProgramSignal(double sample_rate,
                                 std::span<const std::uint8_t> bytes = kProgramBytes);

QString ToQString(const std::filesystem::path& path);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_TAPE_RECORDINGS_H_
