// Load into calculator: the program text, as edited, made into a recording with the encoder's
// fields (its level among them) and played through the sound output, chosen where the browser
// lets a page choose one (setSinkId); a short guide of what to do first, a progress bar, Stop.
import { encodeForPlaying } from './text_panel.js';
import { formatNumber, text } from './texts.js';

const $ = (id) => document.getElementById(id);
const ui = {
  open: $('load-calculator'),
  panel: $('load-panel'),
  outputLabel: $('output-label'),
  output: $('output-device'),
  play: $('load-play'),
  stop: $('load-stop'),
  progress: $('load-progress'),
  state: $('load-state'),
};

const choosesOutput = typeof HTMLMediaElement !== 'undefined' &&
  'setSinkId' in HTMLMediaElement.prototype;
let playing = null;  // {audio, url}

async function listOutputs() {
  if (!choosesOutput || !navigator.mediaDevices) return;
  let outputs = [];
  try {
    outputs = (await navigator.mediaDevices.enumerateDevices())
      .filter((device) => device.kind === 'audiooutput' && device.deviceId &&
        device.deviceId !== 'default');
  } catch {
    return;
  }
  const chosen = ui.output.value;
  const options = [new Option(text('defaultOutput'), '')];
  outputs.forEach((device, k) => options.push(new Option(device.label || `${text('outputDevice')} ${k + 1}`,
    device.deviceId)));
  ui.output.replaceChildren(...options);
  ui.output.value = options.some((option) => option.value === chosen) ? chosen : '';
  ui.outputLabel.hidden = false;
}

function showState(message, share) {
  ui.state.textContent = message;
  ui.progress.value = share;
}

function stopLoading(message = text('loadStopped')) {
  if (!playing) return;
  playing.audio.pause();
  URL.revokeObjectURL(playing.url);
  playing = null;
  ui.play.disabled = false;
  ui.stop.disabled = true;
  ui.state.textContent = message;
}

async function play() {
  if (playing) return;
  const wav = await encodeForPlaying();
  if (!wav) return;
  const url = URL.createObjectURL(new Blob([wav], { type: 'audio/wav' }));
  const audio = new Audio(url);
  playing = { audio, url };
  ui.play.disabled = true;
  ui.stop.disabled = false;
  audio.addEventListener('timeupdate', () => {
    // A pause fires one more, after Stop has said so.
    if (playing && playing.audio === audio && audio.duration > 0) {
      const share = audio.currentTime / audio.duration;
      showState(text('loadPlaying', { percent: formatNumber(Math.floor(share * 100)) }), share);
    }
  });
  audio.addEventListener('ended', () => {
    ui.progress.value = 1;
    stopLoading(text('loadDone'));
  });
  try {
    if (choosesOutput && ui.output.value) await audio.setSinkId(ui.output.value);
    showState(text('loadPlaying', { percent: formatNumber(0) }), 0);
    await audio.play();
  } catch (error) {
    stopLoading(text('recordFailed', { detail: (error && error.message) || String(error) }));
  }
}

export function wireLoader() {
  ui.open.addEventListener('click', () => {
    ui.panel.hidden = !ui.panel.hidden;
    if (!ui.panel.hidden) listOutputs();
  });
  ui.play.addEventListener('click', play);
  ui.stop.addEventListener('click', () => stopLoading());
}
