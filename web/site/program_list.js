// The program list: a grid with one row per program of the scan (start, speed, name, bytes,
// bytes not ok, verdict; one that is not ok in red, with why in its tool-tip); choosing one shows
// its listing, text and bytes in the waveform. The list is one tab stop: the chosen row takes the
// focus, and the arrow keys, Page Up/Down, Home and End choose another within it (a roving
// tabindex). Its box has a height of its own, so that a long tape's list scrolls inside it.
import { showListing } from './listing.js';
import { shown } from './shown.js';
import { onEdited, showText } from './text_panel.js';
import { formatNumber, text, verdictText, verdictWarning } from './texts.js';
import { view } from './waveform_panel.js';

const table = document.getElementById('programs');
const body = table.tBodies[0];
const PAGE_ROWS = 10;

export function clearPrograms() {
  body.replaceChildren();
}

function rowOf(program, index) {
  const row = document.createElement('tr');
  row.tabIndex = index === 0 ? 0 : -1;
  row.setAttribute('aria-selected', 'false');
  const start = formatNumber(program.start_seconds, 3);
  const speed = formatNumber(program.speed, 3);
  const verdict = verdictText(program.verdict);
  const cells = [formatNumber(index + 1), `${start} s`, speed, program.file_name || text('noName'),
    formatNumber(program.bytes.length), formatNumber(program.not_ok), verdict];
  cells.forEach((value, column) => {
    const cell = document.createElement('td');
    cell.textContent = value;
    if (column === 5 && program.not_ok > 0) cell.className = 'bad';
    row.appendChild(cell);
  });
  if (program.verdict !== 'ok') {
    row.classList.add('bad');
    row.title = verdictWarning(program.verdict);
  }
  row.setAttribute('aria-label', text('programHeading', { n: index + 1, start, speed,
    bytes: program.bytes.length, notOk: program.not_ok, verdict }));
  return row;
}

export function showPrograms(programs) {
  const rows = document.createDocumentFragment();
  programs.forEach((program, index) => rows.appendChild(rowOf(program, index)));
  body.replaceChildren(rows);
}

// Adds a row for program index at the end of the list (a take's program, as it is found).
export function appendProgram(program, index) {
  return body.appendChild(rowOf(program, index));
}

// Marks program index's row as edited (its text differs from the decoded one) or not.
export function markRowEdited(index, edited) {
  const row = body.rows[index];
  if (row) row.classList.toggle('edited', edited);
}

function listKeys(event) {
  if (!shown.scan || shown.program < 0) return;
  const last = body.rows.length - 1;
  const moves = {
    ArrowDown: shown.program + 1,
    ArrowUp: shown.program - 1,
    PageDown: shown.program + PAGE_ROWS,
    PageUp: shown.program - PAGE_ROWS,
    Home: 0,
    End: last,
  };
  if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault();
  } else if (event.key in moves) {
    event.preventDefault();
    chooseProgram(Math.max(0, Math.min(last, moves[event.key])), true);
  }
}

export function wireProgramList() {
  body.addEventListener('click', (event) => {
    const row = event.target.closest('tr');
    // A take's rows, listed while it is recorded, are chosen once it has ended.
    if (row && shown.scan) chooseProgram(row.sectionRowIndex, true);
  });
  body.addEventListener('keydown', listKeys);
  onEdited(markRowEdited);
}

// Scrolls the list's box, and it alone, so that row stands below the header.
function keepInSight(row) {
  const box = table.parentElement;
  const inside = box.getBoundingClientRect();
  const top = inside.top + table.tHead.offsetHeight;
  const place = row.getBoundingClientRect();
  if (place.top < top) box.scrollTop -= top - place.top;
  else if (place.bottom > inside.bottom) box.scrollTop += place.bottom - inside.bottom;
}

// Chooses program index; focus: its row takes the focus (a choice made in the list).
export function chooseProgram(index, focus = false) {
  const program = shown.scan.programs[index];
  const previous = body.rows[shown.program];
  if (previous) {
    previous.classList.remove('chosen');
    previous.setAttribute('aria-selected', 'false');
    previous.tabIndex = -1;
  }
  shown.program = index;
  shown.selected = -1;
  const row = body.rows[index];
  row.classList.add('chosen');
  row.setAttribute('aria-selected', 'true');
  row.tabIndex = 0;
  if (focus) row.focus({ preventScroll: true });
  keepInSight(row);
  showListing(index);
  document.getElementById('download-listing').disabled = false;
  document.getElementById('play-button').disabled = false;
  showText(index);
  view.setProgram(program.bytes);
}
