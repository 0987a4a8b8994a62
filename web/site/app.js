// The page: opening recordings (drop, chooser, ?recording=URL), the scan's results (programs,
// listing, program text, waveform), playback, downloads and encoding. Every decision about the
// tape format is the module's (in the worker); this file only shows what it returns.
'use strict';

const $ = (id) => document.getElementById(id);

const ui = {
  open: $('open-button'),
  fileInput: $('file-input'),
  channel: $('channel'),
  dropZone: $('drop-zone'),
  progressBox: $('progress-box'),
  progress: $('progress'),
  progressLabel: $('progress-label'),
  cancel: $('cancel-button'),
  status: $('status'),
  programs: $('programs'),
  listing: $('listing'),
  leading: $('leading'),
  text: $('program-text'),
  play: $('play-button'),
  zoomIn: $('zoom-in'),
  zoomOut: $('zoom-out'),
  scroll: $('scroll'),
  timeLabel: $('time-label'),
  downloadText: $('download-text'),
  downloadAscii: $('download-ascii'),
  downloadListing: $('download-listing'),
  downloadJson: $('download-json'),
  save: $('save-recording'),
  encodeError: $('encode-error'),
};

const state = {
  worker: null,
  ready: null,
  requests: new Map(),  // id -> {resolve, reject} for frames and encodings
  nextId: 1,
  scanning: false,
  name: '',
  line: '',       // the scan's JSON line, as taperix-cli scan --json prints it
  scan: null,     // the line parsed
  listings: [],
  asciiTexts: [],  // each program's text in pure 7-bit ASCII, made by the module; null: none
  program: -1,
  selected: -1,
  player: null,   // {context, source} while playing
};

function setStatus(message, kind = '') {
  ui.status.textContent = message;
  ui.status.className = `status ${kind}`;
}

// ---- The worker --------------------------------------------------------------------------

function startWorker() {
  const worker = new Worker('worker.js');
  state.worker = worker;
  state.ready = new Promise((resolve, reject) => {
    worker.addEventListener('message', function first(event) {
      if (event.data.type === 'ready') resolve();
      if (event.data.type === 'fatal') reject(new Error(event.data.message));
      if (event.data.type === 'ready' || event.data.type === 'fatal') {
        worker.removeEventListener('message', first);
      }
    });
  });
  worker.addEventListener('message', (event) => onWorkerMessage(event.data));
  worker.addEventListener('error', (event) => {
    setStatus(text('moduleFailed', { detail: event.message || 'worker' }), 'error');
  });
  return state.ready;
}

function request(message, transfer = []) {
  const id = state.nextId++;
  return new Promise((resolve, reject) => {
    state.requests.set(id, { resolve, reject });
    state.worker.postMessage({ ...message, id }, transfer);
  });
}

function onWorkerMessage(message) {
  switch (message.type) {
    case 'progress':
      showProgress(message.share);
      break;
    case 'decode':
      decodeInPage(message.format);
      break;
    case 'result':
      finishScan();
      showScan(message.json, message.listings, message.asciiTexts);
      break;
    case 'failed':
      finishScan();
      showFailure(message);
      break;
    case 'frames':
    case 'encoded': {
      const pending = state.requests.get(message.id);
      state.requests.delete(message.id);
      if (pending) pending.resolve(message);
      break;
    }
    default:
      break;
  }
}

// ---- Opening and scanning ------------------------------------------------------------------

let openBlob = null;

async function openRecording(blob, name) {
  if (state.scanning) cancelScan(false);
  stopPlaying();
  clearResults();
  state.name = name;
  openBlob = blob;
  state.scanning = true;
  document.body.classList.add('busy');
  ui.progressBox.hidden = false;
  showProgress(0);
  setStatus(text('reading', { name }));
  try {
    await state.ready;
  } catch (error) {
    finishScan();
    setStatus(text('moduleFailed', { detail: error.message }), 'error');
    return;
  }
  state.worker.postMessage({ type: 'open', file: blob, name, channel: ui.channel.value });
}

// Compressed recordings: the browser decodes them, at the file's own rate when the module could
// read it from the header (so that positions count the file's frames), and hands the channels
// to the worker.
async function decodeInPage(format) {
  const name = state.name;
  setStatus(text('decoding', { name }));
  try {
    const bytes = await openBlob.arrayBuffer();
    const rate = format && format.rate >= 8000 && format.rate <= 192000 ? format.rate : 48000;
    const context = new OfflineAudioContext(1, 1, rate);
    const buffer = await context.decodeAudioData(bytes);
    if (!state.scanning || state.name !== name) return;
    const channels = [];
    for (let c = 0; c < buffer.numberOfChannels; ++c) channels.push(buffer.getChannelData(c));
    state.worker.postMessage({ type: 'samples', channels, rate: buffer.sampleRate,
      format, name, channel: ui.channel.value }, channels.map((channel) => channel.buffer));
  } catch (error) {
    if (!state.scanning || state.name !== name) return;
    finishScan();
    showFailure({ name, message: `${name}: ${error && error.message || error}`, reason: 'notAudio' });
  }
}

function showProgress(share) {
  ui.progress.value = share;
  const percent = Math.floor(share * 100);
  ui.progressLabel.textContent = `${percent} %`;
  if (state.scanning) setStatus(text('scanning', { percent }));
}

function finishScan() {
  state.scanning = false;
  document.body.classList.remove('busy');
  ui.progressBox.hidden = true;
}

// Cancel stops the worker where it stands (a scan runs to its end once started) and starts a
// fresh one.
function cancelScan(announce = true) {
  if (!state.scanning) return;
  state.worker.terminate();
  for (const pending of state.requests.values()) pending.reject(new Error('cancelled'));
  state.requests.clear();
  finishScan();
  startWorker();
  if (announce) setStatus(text('cancelled'), 'warning');
}

function showFailure(message) {
  clearResults();
  const detail = String(message.message || '').replace(`${message.name}: `, '');
  if (message.reason === 'empty' || /: is empty$/.test(message.message)) {
    setStatus(text('empty', { name: message.name }), 'error');
  } else {
    setStatus(text('notAudio', { name: message.name, detail }), 'error');
  }
}

// ---- Showing the scan ----------------------------------------------------------------------

function clearResults() {
  state.scan = null;
  state.line = '';
  state.listings = [];
  state.asciiTexts = [];
  state.program = -1;
  state.selected = -1;
  ui.programs.tBodies[0].replaceChildren();
  ui.listing.replaceChildren();
  ui.leading.replaceChildren();
  ui.text.value = '';
  ui.encodeError.textContent = '';
  for (const button of [ui.downloadListing, ui.downloadJson, ui.downloadText, ui.downloadAscii,
    ui.play]) {
    button.disabled = true;
  }
  view.clear();
  updateScroll(0, 0);
}

function channelIndex(description) {
  return description === 'mix' ? -1 : Number(description) - 1;
}

function showScan(line, listings, asciiTexts) {
  state.line = line;
  state.scan = JSON.parse(line);
  state.listings = listings;
  state.asciiTexts = asciiTexts;
  const scan = state.scan;
  const body = ui.programs.tBodies[0];
  scan.programs.forEach((program, index) => {
    const row = document.createElement('tr');
    row.tabIndex = 0;
    row.setAttribute('aria-selected', 'false');
    const start = program.start_seconds.toFixed(3);
    const cells = [String(index + 1), `${start} s`, program.speed.toFixed(3),
      program.file_name || text('noName'), String(program.bytes.length), String(program.not_ok)];
    cells.forEach((value, column) => {
      const cell = document.createElement('td');
      cell.textContent = value;
      if (column === 5 && program.not_ok > 0) cell.className = 'bad';
      row.appendChild(cell);
    });
    row.setAttribute('aria-label', text('programHeading', { n: index + 1, start,
      speed: program.speed.toFixed(3), bytes: program.bytes.length, notOk: program.not_ok }));
    row.addEventListener('click', () => chooseProgram(index));
    row.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        chooseProgram(index);
      } else if (event.key === 'ArrowDown' && row.nextElementSibling) {
        event.preventDefault();
        row.nextElementSibling.focus();
      } else if (event.key === 'ArrowUp' && row.previousElementSibling) {
        event.preventDefault();
        row.previousElementSibling.focus();
      }
    });
    body.appendChild(row);
  });
  ui.downloadJson.disabled = false;
  const format = scan.format;
  view.setRecording(format.frames, format.rate, channelIndex(scan.channel));
  if (scan.programs.length === 0) {
    setStatus(text('noProgram'), 'warning');
    return;
  }
  setStatus(text('found', { name: state.name, count: scan.programs.length, rate: format.rate,
    channels: format.channels, channel: scan.channel }) + (scan.truncated ? text('truncated') : ''),
  scan.programs.some((program) => program.not_ok > 0) ? 'warning' : 'ok');
  chooseProgram(0);
}

function chooseProgram(index) {
  const program = state.scan.programs[index];
  state.program = index;
  state.selected = -1;
  for (const [k, row] of [...ui.programs.tBodies[0].rows].entries()) {
    row.classList.toggle('chosen', k === index);
    row.setAttribute('aria-selected', String(k === index));
  }
  ui.leading.replaceChildren(...program.leading_bytes.map((line) => {
    const item = document.createElement('div');
    item.textContent = line;
    return item;
  }));
  const lines = state.listings[index];
  const header = document.createElement('div');
  header.className = 'listing-header';
  header.textContent = lines[0];
  header.setAttribute('aria-hidden', 'true');
  const items = lines.slice(1).map((line, k) => {
    const item = document.createElement('div');
    item.className = 'line';
    item.id = `byte-${k}`;
    item.setAttribute('role', 'option');
    item.setAttribute('aria-selected', 'false');
    item.textContent = line;
    const byte = program.bytes[k];
    if (byte.status !== 'ok') {
      item.classList.add('bad');
      item.title = byte.status;
    }
    item.addEventListener('click', () => selectByte(k, true));
    return item;
  });
  ui.listing.replaceChildren(header, ...items);
  ui.listing.scrollTop = 0;
  ui.text.value = program.text ?? '';
  ui.encodeError.textContent = '';
  for (const button of [ui.downloadListing, ui.downloadText, ui.play]) button.disabled = false;
  // The decoded program's codes in ASCII, whatever is typed into the text area afterwards.
  ui.downloadAscii.disabled = state.asciiTexts[index] == null;
  view.setProgram(program.bytes);
}

function selectByte(index, fromListing) {
  const program = state.scan && state.scan.programs[state.program];
  if (!program || index < 0 || index >= program.bytes.length) return;
  const previous = document.getElementById(`byte-${state.selected}`);
  if (previous) {
    previous.classList.remove('selected');
    previous.setAttribute('aria-selected', 'false');
  }
  state.selected = index;
  const item = document.getElementById(`byte-${index}`);
  item.classList.add('selected');
  item.setAttribute('aria-selected', 'true');
  ui.listing.setAttribute('aria-activedescendant', item.id);
  item.scrollIntoView({ block: 'nearest' });
  const byte = program.bytes[index];
  ui.timeLabel.textContent = text('time', { seconds: byte.seconds.toFixed(3) });
  if (fromListing) view.select(index);
  else { view.selected = index; view.draw(); }
}

// ---- Waveform ------------------------------------------------------------------------------

async function requestFrames(first, count) {
  try {
    const reply = await request({ type: 'frames', first, count });
    return reply.channels;
  } catch {
    return [];
  }
}

const view = new WaveformView($('waveform'), requestFrames, (index) => selectByte(index, false),
  (start, frames) => updateScroll(start, frames));

function updateScroll(start, frames) {
  const total = view.frames;
  ui.scroll.max = String(Math.max(0, total - frames));
  ui.scroll.value = String(Math.round(start));
  ui.scroll.disabled = total === 0;
  ui.zoomIn.disabled = total === 0;
  ui.zoomOut.disabled = total === 0;
}

// ---- Playback ------------------------------------------------------------------------------

const PLAY_SECONDS = 60;

async function play() {
  if (state.player) {
    stopPlaying();
    return;
  }
  const program = state.scan && state.scan.programs[state.program];
  if (!program) return;
  const byte = program.bytes[Math.max(0, state.selected)];
  const rate = state.scan.format.rate;
  const first = byte.first_sample;
  const count = Math.min(rate * PLAY_SECONDS, state.scan.format.frames - first);
  const channels = await requestFrames(first, count);
  if (!channels.length || !channels[0].length) return;
  const context = new AudioContext({ sampleRate: rate });
  const buffer = context.createBuffer(channels.length, channels[0].length, rate);
  channels.forEach((samples, c) => buffer.copyToChannel(samples, c));
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  source.onended = () => stopPlaying();
  source.start();
  state.player = { context, source };
  ui.play.textContent = text('stop');
  ui.play.classList.add('playing');
}

function stopPlaying() {
  if (!state.player) return;
  const { context, source } = state.player;
  state.player = null;
  source.onended = null;
  try { source.stop(); } catch { /* already ended */ }
  context.close();
  ui.play.textContent = text('play');
  ui.play.classList.remove('playing');
}

// ---- Downloads and encoding ----------------------------------------------------------------

function baseName() {
  return state.name.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '') || 'recording';
}

function download(content, fileName, type) {
  const url = URL.createObjectURL(new Blob([content], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function programSuffix() {
  return state.scan && state.scan.programs.length > 1 ? `-${state.program + 1}` : '';
}

function downloadListing() {
  const program = state.scan.programs[state.program];
  const lines = [...program.leading_bytes, '', ...state.listings[state.program]];
  download(`${lines.join('\n')}\n`, `${baseName()}${programSuffix()}-listing.txt`, 'text/plain');
}

function encodeOptions() {
  return {
    rate: Number($('encode-rate').value),
    bits: $('encode-bits').value,
    parity: $('encode-parity').value,
    leadIn: Number($('encode-lead-in').value) || 2,
    level: Number($('encode-level').value) || 100,
    nominal: $('encode-nominal').checked,
    name: $('encode-name').value,
  };
}

async function saveRecording() {
  ui.encodeError.textContent = '';
  await state.ready;
  const result = await request({ type: 'encode', text: ui.text.value, options: encodeOptions() });
  if (result.error) {
    if (result.line) {
      ui.encodeError.textContent = text('encodeError', { line: result.line, column: result.column,
        message: result.error.replace(/^line \d+, column \d+: /, '') });
      placeCursor(result.line, result.column);
    } else {
      ui.encodeError.textContent = result.error;
    }
    return;
  }
  const name = state.name ? `${baseName()}${programSuffix()}` : 'program';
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

// ---- Wiring --------------------------------------------------------------------------------

function fileNameOf(url) {
  const path = new URL(url, location.href).pathname;
  return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1)) || url;
}

async function openFromUrl(url) {
  const name = fileNameOf(url);
  try {
    const response = await fetch(new URL(url, location.href));
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    await openRecording(await response.blob(), name);
  } catch (error) {
    setStatus(text('fetchFailed', { name, detail: error.message }), 'error');
  }
}

function listingKeys(event) {
  const program = state.scan && state.scan.programs[state.program];
  if (!program) return;
  const last = program.bytes.length - 1;
  const moves = {
    ArrowDown: state.selected + 1,
    ArrowUp: state.selected - 1,
    PageDown: state.selected + 16,
    PageUp: state.selected - 16,
    Home: 0,
    End: last,
  };
  if (event.key in moves) {
    event.preventDefault();
    selectByte(Math.max(0, Math.min(last, moves[event.key])), true);
  }
}

function wire() {
  applyTexts();
  ui.open.addEventListener('click', () => ui.fileInput.click());
  ui.fileInput.addEventListener('change', () => {
    const file = ui.fileInput.files[0];
    if (file) openRecording(file, file.name);
    ui.fileInput.value = '';
  });
  ui.cancel.addEventListener('click', () => cancelScan());
  for (const target of [document.documentElement]) {
    target.addEventListener('dragover', (event) => {
      event.preventDefault();
      ui.dropZone.classList.add('dragging');
    });
    target.addEventListener('dragleave', (event) => {
      if (!event.relatedTarget) ui.dropZone.classList.remove('dragging');
    });
    target.addEventListener('drop', (event) => {
      event.preventDefault();
      ui.dropZone.classList.remove('dragging');
      const file = event.dataTransfer.files[0];
      if (file) openRecording(file, file.name);
    });
  }
  ui.listing.addEventListener('keydown', listingKeys);
  ui.play.addEventListener('click', play);
  ui.zoomIn.addEventListener('click', () => view.zoom(0.5));
  ui.zoomOut.addEventListener('click', () => view.zoom(2));
  ui.scroll.addEventListener('input', () => view.scrollTo(Number(ui.scroll.value)));
  ui.downloadText.addEventListener('click', () =>
    download(ui.text.value, `${baseName()}${programSuffix()}.txt`, 'text/plain'));
  ui.downloadAscii.addEventListener('click', () =>
    download(state.asciiTexts[state.program], `${baseName()}${programSuffix()}-ascii.txt`,
      'text/plain'));
  ui.downloadListing.addEventListener('click', downloadListing);
  ui.downloadJson.addEventListener('click', () =>
    download(state.line, `${baseName()}.json`, 'application/json'));
  ui.save.addEventListener('click', saveRecording);
  document.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'o') {
      event.preventDefault();
      ui.fileInput.click();
    } else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
      event.preventDefault();
      saveRecording();
    } else if (event.key === 'Escape' && state.scanning) {
      cancelScan();
    }
  });
  setStatus(text('loading'));
  startWorker().then(() => {
    if (!state.scanning && !state.scan) setStatus(text('ready'));
  }, (error) => setStatus(text('moduleFailed', { detail: error.message }), 'error'));
  const recording = new URLSearchParams(location.search).get('recording');
  if (recording) openFromUrl(recording);
  clearResults();
}

wire();
