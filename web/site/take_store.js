// Where the scan worker writes a take as it comes: a 16-bit PCM mono WAVE file in the browser's
// private file storage (the origin's own, written through a synchronous access handle, which
// only a worker has), so that an hour of recording takes no more memory than a block; where the
// browser has no such storage, the blocks are kept in memory instead (the page says so). The
// header comes from the module; its sizes are written again at the end. Imported by worker.js.

// Each take has a file of its own (a File read from the last one stays valid while it is open);
// the ones before are removed when a new take begins.
const TAKE_PREFIX = 'take-';

// Samples in -1..1 as 16-bit PCM (beyond full scale: clipped).
function pcmOf(samples) {
  const pcm = new Int16Array(samples.length);
  for (let k = 0; k < samples.length; ++k) {
    const sample = Math.max(-1, Math.min(1, samples[k]));
    pcm[k] = Math.round(sample * (sample < 0 ? 32768 : 32767));
  }
  return pcm;
}

// A take in the private storage. Resolves to null where the browser has none (or refuses it).
async function privateTake(header) {
  try {
    if (!navigator.storage || !navigator.storage.getDirectory) return null;
    const folder = await navigator.storage.getDirectory();
    for await (const name of folder.keys()) {
      if (name.startsWith(TAKE_PREFIX)) await folder.removeEntry(name).catch(() => {});
    }
    const handle = await folder.getFileHandle(`${TAKE_PREFIX}${Date.now()}.wav`, { create: true });
    const access = await handle.createSyncAccessHandle();
    access.write(header, { at: 0 });
    let at = header.length;
    return {
      stored: 'private',
      append(pcm) {
        at += access.write(pcm, { at });
      },
      async close(finalHeader) {
        access.write(finalHeader, { at: 0 });
        access.flush();
        access.close();
        return handle.getFile();
      },
    };
  } catch {
    return null;
  }
}

function memoryTake(header) {
  const parts = [header];
  return {
    stored: 'memory',
    append(pcm) {
      parts.push(pcm);
    },
    async close(finalHeader) {
      parts[0] = finalHeader;
      return new Blob(parts, { type: 'audio/wav' });
    },
  };
}

// A take at rate; headerOf(frames) gives the WAVE header for frames frames (the module's).
// append(samples) takes a block of float samples; close() resolves to {file, frames, stored}.
export async function openTake(rate, headerOf) {
  const store = (await privateTake(headerOf(0))) || memoryTake(headerOf(0));
  let frames = 0;
  let closed = null;
  return {
    stored: store.stored,
    get frames() { return frames; },
    append(samples) {
      store.append(pcmOf(samples));
      frames += samples.length;
    },
    close() {
      if (!closed) {
        closed = store.close(headerOf(frames)).then((file) => ({ file, frames, rate, stored: store.stored }));
      }
      return closed;
    },
  };
}
