// Opening recordings (the chooser, a drop, ?recording=URL, the sample link, files an installed
// app is opened with) and having them scanned: WAVE, AIFF
// and the compressed formats the page's own decoders read (FLAC, MP3, Ogg Vorbis, Opus) in the
// scan worker, read as a stream (a URL too: the worker fetches it); anything else the browser
// decodes here whole, at the rate the module chooses, and hands the channels to the worker (the
// status says such a file was held whole; body[data-reading] tells which way a scan went).
// Cancel stops the worker where it stands (a scan runs to its end once started) and starts a
// fresh one. The recording stays at hand, so that choosing another channel scans it again;
// edited program text is not dropped for a new scan unasked.
import { RequestError, errorOf, messageOf, requests } from './protocol.js';
import { restartScanner, scanner, onScanProgress } from './scanner.js';
import { clearResults, showScan, showScanFailure } from './scan_view.js';
import { shown } from './shown.js';
import { setStatus, showProgress } from './status.js';
import { text } from './texts.js';
import { stopPlaying } from './waveform_panel.js';

const channel = document.getElementById('channel');
const fileInput = document.getElementById('file-input');
const dropZone = document.getElementById('drop-zone');

// The scan under way: {id} of the request whose progress is shown; null when none is.
let scanning = null;
let opened = 0;  // counts the recordings opened, so that a late answer for an earlier one is dropped
let current = null;  // the recording open: {blob, name, url, channel}, scanned again for another channel
let announcedTenth = -1;  // the tenth of the scan the status line last told
let held = false;  // a take is being recorded: nothing else is opened meanwhile

export function isScanning() {
  return scanning !== null;
}

// The bar follows every step; the status line, which is read out, only each tenth.
function progress(share) {
  showProgress(share);
  const tenth = Math.floor(share * 10);
  if (tenth === announcedTenth) return;
  announcedTenth = tenth;
  setStatus(text('scanning', { percent: tenth * 10 }));
}

onScanProgress((id, share) => {
  if (scanning && scanning.id === id) progress(share);
});

function finishScan() {
  scanning = null;
  showProgress(null);
}

// Whether the results may go: yes when no program text was edited, else as the user says.
export function mayDropResults() {
  return shown.edits.size === 0 || window.confirm(text('dropEdits'));
}

// blob: the File or Blob; or null, and url the recording's address. Resolves to false when the
// user kept the results (and their edits) instead.
async function openRecording(blob, name, url = null) {
  if (held || !mayDropResults()) return false;
  if (scanning) cancelScan(false);
  stopPlaying();
  clearResults();
  shown.name = name;
  current = { blob, name, url, channel: channel.value };
  const which = ++opened;
  scanning = { id: 0 };
  announcedTenth = -1;
  showProgress(0);
  setStatus(text('reading', { name }));
  const stillWanted = () => which === opened && scanning !== null;
  try {
    await scanner().ready;
    const link = scanner();
    const sent = (id) => { scanning.id = id; };
    const answer = await link.request(requests.open(blob, name, channel.value, url), [], sent);
    if (!stillWanted()) return true;
    let result = answer;
    document.body.dataset.reading = answer.decode ? 'whole' : 'streamed';
    if (answer.decode) {
      setStatus(text('decoding', { name }));
      const decoded = await decodeInPage(blob || await fetchWhole(url, name), name, answer.decode);
      if (!stillWanted()) return true;
      result = await link.request(requests.samples(decoded.channels, decoded.rate,
        answer.decode.format, name, channel.value), decoded.channels.map((c) => c.buffer), sent);
      if (!stillWanted()) return true;
    }
    finishScan();
    showScan(result.scan, answer.decode ? text('heldWhole') : '');
    return true;
  } catch (thrown) {
    if (!stillWanted()) return true;
    finishScan();
    if (!(thrown instanceof RequestError)) throw thrown;
    if (thrown.error.kind === 'moduleFailed') {
      setStatus(text('moduleFailed', { detail: thrown.error.message }), 'error');
    } else {
      showScanFailure(thrown.error);
    }
  }
  return true;
}

// Compressed recordings: the browser decodes them, at the rate the module chose (the file's own
// when its header told one, so that positions count the file's frames).
async function decodeInPage(blob, name, { rate }) {
  try {
    const context = new OfflineAudioContext(1, 1, rate);
    const buffer = await context.decodeAudioData(await blob.arrayBuffer());
    const channels = [];
    for (let c = 0; c < buffer.numberOfChannels; ++c) channels.push(buffer.getChannelData(c));
    return { channels, rate: buffer.sampleRate };
  } catch (error) {
    throw new RequestError(errorOf('notAudio', name, messageOf(error)));
  }
}

export function cancelScan(announce = true) {
  if (!scanning) return;
  finishScan();
  restartScanner().catch(() => {});
  if (announce) setStatus(text('cancelled'), 'warning');
}

function fileNameOf(url) {
  const path = new URL(url, location.href).pathname;
  return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1)) || url;
}

// A format only the browser's whole-file decoder opens, by URL: fetched whole.
async function fetchWhole(url, name) {
  try {
    const response = await fetch(new URL(url, location.href));
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return await response.blob();
  } catch (error) {
    throw new RequestError(errorOf('fetchFailed', name, messageOf(error)));
  }
}

// The worker reads the recording from its address as a stream, as it reads a chosen file.
// The page reads from its own site only; the browser's word for another would say little.
export function openFromUrl(url) {
  const address = new URL(url, location.href);
  if (address.origin !== location.origin) {
    showScanFailure(errorOf('fetchFailed', fileNameOf(url), text('otherSite')));
    return Promise.resolve(false);
  }
  return openRecording(null, fileNameOf(url), address.href);
}

// While a take is recorded (recorder.js), no recording is opened.
export function holdOpening(hold) {
  held = hold;
  document.getElementById('open-button').disabled = hold;
}

// A take just recorded (recorder.js) is the open recording from now on: another channel, or
// Scan again, scans it again in full.
export function takeIsOpen(file, name) {
  if (scanning) cancelScan(false);
  ++opened;
  current = { blob: file, name, url: null, channel: channel.value };
}

// The open recording scanned again from its start (the take's Scan again).
export function scanAgain() {
  return current ? openRecording(current.blob, current.name, current.url) : Promise.resolve(false);
}

// Another channel chosen: the open recording scanned again with it.
async function rescan() {
  if (!current) return;
  const before = current.channel;
  if (!(await openRecording(current.blob, current.name, current.url))) channel.value = before;
}

export function chooseFile() {
  fileInput.click();
}

// An installed app opened with files from the desktop (the manifest's file_handlers): the first
// is opened as if chosen.
function wireLaunchQueue() {
  if (!('launchQueue' in window)) return;
  window.launchQueue.setConsumer(async ({ files }) => {
    if (!files || !files.length) return;
    const file = await files[0].getFile();
    openRecording(file, file.name);
  });
}

export function wireOpening() {
  document.getElementById('open-button').addEventListener('click', chooseFile);
  document.getElementById('sample-link').addEventListener('click', (event) => {
    event.preventDefault();
    openFromUrl(event.currentTarget.getAttribute('href'));
  });
  wireLaunchQueue();
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    if (file) openRecording(file, file.name);
    fileInput.value = '';
  });
  document.getElementById('cancel-button').addEventListener('click', () => cancelScan());
  channel.addEventListener('change', rescan);
  // Leaving the page drops edited text too: the browser asks first.
  window.addEventListener('beforeunload', (event) => {
    if (shown.edits.size > 0) event.preventDefault();
  });
  const target = document.documentElement;
  target.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('dragging');
  });
  target.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) dropZone.classList.remove('dragging');
  });
  target.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file) openRecording(file, file.name);
  });
}
