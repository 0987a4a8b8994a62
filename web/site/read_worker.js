// Reads a File for the scan's worker, beside the scan: taking in what the browser reads is work on
// the thread that asked for it, and done here it runs while the scan works on the buffer before.
// A module worker; its messages are protocol.js's reading ones. The reading ends at the end of the
// file, at the first failure, or when the worker is stopped.
import { messageOf, reading } from './protocol.js';
import { readHere } from './scan_reader.js';

let filling = null;

onmessage = ({ data }) => {
  if (data.type === 'readFrom') {
    filling = readHere(data.file, data.start, (filled) => {
      if (filled.error !== undefined) {
        postMessage(reading.readFailed(messageOf(filled.error)));
      } else {
        postMessage(reading.filled(filled.start, filled.buffer, filled.length), [filled.buffer]);
      }
    });
  } else if (data.type === 'fill' && filling) {
    filling.give(data.buffer);
  }
};
