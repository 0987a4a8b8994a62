// The status line and the scan's progress bar. The status line is a live region: it is set at a
// scan's start and end and in tenths between, while the bar follows every percent silently. A
// message of kind error stands until the next action replaces it.
import { formatNumber } from './texts.js';

const status = document.getElementById('status');
const progressBox = document.getElementById('progress-box');
const progress = document.getElementById('progress');
const progressLabel = document.getElementById('progress-label');

let shownKind = '';

// kind: '' (plain), 'ok', 'warning', or 'error' (red: a failure, or a program not ok).
export function setStatus(message, kind = '') {
  status.textContent = message;
  status.className = `status ${kind}`;
  shownKind = kind;
}

// Whether the status line shows an error, which only the user's next action replaces.
export function showsError() {
  return shownKind === 'error';
}

// Shows the bar at share (0..1); hides it with share null.
export function showProgress(share) {
  document.body.classList.toggle('busy', share !== null);
  progressBox.hidden = share === null;
  if (share === null) return;
  progress.value = share;
  progressLabel.textContent = `${formatNumber(Math.floor(share * 100))} %`;
}
