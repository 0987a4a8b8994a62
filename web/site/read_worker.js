// Reads stretches of a File for the scan's worker. Taking in what the browser reads is work on
// the thread that asked for it; done here, it runs beside the scan instead of between its blocks.
// Messages in: {id, file, start, end}; out: {id, buffer} (transferred) or {id, error}.
'use strict';

onmessage = async ({ data: { id, file, start, end } }) => {
  try {
    const buffer = await file.slice(start, end).arrayBuffer();
    postMessage({ id, buffer }, [buffer]);
  } catch (error) {
    postMessage({ id, error: String(error && error.message || error) });
  }
};
