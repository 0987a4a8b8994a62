// Recording from the sound input (Record): the input the user picks, opened without echo
// cancellation, noise suppression or automatic gain (they would bend the tones), captured by the
// capture worklet and sent block by block to the scan worker, which scans the take as it comes
// and writes it to the browser's private file storage (protocol.js, record). Each program is
// listed the moment its end has been read; the level meter says what to change, in the module's
// judgement. Stop, or the input going away, ends the take: it is then the open recording
// (waveform, play, downloads, Save take as WAV or as FLAC, Scan again). The take's frames when a
// program was listed stand in its row (data-take-frames), so that what was listed while the tape
// ran can be told apart from what came at the end.
import { capture, requests, RequestError } from './protocol.js';
import { cancelScan, holdOpening, isScanning, mayDropResults, scanAgain, takeIsOpen } from './opening.js';
import { clearResults, showScan, showScanFailure } from './scan_view.js';
import { scanner, onTakeNotice } from './scanner.js';
import { appendProgram } from './program_list.js';
import { takeAsFlac } from './flac_saver.js';
import { baseName, download, shown } from './shown.js';
import { setStatus, showsError } from './status.js';
import { formatNumber, text } from './texts.js';
import { stopPlaying } from './waveform_panel.js';

const $ = (id) => document.getElementById(id);
const ui = {
  record: $('record'),
  panel: $('record-panel'),
  device: $('input-device'),
  stop: $('record-stop'),
  again: $('scan-again'),
  save: $('save-take'),
  saveFlac: $('save-take-flac'),
  bar: $('level-bar'),
  fill: $('level-fill'),
  advice: $('level-advice'),
  time: $('take-time'),
  reading: $('take-reading'),
  channel: $('channel'),
  programs: $('programs'),
};

// The level bar's scale: -60 dB .. 0 dB of full scale, as the window's meter.
const BAR_DECIBELS = 60;
const ADVICE_TEXTS = { noSignal: 'levelNoSignal', clipping: 'levelClipping',
  tooQuiet: 'levelTooQuiet', leadIn: 'levelLeadIn', good: 'levelGood' };

// The take under way: {id, stream, context, node, rate, name, programs, ending, note}; null when
// none is.
let take = null;
// The last take, for Save take and Save as FLAC: {file, frames, rate} (the record request's).
let lastTake = null;
let savingFlac = false;

function barShare(peak) {
  if (peak <= 0) return 0;
  return Math.max(0, Math.min(1, 1 + (20 * Math.log10(peak)) / BAR_DECIBELS));
}

function showLevel(reading, frames) {
  const share = barShare(reading.peak);
  ui.fill.style.width = `${(share * 100).toFixed(1)}%`;
  ui.bar.setAttribute('aria-valuenow', share.toFixed(2));
  const kind = reading.clipping || reading.advice === 'clipping' ? 'clipping'
    : reading.trouble ? 'trouble' : '';
  ui.bar.className = `level-bar ${kind}`;
  ui.advice.className = `level-advice ${kind}`;
  ui.advice.dataset.advice = reading.advice;
  ui.advice.textContent = text(ADVICE_TEXTS[reading.advice], { hz: Math.round(reading.leadInHz),
    speed: formatNumber(reading.speed, 3) });
  showTime(frames);
}

function showTime(frames) {
  ui.panel.dataset.takeFrames = String(frames);
  if (take) ui.panel.dataset.takeRate = String(take.rate);
  if (take) ui.time.textContent = text('takeTime', { seconds: formatNumber(frames / take.rate, 1) });
}

function listFound(program, frames) {
  const found = JSON.parse(program.json);
  take.programs.push(found);
  const row = appendProgram(found, take.programs.length - 1);
  row.dataset.takeFrames = String(frames);
  row.dataset.endSeconds = String(found.end_seconds);
  row.dataset.listedAt = String(performance.timeOrigin + performance.now());
  setStatus(text('recording', { count: formatNumber(take.programs.length) }));
}

// The program being read, its bytes so far and its last codes in hex; hidden between programs.
function showReading(soFar) {
  ui.reading.hidden = !soFar;
  if (!soFar) return;
  const hex = soFar.lastCodes.map((code) => code.toString(16).toUpperCase().padStart(2, '0'));
  ui.reading.textContent = text('takeReading', {
    start: formatNumber(soFar.startSeconds, 1),
    bytes: formatNumber(soFar.bytes),
    failed: soFar.failed > 0 ? text('takeReadingFailed', { count: formatNumber(soFar.failed) }) : '',
    codes: hex.join(' '),
  });
}

onTakeNotice((notice) => {
  if (!take || notice.id !== take.id) return;
  if (notice.type === 'found') listFound(notice.program, notice.frames);
  else if (notice.type === 'reading') showReading(notice.soFar);
  else showLevel(notice.reading, notice.frames);
});

// What getUserMedia's failure means to the user.
function inputFailureText(error) {
  const name = error && error.name;
  if (name === 'NotAllowedError' || name === 'SecurityError') return text('recordDenied');
  if (name === 'NotFoundError' || name === 'OverconstrainedError') return text('recordNoDevice');
  return text('recordFailed', { detail: (error && error.message) || String(error) });
}

// The inputs the browser names once it has been allowed to use one; the choice is kept.
async function listInputs() {
  const chosen = ui.device.value;
  let inputs = [];
  try {
    inputs = (await navigator.mediaDevices.enumerateDevices())
      .filter((device) => device.kind === 'audioinput' && device.deviceId &&
        device.deviceId !== 'default');
  } catch {
    return;
  }
  const options = [new Option(text('defaultDevice'), '')];
  inputs.forEach((device, k) => options.push(new Option(device.label || `${text('inputDevice')} ${k + 1}`,
    device.deviceId)));
  ui.device.replaceChildren(...options);
  ui.device.value = options.some((option) => option.value === chosen) ? chosen : '';
}

function takeName() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `take-${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}-` +
    `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.wav`;
}

function setRecordingControls(recording) {
  holdOpening(recording);
  ui.record.classList.toggle('recording', recording);
  ui.record.disabled = recording;
  ui.stop.disabled = !recording;
  ui.device.disabled = recording;
  ui.channel.disabled = recording;
  ui.again.disabled = recording || !lastTake;
  ui.save.disabled = recording || !lastTake;
  ui.saveFlac.disabled = recording || !lastTake || savingFlac;
}

async function startTake() {
  if (take || !mayDropResults()) return;
  if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
    setStatus(text('recordFailed', { detail: 'getUserMedia' }), 'error');
    return;
  }
  ui.panel.hidden = false;
  setStatus(text('recordAsking'));
  let stream;
  try {
    await scanner().ready;
    const device = ui.device.value;
    stream = await navigator.mediaDevices.getUserMedia({ audio: {
      ...(device ? { deviceId: { exact: device } } : {}),
      echoCancellation: false, noiseSuppression: false, autoGainControl: false } });
  } catch (error) {
    setStatus(inputFailureText(error), 'error');
    return;
  }
  // At the input's own rate, where it tells one, so that its samples are taken as they come.
  const [track] = stream.getAudioTracks();
  const settings = track.getSettings();
  let context;
  try {
    context = settings.sampleRate ? new AudioContext({ sampleRate: settings.sampleRate })
      : new AudioContext();
    await context.audioWorklet.addModule(new URL('./capture_worklet.js', import.meta.url));
    // Made after the permission was asked for, it may start suspended; Record was a click.
    if (context.state === 'suspended') await context.resume();
  } catch (error) {
    stream.getTracks().forEach((each) => each.stop());
    if (context) context.close();
    setStatus(text('recordFailed', { detail: (error && error.message) || String(error) }), 'error');
    return;
  }
  listInputs();
  if (isScanning()) cancelScan(false);
  stopPlaying();
  clearResults();
  const name = takeName();
  shown.name = name;
  const width = Math.min(2, settings.channelCount || 1);
  const pick = ui.channel.value === 'left' || ui.channel.value === 'right' ? ui.channel.value : 'mix';
  const source = context.createMediaStreamSource(stream);
  const node = new AudioWorkletNode(context, 'taperix-capture', { numberOfInputs: 1,
    numberOfOutputs: 1, outputChannelCount: [1], channelCount: width,
    channelCountMode: 'explicit', processorOptions: { pick } });
  source.connect(node);
  // The node gives silence; joined to the output so that the browser keeps pulling it.
  node.connect(context.destination);
  const link = new MessageChannel();
  node.port.postMessage(capture.connect(link.port1), [link.port1]);
  take = { id: 0, stream, context, node, rate: context.sampleRate, name, programs: [],
    ending: false, note: '' };
  track.addEventListener('ended', () => endTake(text('deviceEnded')));
  setRecordingControls(true);
  showTime(0);
  setStatus(text('recording', { count: formatNumber(0) }));
  const current = take;
  try {
    const answer = await scanner().request(requests.record(link.port2, context.sampleRate, name),
      [link.port2], (id) => { current.id = id; });
    finishTake(current, answer);
  } catch (thrown) {
    closeTake(current);
    if (!(thrown instanceof RequestError)) throw thrown;
    showScanFailure(thrown.error);
  }
}

// Ends the take: the worklet sends what it holds and the end; the input is let go. note: why,
// when it was not Stop.
function endTake(note = '') {
  if (!take || take.ending) return;
  take.ending = true;
  take.note = note;
  take.node.port.postMessage(capture.finish());
  take.stream.getTracks().forEach((track) => track.stop());
  ui.stop.disabled = true;
}

// The meter at rest once the take has ended: its last advice no longer holds.
function clearLevel() {
  ui.fill.style.width = '0%';
  ui.bar.setAttribute('aria-valuenow', '0');
  ui.bar.className = 'level-bar';
  ui.advice.className = 'level-advice';
  ui.advice.textContent = '';
  delete ui.advice.dataset.advice;
}

function closeTake(ended) {
  showReading(null);
  clearLevel();
  ended.stream.getTracks().forEach((track) => track.stop());
  ended.context.close().catch(() => {});
  if (take === ended) take = null;
  setRecordingControls(false);
}

function finishTake(ended, { scan, take: stored }) {
  closeTake(ended);
  lastTake = stored;
  takeIsOpen(stored.file, ended.name);
  setRecordingControls(false);
  const note = stored.stored === 'memory' ? text('takeInMemory') : '';
  showScan(scan, note);
  if (ended.note) {
    setStatus(`${ended.note} ${$('status').textContent}`, showsError() ? 'error' : 'warning');
  }
}

// The last take as FLAC, encoded in a worker, its progress in the status line; the status line
// shows what it showed before once the file is saved, unless something else has been shown
// meanwhile.
async function saveTakeAsFlac() {
  if (!lastTake || savingFlac) return;
  const stored = lastTake;
  const name = `${baseName()}.flac`;
  const status = $('status');
  const before = [status.textContent, status.className.replace(/^status\s*/, '')];
  let shownProgress = null;
  const showShare = (share) => {
    shownProgress = text('savingFlac', { percent: formatNumber(Math.floor(share * 100)) });
    setStatus(shownProgress);
  };
  savingFlac = true;
  ui.saveFlac.disabled = true;
  showShare(0);
  try {
    download(await takeAsFlac(stored, showShare), name, 'audio/flac');
    if (status.textContent === shownProgress) setStatus(...before);
  } catch (thrown) {
    if (!(thrown instanceof RequestError)) throw thrown;
    setStatus(text('flacFailed', { detail: thrown.error.message }), 'error');
  } finally {
    savingFlac = false;
    ui.saveFlac.disabled = Boolean(take) || !lastTake;
  }
}

export function wireRecorder() {
  // The inputs the browser already names (it was allowed before); else after the first Record.
  if (navigator.mediaDevices) listInputs();
  ui.record.addEventListener('click', startTake);
  ui.stop.addEventListener('click', () => endTake());
  ui.again.addEventListener('click', () => scanAgain());
  ui.save.addEventListener('click', () => {
    if (lastTake) download(lastTake.file, `${baseName()}.wav`, 'audio/wav');
  });
  ui.saveFlac.title = text('saveTakeFlac');
  ui.saveFlac.addEventListener('click', saveTakeAsFlac);
}
