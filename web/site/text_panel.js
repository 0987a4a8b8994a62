// The program text of the chosen program, its downloads (as shown and in pure ASCII), and
// encoding the text, as edited, into a recording for the calculator. Edits are kept for each
// program until another recording is opened; both downloads give the text as edited, the ASCII
// one respelled by the module as the encoder reads it. The file name field takes the decoded
// program's name. The encoder's fields are checked by the module, as the tool checks its options.
import { RequestError, requests } from './protocol.js';
import { scanner } from './scanner.js';
import { baseName, download, programSuffix, shown } from './shown.js';
import { encodeFailureText, text } from './texts.js';

const $ = (id) => document.getElementById(id);
const ui = {
  text: $('program-text'),
  printed: $('print-text'),
  downloadText: $('download-text'),
  downloadAscii: $('download-ascii'),
  save: $('save-recording'),
  encodeError: $('encode-error'),
  name: $('encode-name'),
  leadIn: $('encode-lead-in'),
  level: $('encode-level'),
  nominal: $('encode-nominal-label'),
};
const editedHandlers = [];
let constants = {};

// handler(index, edited) when program index's text becomes edited or its decoded text again.
export function onEdited(handler) {
  editedHandlers.push(handler);
}

function setText(value) {
  ui.text.value = value;
  ui.printed.textContent = value;
}

export function clearText() {
  setText('');
  ui.encodeError.textContent = '';
}

function decodedText(index) {
  return shown.scan.programs[index].text ?? '';
}

// Shows program index's text, as edited when it was; its name in the file name field.
export function showText(index) {
  setText(shown.edits.get(index) ?? decodedText(index));
  ui.name.value = shown.scan.programs[index].file_name ?? '';
  ui.encodeError.textContent = '';
  ui.downloadText.disabled = false;
  ui.downloadAscii.disabled = false;
}

function textEdited() {
  ui.printed.textContent = ui.text.value;
  const index = shown.program;
  if (!shown.scan || index < 0) return;
  const edited = ui.text.value !== decodedText(index);
  if (edited) shown.edits.set(index, ui.text.value);
  else shown.edits.delete(index);
  editedHandlers.forEach((handler) => handler(index, edited));
}

// The encoder's figures from the module's constants.
export function setEncoderConstants(given) {
  constants = given;
  ui.name.maxLength = constants.fileNameLength;
  ui.name.size = constants.fileNameLength + 1;
  ui.leadIn.value = String(constants.defaultLeadInSeconds);
  ui.level.value = String(constants.defaultLevel);
  // The fields' own bounds, for the arrows and a hint; the module checks what is typed.
  ui.leadIn.min = String(constants.minLeadInSeconds);
  ui.leadIn.max = String(constants.maxLeadInSeconds);
  ui.level.min = String(constants.minLevel);
  ui.level.max = String(constants.maxLevel);
  ui.nominal.textContent = text('nominal',
    { high: constants.nominalHighHz, low: constants.nominalLowHz });
}

// An empty field leaves the encoder's default; anything else goes to the module as typed.
function encodeOptions() {
  const given = (input) => (input.value.trim() === '' ? undefined : input.value.trim());
  return {
    rate: $('encode-rate').value,
    bits: $('encode-bits').value,
    parity: $('encode-parity').value,
    leadIn: given(ui.leadIn),
    level: given(ui.level),
    nominal: $('encode-nominal').checked,
    name: ui.name.value,
  };
}

// The field an error of the encoder lies in, to take the focus.
const FIELDS = { badLeadIn: ui.leadIn, badLevel: ui.level, nameTooLong: ui.name,
  notNameCharacter: ui.name, nameSwitchesToAlpha: ui.name };

// Resolves to the module's result for request, or shows its error and resolves to null.
async function ask(request) {
  ui.encodeError.textContent = '';
  try {
    await scanner().ready;
    return await scanner().request(request);
  } catch (thrown) {
    if (!(thrown instanceof RequestError)) throw thrown;
    ui.encodeError.textContent = encodeFailureText(thrown.error, constants);
    if (thrown.error.line > 0) placeCursor(thrown.error.line, thrown.error.column);
    else if (FIELDS[thrown.error.kind]) FIELDS[thrown.error.kind].focus();
    return null;
  }
}

export async function saveRecording() {
  const result = await ask(requests.encode(ui.text.value, encodeOptions()));
  if (!result) return;
  const name = shown.name ? `${baseName()}${programSuffix()}` : 'program';
  download(result.wav, `${name}-recording.wav`, 'audio/wav');
}

// The program text, as edited, made into a recording with the encoder's fields (Load into
// calculator plays it): the WAVE file's bytes, or null after showing the encoder's error.
export async function encodeForPlaying() {
  const result = await ask(requests.encode(ui.text.value, encodeOptions()));
  return result ? result.wav : null;
}

async function downloadAscii() {
  const result = await ask(requests.ascii(ui.text.value));
  if (!result || result.text === null) return;
  download(result.text, `${baseName()}${programSuffix()}-ascii.txt`, 'text/plain');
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
  ui.text.addEventListener('input', textEdited);
  ui.downloadText.addEventListener('click', () =>
    download(ui.text.value, `${baseName()}${programSuffix()}.txt`, 'text/plain'));
  ui.downloadAscii.addEventListener('click', downloadAscii);
  ui.save.addEventListener('click', saveRecording);
}
