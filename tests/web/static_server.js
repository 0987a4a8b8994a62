// A static server on a free local port, as any web host serves the page: the site's files, and
// below each prefix given the files of another folder (the tests' recordings). Used by the
// browser tests and by the page's benchmark (bench/web/page_scan.js).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.csv': 'text/csv', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.wav': 'audio/wav' };

// Resolves to the listening http.Server. folders: {'/prefix/': directory}.
function startStaticServer(site, folders = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const prefix = Object.keys(folders).find((start) => name.startsWith(start));
    const file = prefix !== undefined
      ? path.join(folders[prefix], name.slice(prefix.length))
      : path.join(site, name === '/' ? 'index.html' : name);
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { startStaticServer };
