// The service worker: keeps every file of the page (its modules, the scan module, the tables,
// the icons, the sample) in a cache named after the site's version, so that the page opens and
// scans offline. A new version is fetched whole beside the old one and waits; the page lets it
// take over (offline.js), so that no page ever runs on the files of two versions.
//   install   caches this version's files, all or none, past the browser's HTTP cache
//   activate  drops the caches of other versions
//   fetch     answers the page's own files from this version's cache; anything else (a
//             recording opened by URL) goes to the network as if there were no service worker,
//             so that a long recording streams and is never copied through here
//   message   activateVersion (protocol.js): a waiting version takes over
// A classic script, not a module: module service workers are not in every current browser, so
// protocol.js cannot be imported here and its one message is read by its type.
// scripts/build-web.sh writes the version (a hash of the site's files) and the list of files
// into the next line.
const SITE = { version: 'unbuilt', files: [] };

const CACHE_PREFIX = 'taperix-';
const CACHE = `${CACHE_PREFIX}${SITE.version}`;
const FILES = new Set(SITE.files);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(SITE.files.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
    .map((name) => caches.delete(name)))));
});

// The site's file a request asks for, or null when it asks for something else. Opening the
// page's folder, with or without a query (?recording=, ?lang=), is opening index.html.
function siteFileOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const file = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (request.mode === 'navigate' && file === '') return 'index.html';
  if (request.mode !== 'navigate' && url.search) return null;
  return FILES.has(file) ? file : null;
}

self.addEventListener('fetch', (event) => {
  const file = siteFileOf(event.request);
  if (!file) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(file))
    .then((cached) => cached || fetch(event.request)));
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'activateVersion') self.skipWaiting();
});
