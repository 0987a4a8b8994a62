// The page's texts in English and German, chosen by the browser's language (?lang=de or
// ?lang=en overrides). The German ones are the window's wording where the window has one. Errors
// come from the module and the workers as values (protocol.js); they are worded here.

const TEXTS = {
  en: {
    tagline: 'Casio FX-502P/601P/602P/603P cassette recordings, decoded in your browser',
    open: 'Open recording…',
    channel: 'Channel',
    channelAuto: 'auto',
    channelLeft: 'left',
    channelRight: 'right',
    channelMix: 'mix',
    dropHint: 'Drop a recording here (WAV, AIFF, FLAC, MP3, Ogg, Opus, M4A). Nothing leaves your computer.',
    cancel: 'Cancel',
    programs: 'Programs',
    start: 'Start',
    speed: 'Speed',
    name: 'Name',
    bytes: 'Bytes',
    notOk: 'Not ok',
    waveform: 'Waveform',
    waveformLabel: 'Waveform of the recording; click a byte to select its listing line',
    play: 'Play from byte',
    stop: 'Stop',
    zoomIn: 'Zoom in',
    zoomOut: 'Zoom out',
    scroll: 'Position in the recording',
    listing: 'Listing',
    programText: 'Program text',
    downloadListing: 'Download listing',
    downloadJson: 'Download JSON',
    downloadText: 'Download text',
    downloadAscii: 'Download ASCII',
    encodeTitle: 'Recording for the calculator',
    rate: 'Rate',
    sampleBits: 'Samples',
    parity: 'Parity',
    even: 'even',
    odd: 'odd',
    fileName: 'File name',
    leadIn: 'Lead-in (s)',
    level: 'Level',
    nominal: 'nominal tones {high}/{low} Hz',
    saveRecording: 'Save as recording',
    footer: 'Taperix runs entirely in this page: the recording is read on your computer and sent nowhere.',
    loading: 'Loading…',
    ready: 'Ready. Open or drop a recording.',
    reading: 'Reading {name}…',
    decoding: 'Decoding {name} with the browser…',
    heldWhole: ' (decoded whole by the browser: this format is held in memory in full)',
    scanning: 'Scan: {percent} %',
    cancelled: 'Scan cancelled',
    noProgram: 'Scan: no program',
    found: '{name}: {count} program(s), {rate} Hz, {channels} channel(s), channel {channel} decoded',
    truncated: ' (the file ends early)',
    programHeading: 'Program {n}: {start} s, speed {speed}, {bytes} bytes, {notOk} not ok',
    notAudio: '{name}: is not a recording this page can read ({detail})',
    empty: '{name}: is empty',
    readFailed: '{name}: could not be read ({detail})',
    fetchFailed: '{name}: could not be loaded ({detail})',
    encodeError: 'Line {line}, column {column}: {message}',
    time: 'Time: {seconds} s',
    noName: '—',
    moduleFailed: 'The decoder could not be loaded: {detail}',
  },
  de: {
    tagline: 'Kassettenaufnahmen der Casio FX-502P/601P/602P/603P, im Browser dekodiert',
    open: 'Öffnen…',
    channel: 'Kanal',
    channelAuto: 'auto',
    channelLeft: 'links',
    channelRight: 'rechts',
    channelMix: 'Mischung',
    dropHint: 'Aufnahme hierher ziehen (WAV, AIFF, FLAC, MP3, Ogg, Opus, M4A). Nichts verlässt Ihren Computer.',
    cancel: 'Abbrechen',
    programs: 'Programme',
    start: 'Start',
    speed: 'Tempo',
    name: 'Name',
    bytes: 'Bytes',
    notOk: 'nicht ok',
    waveform: 'Wellenform',
    waveformLabel: 'Wellenform der Aufnahme; ein Klick auf ein Byte wählt seine Listingzeile',
    play: 'Abspielen',
    stop: 'Stopp',
    zoomIn: 'Zoom +',
    zoomOut: 'Zoom −',
    scroll: 'Position in der Aufnahme',
    listing: 'Listing',
    programText: 'Programmtext',
    downloadListing: 'Listing laden',
    downloadJson: 'JSON laden',
    downloadText: 'Text laden',
    downloadAscii: 'ASCII laden',
    encodeTitle: 'Aufnahme für den Rechner',
    rate: 'Abtastrate',
    sampleBits: 'Abtastgröße',
    parity: 'Parität',
    even: 'gerade',
    odd: 'ungerade',
    fileName: 'Dateiname',
    leadIn: 'Vorlauf (s)',
    level: 'Pegel',
    nominal: 'Nenntöne {high}/{low} Hz',
    saveRecording: 'Als Aufnahme speichern',
    footer: 'Taperix läuft ganz in dieser Seite: die Aufnahme wird auf Ihrem Computer gelesen und nirgendwohin gesendet.',
    loading: 'Lädt…',
    ready: 'Bereit. Öffnen Sie eine Aufnahme oder ziehen Sie sie hierher.',
    reading: '{name} wird gelesen…',
    decoding: '{name} wird vom Browser dekodiert…',
    heldWhole: ' (vom Browser als Ganzes dekodiert: dieses Format wird vollständig im Speicher gehalten)',
    scanning: 'Scan: {percent} %',
    cancelled: 'Scan abgebrochen',
    noProgram: 'Scan: kein Programm',
    found: '{name}: {count} Programm(e), {rate} Hz, {channels} Kanal/Kanäle, Kanal {channel} dekodiert',
    truncated: ' (die Datei endet zu früh)',
    programHeading: 'Programm {n}: {start} s, Tempo {speed}, {bytes} Bytes, {notOk} nicht ok',
    notAudio: '{name}: ist keine Aufnahme, die diese Seite lesen kann ({detail})',
    empty: '{name}: ist leer',
    readFailed: '{name}: konnte nicht gelesen werden ({detail})',
    fetchFailed: '{name}: konnte nicht geladen werden ({detail})',
    encodeError: 'Zeile {line}, Spalte {column}: {message}',
    time: 'Zeit: {seconds} s',
    noName: '—',
    moduleFailed: 'Der Dekoder konnte nicht geladen werden: {detail}',
  },
};

function chooseLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  if (asked && TEXTS[asked]) return asked;
  const preferred = navigator.languages && navigator.languages.length
    ? navigator.languages : [navigator.language || 'en'];
  for (const language of preferred) {
    const base = String(language).toLowerCase().split('-')[0];
    if (TEXTS[base]) return base;
  }
  return 'en';
}

export const LANGUAGE = chooseLanguage();

// The text for key with {name} placeholders filled from values.
export function text(key, values = {}) {
  const template = TEXTS[LANGUAGE][key] ?? TEXTS.en[key] ?? key;
  return template.replace(/\{(\w+)\}/g, (whole, name) => (name in values ? values[name] : whole));
}

// Writes the texts into every element with data-text: its aria-label when it has one (icons,
// the canvas), else its content.
export function applyTexts(root = document) {
  document.documentElement.lang = LANGUAGE;
  for (const element of root.querySelectorAll('[data-text]')) {
    const value = text(element.dataset.text);
    if (element.hasAttribute('aria-label')) {
      element.setAttribute('aria-label', value);
      if (element.tagName === 'BUTTON') element.title = value;
    } else {
      element.textContent = value;
    }
  }
}

// A scan that could not be made: an empty file, or one that is no recording the page reads.
export function scanFailureText(error) {
  if (error.kind === 'empty') return text('empty', { name: error.file });
  if (error.kind === 'fetchFailed' || error.kind === 'readFailed') {
    return text(error.kind, { name: error.file, detail: error.message });
  }
  return text('notAudio', { name: error.file, detail: error.message });
}

// A stretch of the open recording that could not be read (the waveform's, playback's).
export function readFailureText(error) {
  return text('readFailed', { name: error.file, detail: error.message });
}

// Program text that could not be encoded: where the fault lies when it lies in the text.
export function encodeFailureText(error) {
  if (error.line > 0) {
    return text('encodeError', { line: error.line, column: error.column, message: error.message });
  }
  return error.message;
}
