// The listing of the chosen program: its leading bytes, then one line per byte, not-ok ones
// marked; the selected byte is the waveform's too.
import { baseName, chosenProgram, download, programSuffix, shown } from './shown.js';
import { formatNumber, listingHeader, listingLine, statusWord, text } from './texts.js';
import { onBytePicked, view } from './waveform_panel.js';

const listing = document.getElementById('listing');
const leading = document.getElementById('leading');
const timeLabel = document.getElementById('time-label');

export function clearListing() {
  leading.replaceChildren();
  listing.replaceChildren();
}

// Shows program index of the scan: its leading bytes and listing lines.
export function showListing(index) {
  const program = shown.scan.programs[index];
  leading.replaceChildren(...program.leading_bytes.map((line) => {
    const item = document.createElement('div');
    item.textContent = line;
    return item;
  }));
  const lines = shown.listings[index];
  const header = document.createElement('div');
  header.className = 'listing-header';
  header.textContent = listingHeader(lines[0]);
  header.setAttribute('aria-hidden', 'true');
  const items = lines.slice(1).map((line, k) => {
    const item = document.createElement('div');
    item.className = 'line';
    item.id = `byte-${k}`;
    item.setAttribute('role', 'option');
    item.setAttribute('aria-selected', 'false');
    const byte = program.bytes[k];
    item.textContent = listingLine(line, byte.status);
    if (byte.status !== 'ok') {
      item.classList.add('bad');
      if (byte.status === 'repaired') item.classList.add('repaired');
      item.title = statusWord(byte.status);
    }
    item.addEventListener('click', () => selectByte(k, true));
    return item;
  });
  listing.replaceChildren(header, ...items);
  listing.scrollTop = 0;
}

// Selects byte index of the chosen program; fromListing: the waveform shows it in its middle.
export function selectByte(index, fromListing) {
  const program = chosenProgram();
  if (!program || index < 0 || index >= program.bytes.length) return;
  const previous = document.getElementById(`byte-${shown.selected}`);
  if (previous) {
    previous.classList.remove('selected');
    previous.setAttribute('aria-selected', 'false');
  }
  shown.selected = index;
  const item = document.getElementById(`byte-${index}`);
  item.classList.add('selected');
  item.setAttribute('aria-selected', 'true');
  listing.setAttribute('aria-activedescendant', item.id);
  item.scrollIntoView({ block: 'nearest' });
  const byte = program.bytes[index];
  timeLabel.textContent = text('time', { seconds: formatNumber(byte.seconds, 3) });
  if (fromListing) view.select(index);
  else { view.selected = index; view.draw(); }
}

function listingKeys(event) {
  const program = chosenProgram();
  if (!program) return;
  const last = program.bytes.length - 1;
  const moves = {
    ArrowDown: shown.selected + 1,
    ArrowUp: shown.selected - 1,
    PageDown: shown.selected + 16,
    PageUp: shown.selected - 16,
    Home: 0,
    End: last,
  };
  if (event.key in moves) {
    event.preventDefault();
    selectByte(Math.max(0, Math.min(last, moves[event.key])), true);
  }
}

export function wireListing() {
  listing.addEventListener('keydown', listingKeys);
  onBytePicked((index) => selectByte(index, false));
}

function downloadListing() {
  const program = chosenProgram();
  const lines = [...program.leading_bytes, '', ...shown.listings[shown.program]];
  download(`${lines.join('\n')}\n`, `${baseName()}${programSuffix()}-listing.txt`, 'text/plain');
}

export function wireListingDownloads() {
  document.getElementById('download-listing').addEventListener('click', downloadListing);
  document.getElementById('download-json').addEventListener('click', () =>
    download(shown.line, `${baseName()}.json`, 'application/json'));
}
