// The plain JavaScript objects the module hands the page: a scan's result, an error, and the
// constants of the format and of the reading the page needs. Each is built here and nowhere else.
//
//   outcome  {result, error}: exactly one of them is null.
//   result   a scan's: {json, listings, asciiTexts}: json is the `taperix-cli scan --json` line,
//            listings[k] the listing lines of program k, asciiTexts[k] its program text in pure
//            7-bit ASCII (as scan --ascii writes it; null where the program has no text).
//   error    {kind, file, line, column, token, message}: kind a word the page words the error
//            by ("empty", "notAudio", "readFailed", "unknownToken", "badLevel", ...), file the
//            recording's name ("" where there is none), line and column from 1 where the error
//            lies in a program text (0 elsewhere), token the text that matched nothing, the
//            character a file name cannot hold or the figure out of range ("" elsewhere),
//            message what went wrong, in plain English, without the file name or the position.
//   constants  see Constants().
#ifndef TAPERIX_WEB_WASM_JS_VALUES_H_
#define TAPERIX_WEB_WASM_JS_VALUES_H_

#include <emscripten/val.h>

#include <exception>
#include <string>
#include <string_view>

#include "audio/audio_error.h"
#include "scan/level_meter.h"
#include "scan/scan_file.h"
#include "tokens/file_name.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_table.h"

namespace taperix::web {

emscripten::val ResultOf(const std::string& name, const scan::ScanFileResult& scan,
                         const tokens::TokenTables& tokens);

// One program of a scan as the live scan of a take hands it on, the moment its end has been
// read: {json, listing, asciiText}: json the program's object of the scan's JSON line (as text),
// listing and asciiText as a result's listings[k] and asciiTexts[k].
emscripten::val FoundProgramOf(const scan::ScannedProgram& program,
                               const tokens::TokenTables& tokens);

// A level meter's reading: {peak, clipping, advice, leadInHz, speed, trouble}: advice one of
// "noSignal", "clipping", "tooQuiet", "leadIn", "good"; leadInHz and speed 0 but for "leadIn";
// trouble whether the advice asks the user to change something.
emscripten::val LevelReadingOf(const scan::LevelReading& reading);

emscripten::val ErrorOf(std::string_view kind, std::string_view file, std::string_view message,
                        int line = 0, int column = 0, std::string_view token = {});
emscripten::val ErrorOf(const audio::AudioError& error);
emscripten::val ErrorOf(const tokens::ProgramTextError& error);
emscripten::val ErrorOf(const tokens::FileNameError& error);

emscripten::val SuccessOf(emscripten::val result);
emscripten::val FailureOf(emscripten::val error);

// What the page needs of the format and the reading, from the core's own constants:
//   bitsPerFrame      bits of one byte's frame on tape (the waveform's bit marks)
//   minSampleRate, maxSampleRate   the rates a recording may have
//   blockBytes        the most bytes of a WAVE file one block of the scan reads
//   blockFrames       the most frames one block of the scan reads
//   probeBytes        the bytes at a file's start that tell its container
//   fileNameLength    the characters of an FX-602P/603P file name
//   nominalHighHz, nominalLowHz    the nominal tones
//   defaultLeadInSeconds, defaultLevel   the encoder's defaults
//   minLeadInSeconds, maxLeadInSeconds, minLevel, maxLevel   the ranges encode takes them in
//   noSignalPeak, quietPeak, clipLevel   the level meter's thresholds (0..1 of full scale)
//   levelReadingSeconds   the input each of the level meter's readings covers
emscripten::val Constants();

// The rate the browser decodes a compressed recording at: the file's own when its header told
// one a recording may have (so that positions count the file's frames), else a common one.
// format: the ProbeContainer() result, or null.
double DecodingRate(emscripten::val format);

}  // namespace taperix::web

#endif  // TAPERIX_WEB_WASM_JS_VALUES_H_
