// A static server on a free local port, as any web host serves the page: the site's files, and
// below each prefix given the files of another folder (the tests' recordings). Used by the
// browser tests and by the page's benchmark (bench/web/page_scan.js).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.csv': 'text/csv', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.wav': 'audio/wav', '.wasm': 'application/wasm' };

// Resolves to the listening http.Server. folders: {'/prefix/': directory}.
function startStaticServer(site, folders = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const prefix = Object.keys(folders).find((start) => name.startsWith(start));
    const file = prefix !== undefined
      ? path.join(folders[prefix], name.slice(prefix.length))
      : path.join(site, name === '/' ? 'index.html' : name);
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404);
        response.end();
        return;
      }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Accept-Ranges': 'bytes' };
      // A range (bytes=a-b or bytes=a-), as web servers answer one; the file is streamed.
      const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range || '');
      let start = 0;
      let end = stat.size - 1;
      if (range) {
        start = Number(range[1]);
        end = range[2] === '' ? end : Math.min(end, Number(range[2]));
        if (start > end) {
          response.writeHead(416, { 'Content-Range': `bytes */${stat.size}` });
          response.end();
          return;
        }
        headers['Content-Range'] = `bytes ${start}-${end}/${stat.size}`;
      }
      headers['Content-Length'] = String(end - start + 1);
      response.writeHead(range ? 206 : 200, headers);
      if (stat.size === 0) {
        response.end();
        return;
      }
      fs.createReadStream(file, { start, end }).pipe(response);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { startStaticServer };
