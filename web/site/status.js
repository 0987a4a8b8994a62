// The status line and the scan's progress bar.
const status = document.getElementById('status');
const progressBox = document.getElementById('progress-box');
const progress = document.getElementById('progress');
const progressLabel = document.getElementById('progress-label');

export function setStatus(message, kind = '') {
  status.textContent = message;
  status.className = `status ${kind}`;
}

// Shows the bar at share (0..1); hides it with share null.
export function showProgress(share) {
  document.body.classList.toggle('busy', share !== null);
  progressBox.hidden = share === null;
  if (share === null) return;
  progress.value = share;
  progressLabel.textContent = `${Math.floor(share * 100)} %`;
}
