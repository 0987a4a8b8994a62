// Save as FLAC, the page's side: the take is encoded by the FLAC worker (flac_worker.js), which
// is started the first time a take is saved so and kept for the next ones.
import { RequestError, WorkerLink, errorOf, requests } from './protocol.js';

let link = null;
let onShare = () => {};

function flacLink() {
  if (!link) {
    link = new WorkerLink(new URL('./flac_worker.js', import.meta.url), {
      onProgress: (id, share) => onShare(share),
      // A worker that could not start answers nothing: what waits on it is rejected.
      onCrash: () => {
        const crashed = link;
        link = null;
        crashed.stop();
      },
    });
  }
  return link;
}

// Resolves to the take ({file, frames, rate}, as the record request's result gives it) as a FLAC
// Blob; rejects with a RequestError. onProgress(share) as it is encoded.
export async function takeAsFlac({ file, frames, rate }, onProgress = () => {}) {
  onShare = onProgress;
  try {
    return (await flacLink().request(requests.flac(file, frames, rate))).flac;
  } catch (thrown) {
    if (thrown instanceof RequestError) throw thrown;
    throw new RequestError(errorOf('flacFailed', file.name || '', (thrown && thrown.message) || thrown));
  } finally {
    onShare = () => {};
  }
}
