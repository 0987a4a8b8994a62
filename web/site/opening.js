// Opening recordings (the chooser, a drop, ?recording=URL, the sample link, files an installed
// app is opened with) and having them scanned: a WAVE file
// in the scan worker; anything else the browser decodes here, at the rate the module chooses,
// and hands the channels to the worker. Cancel stops the worker where it stands (a scan runs to
// its end once started) and starts a fresh one.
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

export function isScanning() {
  return scanning !== null;
}

function progress(share) {
  showProgress(share);
  setStatus(text('scanning', { percent: Math.floor(share * 100) }));
}

onScanProgress((id, share) => {
  if (scanning && scanning.id === id) progress(share);
});

function finishScan() {
  scanning = null;
  showProgress(null);
}

async function openRecording(blob, name) {
  if (scanning) cancelScan(false);
  stopPlaying();
  clearResults();
  shown.name = name;
  const which = ++opened;
  scanning = { id: 0 };
  showProgress(0);
  setStatus(text('reading', { name }));
  const current = () => which === opened && scanning !== null;
  try {
    await scanner().ready;
    const link = scanner();
    const sent = (id) => { scanning.id = id; };
    const answer = await link.request(requests.open(blob, name, channel.value), [], sent);
    if (!current()) return;
    let result = answer;
    if (answer.decode) {
      setStatus(text('decoding', { name }));
      const decoded = await decodeInPage(blob, name, answer.decode);
      if (!current()) return;
      result = await link.request(requests.samples(decoded.channels, decoded.rate,
        answer.decode.format, name, channel.value), decoded.channels.map((c) => c.buffer), sent);
      if (!current()) return;
    }
    finishScan();
    showScan(result.scan);
  } catch (thrown) {
    if (!current()) return;
    finishScan();
    if (!(thrown instanceof RequestError)) throw thrown;
    if (thrown.error.kind === 'moduleFailed') {
      setStatus(text('moduleFailed', { detail: thrown.error.message }), 'error');
    } else {
      showScanFailure(thrown.error);
    }
  }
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

export async function openFromUrl(url) {
  const name = fileNameOf(url);
  try {
    const response = await fetch(new URL(url, location.href));
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    await openRecording(await response.blob(), name);
  } catch (error) {
    setStatus(text('fetchFailed', { name, detail: error.message }), 'error');
  }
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
