// Reads a recording for the scan's worker, beside the scan: taking in what the browser reads
// (and, for a compressed recording, decoding it) is work on the thread that asked for it, and
// done here it runs while the scan works on what came before. A module worker; its messages are
// protocol.js's reading ones. The reading ends at the end of the file, at the first failure, or
// when the worker is stopped.
import { messageOf, reading } from './protocol.js';
import { readHere } from './scan_reader.js';
import { decodeHere } from './stream_scan.js';

let filling = null;
let decoding = null;

onmessage = ({ data }) => {
  if (data.type === 'readFrom') {
    filling = readHere(data.origin, data.start, (filled) => {
      if (filled.error !== undefined) {
        postMessage(reading.readFailed(messageOf(filled.error)));
      } else {
        postMessage(reading.filled(filled.start, filled.buffer, filled.length), [filled.buffer]);
      }
    });
  } else if (data.type === 'fill' && filling) {
    filling.give(data.buffer);
  } else if (data.type === 'decodeFrom') {
    decoding = decodeHere(data.origin, data.codec, (message) => {
      if (message.error !== undefined) {
        postMessage(reading.readFailed(messageOf(message.error)));
      } else if (message.end) {
        postMessage(reading.decodeEnded(message.end.frames, message.end.errors));
      } else {
        // Each channel in a buffer of its own, handed over.
        const channels = message.channels.map((c) =>
          (c.byteOffset === 0 && c.byteLength === c.buffer.byteLength ? c : c.slice()));
        postMessage(reading.decoded(channels, message.rate, message.bytes),
          channels.map((c) => c.buffer));
      }
    });
  } else if (data.type === 'more' && decoding) {
    decoding.more(data.count);
  }
};
