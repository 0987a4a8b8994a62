// The scan's results as the page shows them: the program list, the chosen program's listing,
// text and waveform, and the status line that sums them up. An error shows in the status line
// and clears nothing: opening a recording clears the one before.
import { clearListing } from './listing.js';
import { chooseProgram, clearPrograms, showPrograms } from './program_list.js';
import { shown } from './shown.js';
import { setStatus } from './status.js';
import { clearText } from './text_panel.js';
import { formatNumber, scanFailureText, text, verdictText } from './texts.js';
import { clearWaveform, view } from './waveform_panel.js';

const resultButtons = ['download-listing', 'download-json', 'download-text', 'download-ascii',
  'play-button'].map((id) => document.getElementById(id));

export function clearResults() {
  Object.assign(shown, { line: '', scan: null, listings: [], asciiTexts: [], program: -1,
    selected: -1, edits: new Map() });
  clearPrograms();
  clearListing();
  clearText();
  for (const button of resultButtons) button.disabled = true;
  clearWaveform();
}

function channelIndex(description) {
  return description === 'mix' ? -1 : Number(description) - 1;
}

// result: the module's scan result ({json, listings, asciiTexts}); note: added to the status.
export function showScan({ json, listings, asciiTexts }, note = '') {
  Object.assign(shown, { line: json, scan: JSON.parse(json), listings, asciiTexts });
  const scan = shown.scan;
  showPrograms(scan.programs);
  document.getElementById('download-json').disabled = false;
  const format = scan.format;
  view.setRecording(format.frames, format.rate, channelIndex(scan.channel));
  const cutShort = scan.truncated ? text('cutShort') : '';
  if (scan.programs.length === 0) {
    setStatus(text('noProgram') + cutShort, 'warning');
    return;
  }
  setStatus(text('found', { name: shown.name, count: formatNumber(scan.programs.length),
    rate: formatNumber(format.rate), channels: formatNumber(format.channels),
    channel: scan.channel }) + problemsOf(scan.programs) + cutShort + note,
  scan.programs.some((program) => program.verdict !== 'ok') ? 'error'
    : scan.truncated ? 'warning' : 'ok');
  chooseProgram(0);
}

// The programs that are not ok, as the status line names them: the first few by number.
const NAMED_PROBLEMS = 3;
function problemsOf(programs) {
  const problems = [];
  programs.forEach((program, k) => {
    if (program.verdict !== 'ok') {
      problems.push(text('programProblem', { n: k + 1, verdict: verdictText(program.verdict) }));
    }
  });
  if (problems.length === 0) return '';
  const named = problems.slice(0, NAMED_PROBLEMS);
  if (problems.length > NAMED_PROBLEMS) {
    named.push(text('moreProblems', { count: formatNumber(problems.length - NAMED_PROBLEMS) }));
  }
  return `; ${named.join(', ')}`;
}

export function showScanFailure(error) {
  setStatus(scanFailureText(error), 'error');
}
