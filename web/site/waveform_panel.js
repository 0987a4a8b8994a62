// The waveform panel: the view of the recording (waveform.js) with its scroll bar and zoom
// buttons, and playback from the selected byte. Stretches of the recording come from the scan
// worker; one that cannot be read is told in the status line, and the results stay.
import { RequestError, requests } from './protocol.js';
import { scanner } from './scanner.js';
import { chosenProgram, shown } from './shown.js';
import { setStatus } from './status.js';
import { formatNumber, readFailureText, text } from './texts.js';
import { WaveformView } from './waveform.js';

const $ = (id) => document.getElementById(id);
const ui = {
  play: $('play-button'),
  zoomIn: $('zoom-in'),
  zoomOut: $('zoom-out'),
  scroll: $('scroll'),
};
const pickHandlers = [];

// Resolves to one Float32Array a channel; none when the stretch cannot be had.
export async function requestFrames(first, count) {
  try {
    const { channels } = await scanner().request(requests.frames(first, count));
    return channels;
  } catch (thrown) {
    // A cancelled scan's worker takes its open requests with it; anything else is told.
    if (thrown instanceof RequestError && thrown.error.kind !== 'cancelled') {
      setStatus(readFailureText(thrown.error), 'error');
    }
    return [];
  }
}

function updateScroll(start, frames) {
  const total = view.frames;
  ui.scroll.max = String(Math.max(0, total - frames));
  ui.scroll.value = String(Math.round(start));
  ui.scroll.setAttribute('aria-valuetext',
    text('time', { seconds: formatNumber(start / (view.rate || 1), 3) }));
  ui.scroll.disabled = total === 0;
  ui.zoomIn.disabled = total === 0;
  ui.zoomOut.disabled = total === 0;
}

export const view = new WaveformView($('waveform'), requestFrames,
  (index) => pickHandlers.forEach((handler) => handler(index)), updateScroll);

// handler(index) when a byte is clicked in the waveform.
export function onBytePicked(handler) {
  pickHandlers.push(handler);
}

export function clearWaveform() {
  view.clear();
  updateScroll(0, 0);
}

// ---- Playback ------------------------------------------------------------------------------

const PLAY_SECONDS = 60;
let player = null;  // {context, source} while playing

async function play() {
  if (player) {
    stopPlaying();
    return;
  }
  const program = chosenProgram();
  if (!program) return;
  const byte = program.bytes[Math.max(0, shown.selected)];
  const rate = shown.scan.format.rate;
  const first = byte.first_sample;
  const count = Math.min(rate * PLAY_SECONDS, shown.scan.format.frames - first);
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
  player = { context, source };
  ui.play.textContent = text('stop');
  ui.play.classList.add('playing');
}

export function stopPlaying() {
  if (!player) return;
  const { context, source } = player;
  player = null;
  source.onended = null;
  try { source.stop(); } catch { /* already ended */ }
  context.close();
  ui.play.textContent = text('play');
  ui.play.classList.remove('playing');
}

export function wireWaveform() {
  ui.play.addEventListener('click', play);
  ui.zoomIn.addEventListener('click', () => view.zoom(0.5));
  ui.zoomOut.addEventListener('click', () => view.zoom(2));
  ui.scroll.addEventListener('input', () => view.scrollTo(Number(ui.scroll.value)));
  ui.scroll.addEventListener('keydown', scrollKeys);
  // The canvas takes its colours from the style sheet when drawn: draw again when the system's
  // light or dark setting changes.
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => view.draw());
}

// The slider's keys move the view by a step one can see, as the waveform's own keys do: an
// eighth of the view for the arrows, the whole view for Page Up and Page Down. (A range's own
// step would be one sample.)
function scrollKeys(event) {
  const page = view.viewFrames();
  const moves = {
    ArrowRight: page / 8, ArrowUp: page / 8, ArrowLeft: -page / 8, ArrowDown: -page / 8,
    PageUp: page, PageDown: -page,
  };
  if (event.key in moves) {
    event.preventDefault();
    view.scrollTo(view.start + moves[event.key]);
  } else if (event.key === 'Home' || event.key === 'End') {
    event.preventDefault();
    view.scrollTo(event.key === 'Home' ? 0 : Math.max(0, view.frames - page));
  }
}
