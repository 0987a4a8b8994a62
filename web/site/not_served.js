// Opened from disk (file://), a browser runs none of the page's modules and starts none of its
// workers, so nothing else of the page can say so. This plain script still runs there: it tells
// the reader that the folder must be served. Served, it does nothing. (Its two texts stand here,
// not in texts.js, which is a module and does not load from disk.)
(function tellNotServed() {
  if (location.protocol !== 'file:') return;
  var texts = {
    en: 'This page must be served by a web server, not opened from disk: browsers run its ' +
      'decoder only from a server. Serve its folder, e.g. with ./run --web, and open ' +
      'http://127.0.0.1:8602/.',
    de: 'Diese Seite muss von einem Webserver ausgeliefert werden, nicht von der Festplatte ' +
      'geöffnet: Browser führen ihren Dekoder nur von einem Server aus. Stellen Sie ihren ' +
      'Ordner bereit, z. B. mit ./run --web, und öffnen Sie http://127.0.0.1:8602/.',
  };
  var asked = new URLSearchParams(location.search).get('lang');
  var preferred = asked || (navigator.languages && navigator.languages[0]) || navigator.language;
  var language = String(preferred || 'en').toLowerCase().split('-')[0] === 'de' ? 'de' : 'en';
  document.addEventListener('DOMContentLoaded', function show() {
    var status = document.getElementById('status');
    status.textContent = texts[language];
    status.className = 'status error';
  });
}());
