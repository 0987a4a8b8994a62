// The page: wires its parts together and starts the scan worker. Every decision about the tape
// format is the module's (in the worker, scanner.js); the page only shows what it returns.
//   opening.js        opening recordings and having them scanned
//   scan_view.js      the scan's results and the status line
//   program_list.js   the program list
//   listing.js        the chosen program's listing
//   waveform_panel.js the waveform (waveform.js) and playback
//   text_panel.js     the program text and encoding it
//   recorder.js       recording from the sound input, scanned as it comes (capture_worklet.js)
//   loader.js         playing a program into the calculator
//   texts.js          the page's texts in its languages
//   offline.js        the service worker that keeps the page offline, and new versions
//   protocol.js       every message between the page and its workers
//   not_served.js     (a plain script) what to do when the page is opened from disk
import { startOffline } from './offline.js';
import { cancelScan, chooseFile, isScanning, openFromUrl, wireOpening } from './opening.js';
import { clearResults } from './scan_view.js';
import { onScannerCrash, startScanner } from './scanner.js';
import { shown } from './shown.js';
import { setStatus, showsError } from './status.js';
import { saveRecording, setEncoderConstants, wireText } from './text_panel.js';
import { applyTexts, setFigures, text } from './texts.js';
import { view, wireWaveform } from './waveform_panel.js';
import { wireListing, wireListingDownloads } from './listing.js';
import { wireProgramList } from './program_list.js';
import { wireRecorder } from './recorder.js';
import { wireLoader } from './loader.js';

function wireKeys() {
  document.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'o') {
      event.preventDefault();
      chooseFile();
    } else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
      event.preventDefault();
      saveRecording();
    } else if (event.key === 'Escape' && isScanning()) {
      cancelScan();
    }
  });
}

function start() {
  applyTexts();
  wireOpening();
  wireProgramList();
  wireListing();
  wireListingDownloads();
  wireWaveform();
  wireText();
  wireRecorder();
  wireLoader();
  wireKeys();
  // Opened from disk, no worker of the page's folder runs: not_served.js has said so.
  if (location.protocol === 'file:') return;
  onScannerCrash((detail) => setStatus(text('moduleFailed', { detail }), 'error'));
  setStatus(text('loading'));
  let started;
  try {
    started = startScanner();
  } catch (error) {
    setStatus(text('moduleFailed', { detail: error.message }), 'error');
    return;
  }
  started.then((constants) => {
    view.bitsPerFrame = constants.bitsPerFrame;
    setEncoderConstants(constants);
    // The help names the machines' tones as the module knows them (the crystal's divisions).
    setFigures({ high: Math.trunc(constants.machineHighHz), low: Math.trunc(constants.machineLowHz),
      minLevel: constants.minLevel, maxLevel: constants.maxLevel, defaultLevel: constants.defaultLevel });
    applyTexts(document.getElementById('help'));
    // An error already shown (a recording that could not be loaded) stays until the next action.
    if (!isScanning() && !shown.scan && !showsError()) setStatus(text('ready'));
  }, (error) => setStatus(text('moduleFailed', { detail: error.message }), 'error'));
  const recording = new URLSearchParams(location.search).get('recording');
  if (recording) openFromUrl(recording);
  clearResults();
  startOffline();
}

start();
