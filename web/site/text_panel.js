// The program text of the chosen program, its downloads (as shown and in pure ASCII), and
// encoding the text, as edited, into a recording for the calculator.
import { RequestError, requests } from './protocol.js';
import { scanner } from './scanner.js';
import { baseName, download, programSuffix, shown } from './shown.js';
import { encodeFailureText, text } from './texts.js';

const $ = (id) => document.getElementById(id);
const ui = {
  text: $('program-text'),
  downloadText: $('download-text'),
  downloadAscii: $('download-ascii'),
  save: $('save-recording'),
  encodeError: $('encode-error'),
  name: $('encode-name'),
  leadIn: $('encode-lead-in'),
  level: $('encode-level'),
  nominal: $('encode-nominal-label'),
};

export function clearText() {
  ui.text.value = '';
  ui.encodeError.textContent = '';
}

// Shows program index's text; the ASCII download offers the decoded program's codes in ASCII,
// whatever is typed into the text area afterwards.
export function showText(index) {
  ui.text.value = shown.scan.programs[index].text ?? '';
  ui.encodeError.textContent = '';
  ui.downloadText.disabled = false;
  ui.downloadAscii.disabled = shown.asciiTexts[index] == null;
}

// The encoder's figures from the module's constants.
export function setEncoderConstants(constants) {
  ui.name.maxLength = constants.fileNameLength;
  ui.name.size = constants.fileNameLength + 1;
  ui.leadIn.value = String(constants.defaultLeadInSeconds);
  ui.level.value = String(constants.defaultLevel);
  ui.nominal.textContent = text('nominal',
    { high: constants.nominalHighHz, low: constants.nominalLowHz });
}

// Empty or zero fields leave the encoder's defaults.
function encodeOptions() {
  return {
    rate: Number($('encode-rate').value),
    bits: $('encode-bits').value,
    parity: $('encode-parity').value,
    leadIn: Number(ui.leadIn.value) || undefined,
    level: Number(ui.level.value) || undefined,
    nominal: $('encode-nominal').checked,
    name: ui.name.value,
  };
}

export async function saveRecording() {
  ui.encodeError.textContent = '';
  let result;
  try {
    await scanner().ready;
    result = await scanner().request(requests.encode(ui.text.value, encodeOptions()));
  } catch (thrown) {
    if (!(thrown instanceof RequestError)) throw thrown;
    ui.encodeError.textContent = encodeFailureText(thrown.error);
    if (thrown.error.line > 0) placeCursor(thrown.error.line, thrown.error.column);
    return;
  }
  const name = shown.name ? `${baseName()}${programSuffix()}` : 'program';
  download(result.wav, `${name}-recording.wav`, 'audio/wav');
}

// Puts the cursor at line and column (both from 1, columns in characters) of the program text.
function placeCursor(line, column) {
  const lines = ui.text.value.split('\n');
  let offset = 0;
  for (let k = 0; k < line - 1 && k < lines.length; ++k) offset += lines[k].length + 1;
  const characters = [...(lines[line - 1] || '')].slice(0, column - 1).join('');
  offset += characters.length;
  ui.text.focus();
  ui.text.setSelectionRange(offset, offset);
}

export function wireText() {
  ui.downloadText.addEventListener('click', () =>
    download(ui.text.value, `${baseName()}${programSuffix()}.txt`, 'text/plain'));
  ui.downloadAscii.addEventListener('click', () =>
    download(shown.asciiTexts[shown.program], `${baseName()}${programSuffix()}-ascii.txt`,
      'text/plain'));
  ui.save.addEventListener('click', saveRecording);
}
