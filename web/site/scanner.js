// The page's scan worker (worker.js), one at a time: started with the page, stopped and started
// afresh when a scan is cancelled. Its constants are the module's (protocol.js, ready).
import { WorkerLink } from './protocol.js';

let link = null;
const progressHandlers = [];
const crashHandlers = [];
const takeHandlers = [];

// Starts a fresh worker; resolves as its ready does.
export function startScanner() {
  link = new WorkerLink(new URL('./worker.js', import.meta.url), {
    onProgress: (id, share) => progressHandlers.forEach((handler) => handler(id, share)),
    onCrash: (message) => crashHandlers.forEach((handler) => handler(message)),
    onTake: (notice) => takeHandlers.forEach((handler) => handler(notice)),
  });
  return link.ready;
}

// Stops the worker where it stands (requests still open are rejected) and starts a fresh one.
export function restartScanner() {
  link.stop();
  return startScanner();
}

export function scanner() {
  return link;
}

export function onScanProgress(handler) {
  progressHandlers.push(handler);
}

export function onScannerCrash(handler) {
  crashHandlers.push(handler);
}

// handler(notice) for a take's found and level notices (protocol.js).
export function onTakeNotice(handler) {
  takeHandlers.push(handler);
}
