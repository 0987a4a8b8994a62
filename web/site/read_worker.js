// Reads a File for the scan's worker, beside the scan: taking in what the browser reads is work on
// the thread that asked for it, and done here it runs while the scan works on the buffer before.
// Messages in: {file, start} to read the file from start on (once), then {buffer} for each buffer
// to fill (transferred); out: {start, buffer, length} for each filled buffer (transferred back), or
// {error}. The reading ends at the end of the file or when the worker is stopped.
'use strict';

importScripts('scan_reader.js');

let reading = null;

onmessage = ({ data }) => {
  if (data.file) {
    reading = readHere(data.file, data.start, (filled) => {
      if (filled.error !== undefined) {
        postMessage({ error: String(filled.error && filled.error.message || filled.error) });
      } else {
        postMessage(filled, [filled.buffer]);
      }
    });
  } else if (data.buffer && reading) {
    reading.give(data.buffer);
  }
};
