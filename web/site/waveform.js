// The waveform view: a canvas showing a stretch of the decoded channel, with each byte of the
// chosen program as a band (not-ok bytes red), the selected byte marked with its bit boundaries,
// zoom and scroll. The samples come from the worker, a stretch at a time, so that a long
// recording is never held whole. The canvas has a pixel for each of the screen's, across and
// down, so that it is sharp at any pixel ratio. The wheel scrolls the page, as it does
// elsewhere; with Ctrl it zooms, and a sideways wheel moves along the recording.
import { formatNumber } from './texts.js';

// A view never asks for more frames than this at once.
const MAX_VIEW_FRAMES = 1 << 22;

export class WaveformView {
  // requestFrames(first, count) resolves to one Float32Array a channel; onPick(index) is called
  // with the byte under a click.
  constructor(canvas, requestFrames, onPick, onMove) {
    this.canvas = canvas;
    this.requestFrames = requestFrames;
    this.onPick = onPick;
    this.onMove = onMove;
    this.frames = 0;
    this.rate = 1;
    this.channel = 0;  // index, or -1 for the mix
    this.start = 0;
    this.framesPerPixel = 64;
    this.bytes = [];
    this.selected = -1;
    this.columns = null;  // min/max a pixel column for the current view
    this.sequence = 0;
    this.bitsPerFrame = 0;  // the module's; the selected byte's bit marks wait for it
    canvas.addEventListener('click', (event) => this.click(event));
    canvas.addEventListener('wheel', (event) => this.wheel(event), { passive: false });
    canvas.addEventListener('keydown', (event) => this.key(event));
    new ResizeObserver(() => this.refresh()).observe(canvas);
    this.watchRatio();
  }

  // A window moved to a screen of another pixel ratio (or zoomed) is drawn afresh for it.
  watchRatio() {
    matchMedia(`(resolution: ${this.ratio()}dppx)`).addEventListener('change', () => {
      this.refresh();
      this.watchRatio();
    }, { once: true });
  }

  ratio() {
    return window.devicePixelRatio || 1;
  }

  width() {
    return Math.max(1, Math.round(this.canvas.clientWidth * this.ratio()));
  }

  height() {
    return Math.max(1, Math.round(this.canvas.clientHeight * this.ratio()));
  }

  maxFramesPerPixel() {
    return Math.max(1, Math.floor(MAX_VIEW_FRAMES / this.width()));
  }

  setRecording(frames, rate, channel) {
    this.frames = frames;
    this.rate = rate;
    this.channel = channel;
    this.bytes = [];
    this.selected = -1;
    this.start = 0;
    this.framesPerPixel = Math.min(this.maxFramesPerPixel(),
      Math.max(1, Math.ceil(frames / this.width())));
    this.refresh();
  }

  clear() {
    this.frames = 0;
    this.bytes = [];
    this.columns = null;
    this.draw();
  }

  // bytes: the program's bytes from the JSON line. Shows the whole program.
  setProgram(bytes) {
    this.bytes = bytes;
    this.selected = -1;
    if (bytes.length) {
      const first = bytes[0].first_sample;
      const last = bytes[bytes.length - 1].last_sample;
      const span = Math.max(1, last - first);
      this.framesPerPixel = Math.min(this.maxFramesPerPixel(),
        Math.max(0.05, (span * 1.1) / this.width()));
      this.start = Math.max(0, first - span * 0.05);
    }
    this.refresh();
  }

  // Selects byte index and scrolls it into the middle, a byte about a tenth of the view wide.
  select(index) {
    this.selected = index;
    const byte = this.bytes[index];
    if (byte) {
      const length = byte.last_sample - byte.first_sample + 1;
      this.framesPerPixel = Math.min(this.framesPerPixel, Math.max(0.05, (length * 10) / this.width()));
      this.start = Math.max(0, byte.first_sample + length / 2 - (this.width() * this.framesPerPixel) / 2);
    }
    this.refresh();
  }

  zoom(factor) {
    const middle = this.start + (this.width() * this.framesPerPixel) / 2;
    this.framesPerPixel = Math.min(this.maxFramesPerPixel(),
      Math.max(0.05, this.framesPerPixel * factor));
    this.start = Math.max(0, middle - (this.width() * this.framesPerPixel) / 2);
    this.refresh();
  }

  scrollTo(frame) {
    this.start = Math.max(0, Math.min(frame, Math.max(0, this.frames - 1)));
    this.refresh();
  }

  viewFrames() {
    return Math.ceil(this.width() * this.framesPerPixel);
  }

  async refresh() {
    const sequence = ++this.sequence;
    this.canvas.width = this.width();
    this.canvas.height = this.height();
    if (this.onMove) this.onMove(this.start, this.viewFrames());
    if (this.frames === 0) {
      this.columns = null;
      this.draw();
      return;
    }
    const first = Math.floor(this.start);
    const count = Math.min(this.viewFrames() + 2, Math.max(0, this.frames - first));
    const channels = count > 0 ? await this.requestFrames(first, count) : [];
    if (sequence !== this.sequence) return;  // a newer view has been asked for
    this.columns = this.summarise(channels, first);
    this.draw();
  }

  // Min and max of the shown channel for each pixel column.
  summarise(channels, first) {
    const width = this.canvas.width;
    const low = new Float32Array(width).fill(Infinity);
    const high = new Float32Array(width).fill(-Infinity);
    if (!channels.length) return { low, high };
    const length = channels[0].length;
    const value = this.channel < 0 || this.channel >= channels.length
      ? (k) => { let sum = 0; for (const c of channels) sum += c[k]; return sum / channels.length; }
      : (k) => channels[this.channel][k];
    const offset = this.start - first;
    if (this.framesPerPixel >= 1) {
      for (let k = 0; k < length; ++k) {
        const x = Math.floor((k - offset) / this.framesPerPixel);
        if (x < 0 || x >= width) continue;
        const v = value(k);
        if (v < low[x]) low[x] = v;
        if (v > high[x]) high[x] = v;
      }
    } else {
      // Zoomed in beyond one frame a pixel: each column takes the line between two frames.
      for (let x = 0; x < width; ++x) {
        const position = offset + x * this.framesPerPixel;
        const k = Math.floor(position);
        if (k < 0 || k + 1 >= length) continue;
        const a = value(k);
        const b = value(k + 1);
        const t = position - k;
        const v = a + (b - a) * t;
        low[x] = Math.min(v, a + (b - a) * Math.max(0, t - this.framesPerPixel));
        high[x] = Math.max(v, low[x]);
      }
    }
    return { low, high };
  }

  xOf(frame) {
    return (frame - this.start) / this.framesPerPixel;
  }

  draw() {
    const canvas = this.canvas;
    if (canvas.width !== this.width()) canvas.width = this.width();
    if (canvas.height !== this.height()) canvas.height = this.height();
    const context = canvas.getContext('2d');
    const width = canvas.width;
    const height = canvas.height;
    const style = getComputedStyle(canvas);
    const color = (name, fallback) => style.getPropertyValue(name).trim() || fallback;
    context.fillStyle = color('--wave-background', '#fff');
    context.fillRect(0, 0, width, height);
    // Sizes in the page's pixels, drawn in the screen's.
    const px = this.ratio();
    const top = Math.round(18 * px);
    const middle = top + (height - top) / 2;
    const scale = (height - top - 8 * px) / 2;

    // Byte bands.
    this.bytes.forEach((byte, index) => {
      const x0 = this.xOf(byte.first_sample);
      const x1 = this.xOf(byte.last_sample + 1);
      if (x1 < 0 || x0 > width) return;
      const bad = byte.status !== 'ok';
      if (byte.status === 'repaired') {
        context.fillStyle = color('--wave-repaired', 'rgba(217, 119, 6, 0.24)');
      } else if (bad) {
        context.fillStyle = color('--wave-bad', 'rgba(220, 38, 38, 0.18)');
      } else {
        context.fillStyle = index % 2
          ? color('--wave-band-odd', 'rgba(37, 99, 235, 0.07)')
          : color('--wave-band-even', 'rgba(37, 99, 235, 0.14)');
      }
      context.fillRect(x0, top, Math.max(1, x1 - x0), height - top);
    });
    const chosen = this.bytes[this.selected];
    if (chosen) {
      const x0 = this.xOf(chosen.first_sample);
      const x1 = this.xOf(chosen.last_sample + 1);
      context.fillStyle = color('--wave-selected', 'rgba(37, 99, 235, 0.30)');
      context.fillRect(x0, top, Math.max(1, x1 - x0), height - top);
      context.strokeStyle = color('--wave-tick', '#1d4ed8');
      context.lineWidth = Math.max(1, Math.round(px));
      context.beginPath();
      const bits = this.bitsPerFrame;
      const bit = (chosen.last_sample + 1 - chosen.first_sample) / bits;
      for (let k = 0; bits > 0 && k <= bits; ++k) {
        const x = Math.round(this.xOf(chosen.first_sample + k * bit)) + 0.5;
        context.moveTo(x, top);
        context.lineTo(x, top + (k % bits === 0 ? height : 10 * px));
        context.moveTo(x, height - 10 * px);
        context.lineTo(x, height);
      }
      context.stroke();
    }

    // Mid line and signal.
    context.strokeStyle = color('--wave-mid', '#94a3b8');
    context.lineWidth = Math.max(1, Math.round(px));
    context.beginPath();
    context.moveTo(0, Math.round(middle) + 0.5);
    context.lineTo(width, Math.round(middle) + 0.5);
    context.stroke();
    if (this.columns) {
      context.strokeStyle = color('--wave-line', '#0f172a');
      context.beginPath();
      const { low, high } = this.columns;
      for (let x = 0; x < width; ++x) {
        if (low[x] === Infinity) continue;
        context.moveTo(x + 0.5, middle - high[x] * scale);
        context.lineTo(x + 0.5, middle - low[x] * scale + 1);
      }
      context.stroke();
    }

    // Time ruler.
    context.fillStyle = color('--wave-ruler', '#f1f5f9');
    context.fillRect(0, 0, width, top);
    if (this.frames > 0) {
      const seconds = (width * this.framesPerPixel) / this.rate;
      // A label for about every 80 of the page's pixels, so that they never run into each other.
      const labels = Math.max(2, Math.min(10, Math.floor(width / px / 80)));
      const step = [0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 30, 60]
        .find((s) => seconds / s <= labels) || 120;
      const decimals = Math.max(0, -Math.floor(Math.log10(step)));
      context.fillStyle = color('--wave-ruler-text', '#475569');
      context.font = `${Math.round(11 * px)}px system-ui, sans-serif`;
      context.textBaseline = 'middle';
      const first = Math.ceil(this.start / this.rate / step) * step;
      for (let t = first; t <= (this.start / this.rate) + seconds; t += step) {
        const x = this.xOf(t * this.rate);
        context.fillRect(x, top - 5 * px, Math.max(1, Math.round(px)), 5 * px);
        context.fillText(`${formatNumber(t, decimals)} s`, x + 3 * px, top / 2);
      }
    }
  }

  byteAt(frame) {
    let low = 0;
    let high = this.bytes.length - 1;
    while (low <= high) {
      const mid = (low + high) >> 1;
      const byte = this.bytes[mid];
      if (frame < byte.first_sample) high = mid - 1;
      else if (frame > byte.last_sample) low = mid + 1;
      else return mid;
    }
    return -1;
  }

  click(event) {
    const rect = this.canvas.getBoundingClientRect();
    const x = ((event.clientX - rect.left) / rect.width) * this.canvas.width;
    const index = this.byteAt(this.start + x * this.framesPerPixel);
    if (index >= 0) this.onPick(index);
  }

  wheel(event) {
    if (!this.frames) return;
    if (event.ctrlKey || event.metaKey) {
      event.preventDefault();
      this.zoom(event.deltaY > 0 ? 1.25 : 0.8);
    } else if (Math.abs(event.deltaX) > Math.abs(event.deltaY)) {
      event.preventDefault();
      this.scrollTo(this.start + event.deltaX * this.ratio() * this.framesPerPixel);
    }
  }

  key(event) {
    const page = this.width() * this.framesPerPixel;
    const moves = {
      ArrowLeft: () => this.scrollTo(this.start - page / 8),
      ArrowRight: () => this.scrollTo(this.start + page / 8),
      '+': () => this.zoom(0.5),
      '-': () => this.zoom(2),
    };
    if (moves[event.key]) {
      event.preventDefault();
      moves[event.key]();
    }
  }
}
