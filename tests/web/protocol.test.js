// The page's protocol (web/site/protocol.js) under Node: the worker's side answers every request
// once, by its id, with a result or an error, whatever its handler does; the page's side turns
// answers into settled promises, and a stopped worker's open requests into errors.
// Environment: TAPERIX_SITE (build-web/site).
'use strict';
const assert = require('node:assert');
const path = require('node:path');
const test = require('node:test');
const { pathToFileURL } = require('node:url');

const site = process.env.TAPERIX_SITE;
const protocol = () => import(pathToFileURL(path.resolve(site, 'protocol.js')).href);

// The worker's global scope: what serve() posts, and a way to send it a request.
function fakeWorkerScope() {
  const posted = [];
  globalThis.self = { postMessage: (message) => posted.push(message) };
  return { posted, send: (data) => globalThis.self.onmessage({ data }) };
}

test('serve answers each request once by its id, with a result or an error', async () => {
  const { RequestError, errorOf, serve } = await protocol();
  const scope = fakeWorkerScope();
  serve({
    frames: ({ first }) => ({ result: { first } }),
    open: ({ name }) => { throw new RequestError(errorOf('notAudio', name, 'is not audio')); },
    encode: async () => { throw new TypeError('broken'); },
  }, Promise.resolve());
  await scope.send({ type: 'frames', id: 1, first: 7 });
  await scope.send({ type: 'open', id: 2, name: 'a.wav' });
  await scope.send({ type: 'encode', id: 3, name: 'b.wav' });
  await scope.send({ type: 'nothing', id: 4 });
  assert.deepStrictEqual(scope.posted, [
    { type: 'answer', id: 1, result: { first: 7 } },
    { type: 'answer', id: 2, error: errorOf('notAudio', 'a.wav', 'is not audio') },
    { type: 'answer', id: 3, error: errorOf('failed', 'b.wav', 'broken') },
    { type: 'answer', id: 4, error: errorOf('failed', '', 'no such request: nothing') },
  ]);
});

test('the page\'s link settles each request by its answer, and stop() settles the rest', async () => {
  const { RequestError, WorkerLink, errorOf } = await protocol();
  const workers = [];
  globalThis.Worker = class {
    constructor() {
      this.listeners = {};
      this.sent = [];
      this.terminated = false;
      workers.push(this);
    }
    addEventListener(type, listener) { this.listeners[type] = listener; }
    postMessage(message) { this.sent.push(message); }
    terminate() { this.terminated = true; }
    answer(data) { this.listeners.message({ data }); }
  };
  const shares = [];
  const link = new WorkerLink('worker.js', { onProgress: (id, share) => shares.push([id, share]) });
  const [worker] = workers;
  worker.answer({ type: 'ready', constants: { bitsPerFrame: 1 } });
  assert.deepStrictEqual(await link.ready, { bitsPerFrame: 1 });
  const first = link.request({ type: 'frames', first: 0, count: 1 });
  const second = link.request({ type: 'open', name: 'x' });
  const third = link.request({ type: 'encode' });
  assert.deepStrictEqual(worker.sent.map((message) => message.id), [1, 2, 3]);
  // Answers in another order than the requests, and one answer twice: only the first counts.
  worker.answer({ type: 'progress', id: 2, share: 0.5 });
  worker.answer({ type: 'answer', id: 2, error: errorOf('empty', 'x', 'is empty') });
  worker.answer({ type: 'answer', id: 1, result: { channels: [] } });
  worker.answer({ type: 'answer', id: 1, error: errorOf('failed', '', 'late') });
  assert.deepStrictEqual(await first, { channels: [] });
  await assert.rejects(second, (thrown) => thrown instanceof RequestError &&
    thrown.error.kind === 'empty' && thrown.error.file === 'x');
  assert.deepStrictEqual(shares, [[2, 0.5]]);
  link.stop();
  assert.ok(worker.terminated);
  await assert.rejects(third, (thrown) => thrown.error.kind === 'cancelled');
});
