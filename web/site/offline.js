// The page as an app that works offline: registers the service worker (sw.js), which keeps the
// page's files, and tells the user when a new version has been fetched. A new version waits
// until the user takes it (the notice's button) or until the page is next opened, when it takes
// over before anything is shown; either way the page reloads on it, so that it never runs on
// the files of two versions.
import { versions } from './protocol.js';

const notice = document.getElementById('update-notice');
const useButton = document.getElementById('update-use');
let taking = false;

function take(worker) {
  taking = true;
  worker.postMessage(versions.activate());
}

// Shows the notice; its button lets worker take over, or, when another page of the site already
// let a new version take over (worker null), reloads on it.
function offer(worker) {
  notice.hidden = false;
  useButton.onclick = () => (worker ? take(worker) : location.reload());
}

function whenInstalled(worker) {
  const check = () => {
    if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
  };
  worker.addEventListener('statechange', check);
  check();
}

export async function startOffline() {
  // Not from disk (file://) nor where the browser has no service workers: the page still works,
  // only not offline.
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const { serviceWorker } = navigator;
  const controlled = Boolean(serviceWorker.controller);
  serviceWorker.addEventListener('controllerchange', () => {
    if (taking) location.reload();
    else if (controlled) offer(null);
  });
  let registration;
  try {
    registration = await serviceWorker.register('sw.js', { updateViaCache: 'none' });
  } catch {
    return;  // e.g. storage refused: the page works online
  }
  if (registration.waiting && serviceWorker.controller) {
    // Fetched during an earlier visit: this load is the next one, and takes it.
    take(registration.waiting);
    return;
  }
  if (registration.installing) whenInstalled(registration.installing);
  registration.addEventListener('updatefound', () => whenInstalled(registration.installing));
}
