// The program list: one row per program of the scan (start, speed, name, bytes, bytes not ok);
// choosing one shows its listing, text and bytes in the waveform.
import { showListing } from './listing.js';
import { shown } from './shown.js';
import { showText } from './text_panel.js';
import { text } from './texts.js';
import { view } from './waveform_panel.js';

const table = document.getElementById('programs');

export function clearPrograms() {
  table.tBodies[0].replaceChildren();
}

export function showPrograms(programs) {
  const body = table.tBodies[0];
  programs.forEach((program, index) => {
    const row = document.createElement('tr');
    row.tabIndex = 0;
    row.setAttribute('aria-selected', 'false');
    const start = program.start_seconds.toFixed(3);
    const cells = [String(index + 1), `${start} s`, program.speed.toFixed(3),
      program.file_name || text('noName'), String(program.bytes.length), String(program.not_ok)];
    cells.forEach((value, column) => {
      const cell = document.createElement('td');
      cell.textContent = value;
      if (column === 5 && program.not_ok > 0) cell.className = 'bad';
      row.appendChild(cell);
    });
    row.setAttribute('aria-label', text('programHeading', { n: index + 1, start,
      speed: program.speed.toFixed(3), bytes: program.bytes.length, notOk: program.not_ok }));
    row.addEventListener('click', () => chooseProgram(index));
    row.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        chooseProgram(index);
      } else if (event.key === 'ArrowDown' && row.nextElementSibling) {
        event.preventDefault();
        row.nextElementSibling.focus();
      } else if (event.key === 'ArrowUp' && row.previousElementSibling) {
        event.preventDefault();
        row.previousElementSibling.focus();
      }
    });
    body.appendChild(row);
  });
}

export function chooseProgram(index) {
  const program = shown.scan.programs[index];
  shown.program = index;
  shown.selected = -1;
  for (const [k, row] of [...table.tBodies[0].rows].entries()) {
    row.classList.toggle('chosen', k === index);
    row.setAttribute('aria-selected', String(k === index));
  }
  showListing(index);
  document.getElementById('download-listing').disabled = false;
  document.getElementById('play-button').disabled = false;
  showText(index);
  view.setProgram(program.bytes);
}
