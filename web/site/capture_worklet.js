// The capture worklet (an AudioWorklet module): takes the sound input as the audio thread hands
// it over and sends it on, mono, in blocks of BLOCK_FRAMES, straight to the scan worker through
// the port the page connected it with (protocol.js, capture). The channel the page chose is
// taken as it is; `mix`, and `auto` (a take cannot be listened to before it is recorded), take
// the mean of the channels. Once the page says finish, the last partial block and the end go.
import { capture } from './protocol.js';

// About a twentieth of a second at the common rates: small enough for the list to follow the
// tape, large enough that the worker is not woken for every render quantum.
const BLOCK_FRAMES = 2048;

class CaptureProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.pick = options.processorOptions.pick;  // 'left', 'right' or 'mix'
    this.out = null;
    this.block = new Float32Array(BLOCK_FRAMES);
    this.filled = 0;
    this.done = false;
    this.port.onmessage = ({ data }) => {
      if (data.type === 'connect') {
        this.out = data.port;
      } else if (data.type === 'finish' && !this.done) {
        this.send(this.block.slice(0, this.filled));
        this.out.postMessage(capture.end());
        this.done = true;
      }
    };
  }

  send(samples) {
    if (samples.length > 0) this.out.postMessage(capture.block(samples), [samples.buffer]);
  }

  process(inputs) {
    if (this.done) return false;
    const channels = inputs[0];
    if (!this.out || !channels || channels.length === 0) return true;
    const length = channels[0].length;
    const right = Math.min(1, channels.length - 1);
    for (let k = 0; k < length; ++k) {
      let sample;
      if (this.pick === 'left') sample = channels[0][k];
      else if (this.pick === 'right') sample = channels[right][k];
      else {
        sample = 0;
        for (const channel of channels) sample += channel[k];
        sample /= channels.length;
      }
      this.block[this.filled++] = sample;
      if (this.filled === BLOCK_FRAMES) {
        this.send(this.block);
        this.block = new Float32Array(BLOCK_FRAMES);
        this.filled = 0;
      }
    }
    return true;
  }
}

registerProcessor('taperix-capture', CaptureProcessor);
