// The recording the page shows: its name, the scan's JSON line and what the module made of it,
// the chosen program and byte; and the names the page's downloads take from it.
export const shown = {
  name: '',
  line: '',        // the scan's JSON line, as taperix-cli scan --json prints it
  scan: null,      // the line parsed
  listings: [],
  asciiTexts: [],  // each program's text in pure 7-bit ASCII, made by the module; null: none
  program: -1,
  selected: -1,
  edits: new Map(),  // program index -> its text as edited, for each program edited
};

export function chosenProgram() {
  return shown.scan ? shown.scan.programs[shown.program] : undefined;
}

export function baseName() {
  return shown.name.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '') || 'recording';
}

export function programSuffix() {
  return shown.scan && shown.scan.programs.length > 1 ? `-${shown.program + 1}` : '';
}

export function download(content, fileName, type) {
  const url = URL.createObjectURL(new Blob([content], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}
