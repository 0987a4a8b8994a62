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
    verdict: 'Verdict',
    verdictOk: 'ok',
    verdictDamaged: 'damaged',
    verdictCutOff: 'cut off',
    warnDamaged: 'Damaged: at least one byte is not ok or missing (red in the listing).',
    warnCutOff: 'Cut off: the signal ends before the end marker; the rest of the program is missing.',
    programProblem: 'program {n}: {verdict}',
    moreProblems: '{count} more not ok',
    edited: 'edited',
    dropEdits: 'Your edits of the program text will be lost. Continue?',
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
    cutShort: '; the file is cut short, what it holds was scanned',
    programHeading: 'Program {n}: {start} s, speed {speed}, {bytes} bytes, {notOk} not ok, {verdict}',
    notAudio: '{name}: is not a recording this page can read ({detail})',
    empty: '{name}: is empty',
    readFailed: '{name}: could not be read ({detail})',
    fetchFailed: '{name}: could not be loaded ({detail})',
    otherSite: 'only recordings on this page\'s own site can be loaded',
    encodeError: 'Line {line}, column {column}: {message}',
    rangeError: '{field} {message}',
    nameError: '{field}: {message}',
    time: 'Time: {seconds} s',
    noName: '—',
    moduleFailed: 'The decoder could not be loaded: {detail}',
    sampleHint: 'No recording at hand?',
    sampleLink: 'Try a sample recording',
    updateReady: 'A new version of Taperix is ready.',
    updateUse: 'Use it now',
    helpTitle: 'Connecting the calculator',
    helpInterface: 'The FX-502P, FX-601P, FX-602P and FX-603P save programs to cassette and load them back through their cassette interfaces, the FA-1 and the FA-2. Taperix reads a recording of that signal: 300 baud, tones of {high} Hz and {low} Hz after a lead-in of the high tone.',
    helpSockets: 'Which socket of the interface goes to which socket of the computer or of a cassette recorder, and at what level to record, the documentation Taperix is built on does not say: see the manual of your interface.',
    helpSave: 'From the calculator to the computer: record what the interface sends, as you would a cassette, in any format this page opens (mono or stereo: choose the channel above), then open the recording here. Which keys start the saving that documentation does not say either (the calculators have SAVE and LOAD commands): see the calculator\'s manual.',
    helpLoad: 'From the computer to the calculator: put the program in “Program text”, make a file of it with “Save as recording” and play that file to the interface while the calculator loads. A recording carries a file name of up to six characters (FX-602P/603P) or a file number of three digits (FX-502P); “File name” sets the name.',
    helpApp: 'Once opened, this page works offline, and the browser\'s menu can install it as an app; the installed app opens .wav, .flac, .mp3, .ogg and .opus files.',
    record: 'Record',
    recordTitle: 'Recording from the sound input',
    inputDevice: 'Input',
    defaultDevice: 'default input',
    recordStop: 'Stop',
    saveTake: 'Save take',
    saveTakeFlac: 'Save take as FLAC',
    savingFlac: 'Saving the take as FLAC: {percent} %',
    flacFailed: 'The take could not be saved as FLAC ({detail}).',
    scanAgain: 'Scan again',
    recordAsking: 'Asking for the sound input…',
    recording: 'Recording: {count} program(s) so far. Play the tape; Stop ends the take.',
    takeTime: '{seconds} s',
    takeReading: 'Reading a program from {start} s: {bytes} bytes so far{failed} … {codes}',
    takeReadingFailed: ', {count} not read',
    recordDenied: 'The page may not use the sound input: allow it in the browser (the microphone permission) and press Record again.',
    recordNoDevice: 'No sound input was found: connect a microphone or line-in and press Record again.',
    recordFailed: 'The sound input could not be opened ({detail}).',
    deviceEnded: 'The sound input went away during the take; what was recorded so far is kept and scanned.',
    takeInMemory: ' The browser has no private file storage here: the take is held in memory.',
    takeName: 'take {time}',
    levelNoSignal: 'No signal – check the cable, the input and the playback',
    levelClipping: 'Clipping – turn the recorder\'s volume down',
    levelTooQuiet: 'Too quiet – turn the recorder\'s volume up',
    levelLeadIn: 'Lead-in found: {hz} Hz, speed {speed}',
    levelGood: 'Level good',
    loadCalculator: 'Load into calculator',
    loadTitle: 'Load into calculator',
    loadGuide: 'First connect the computer\'s sound output to the input of the calculator\'s cassette interface (FA-1 or FA-2) and make the calculator ready to load, then press Play. The documentation Taperix is built on names the calculator\'s LOAD key but does not say which keys to press before loading, in which order: see the manuals of the calculator and of the interface.',
    loadLevelHelp: 'Level: the encoder\'s (from {minLevel} to {maxLevel}, usually {defaultLevel}); the computer\'s volume adds to it. In general for cassette interfaces (not from the documentation of these calculators): a signal too quiet is not recognized reliably, loading does not start or stops with an error. A signal too loud is distorted, the tones lose their shape and bits are read wrongly. Start at a middle volume and change it in steps.',
    outputDevice: 'Output',
    defaultOutput: 'default output',
    loadPlay: 'Play',
    loadStop: 'Stop',
    loadPlaying: 'Playing: {percent} %',
    loadDone: 'Played to the end.',
    loadStopped: 'Stopped.',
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
    verdict: 'Urteil',
    verdictOk: 'ok',
    verdictDamaged: 'beschädigt',
    verdictCutOff: 'abgeschnitten',
    warnDamaged: 'Beschädigt: mindestens ein Byte ist nicht ok oder fehlt (rot in der Liste).',
    warnCutOff: 'Abgeschnitten: das Signal endet vor der Endmarke, der Rest des Programms fehlt.',
    programProblem: 'Programm {n}: {verdict}',
    moreProblems: '{count} weitere nicht ok',
    edited: 'bearbeitet',
    dropEdits: 'Ihre Änderungen am Programmtext gehen verloren. Fortfahren?',
    waveform: 'Wellenform',
    waveformLabel: 'Wellenform der Aufnahme; ein Klick auf ein Byte wählt seine Listingzeile',
    play: 'Abspielen',
    stop: 'Stopp',
    zoomIn: 'Zoom +',
    zoomOut: 'Zoom −',
    scroll: 'Position in der Aufnahme',
    listing: 'Listing',
    programText: 'Programmtext',
    downloadListing: 'Listing herunterladen',
    downloadJson: 'JSON herunterladen',
    downloadText: 'Text herunterladen',
    downloadAscii: 'ASCII herunterladen',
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
    cutShort: '; die Datei ist abgeschnitten, ihr Inhalt wurde gescannt',
    programHeading: 'Programm {n}: {start} s, Tempo {speed}, {bytes} Bytes, {notOk} nicht ok, {verdict}',
    notAudio: '{name}: ist keine Aufnahme, die diese Seite lesen kann',
    unsupportedEncoding: '{name}: ist in einer Kodierung gespeichert, die diese Seite nicht liest',
    impossibleFormat: '{name}: gibt ein unmögliches Format an (Rate, Kanäle oder Länge)',
    noSuchChannel: '{name}: hat diesen Kanal nicht',
    unknownChannel: '{name}: unbekannte Kanalwahl',
    missing: '{name}: ist nicht vorhanden',
    notRegularFile: '{name}: ist keine gewöhnliche Datei',
    scanFailed: '{name}: der Scan ist fehlgeschlagen',
    empty: '{name}: ist leer',
    readFailed: '{name}: konnte nicht gelesen werden',
    fetchFailed: '{name}: konnte nicht geladen werden ({detail})',
    otherSite: 'nur Aufnahmen von der eigenen Website dieser Seite können geladen werden',
    encodeError: 'Zeile {line}, Spalte {column}: {message}',
    unknownToken: 'Zeile {line}, Spalte {column}: unbekanntes Zeichen „{token}“',
    unclosedQuote: 'Zeile {line}, Spalte {column}: das Anführungszeichen wird nicht geschlossen',
    endCode: 'Zeile {line}, Spalte {column}: „{token}“ ergäbe die Endmarke und beendete das Programm dort',
    tooManySteps: 'Zeile {line}, Spalte {column}: hier beginnt ein Schritt mehr, als der Rechner fasst',
    emptyText: 'Der Programmtext ist leer',
    onlyProgramArea: 'Der Programmtext enthält nur eine Programmbereichsmarke und keine Schritte',
    rangeError: '{field} erwartet eine Zahl von {min} bis {max}, nicht „{token}“',
    nameTooLong: '{field}: ein Dateiname hat höchstens {length} Zeichen',
    notNameCharacter: '{field}: „{token}“ kann nicht in einem Dateinamen stehen, nur Buchstaben, Ziffern und Leerzeichen der Alpha-Tabelle',
    nameSwitchesToAlpha: '{field}: dieser Name brächte eine ungerade Zahl von Escape-Codes 2B unter die Vorbytes',
    encodeFailed: 'Die Aufnahme konnte nicht erstellt werden',
    time: 'Zeit: {seconds} s',
    listingWords: 'Step:=Schr.|Time=Zeit',
    statusWords: 'parity=Parität|frame=Rahmen|weak=schwach|lost=verloren|disputed=strittig|repaired=repariert',
    noName: '—',
    moduleFailed: 'Der Dekoder konnte nicht geladen werden: {detail}',
    sampleHint: 'Keine Aufnahme zur Hand?',
    sampleLink: 'Eine Beispielaufnahme öffnen',
    updateReady: 'Eine neue Version von Taperix ist bereit.',
    updateUse: 'Jetzt verwenden',
    helpTitle: 'Den Rechner anschließen',
    helpInterface: 'Die FX-502P, FX-601P, FX-602P und FX-603P speichern Programme über ihre Kassetten-Interfaces FA-1 und FA-2 auf Kassette und laden sie von dort. Taperix liest eine Aufnahme dieses Signals: 300 Baud, Töne von {high} Hz und {low} Hz nach einem Vorlauf im hohen Ton.',
    helpSockets: 'Welche Buchse des Interfaces mit welcher Buchse des Computers oder eines Kassettenrekorders verbunden wird und mit welchem Pegel aufzunehmen ist, sagt die Dokumentation, auf der Taperix beruht, nicht: Sehen Sie im Handbuch Ihres Interfaces nach.',
    helpSave: 'Vom Rechner zum Computer: Nehmen Sie auf, was das Interface sendet, wie eine Kassette, in einem Format, das diese Seite öffnet (mono oder stereo: den Kanal wählen Sie oben), und öffnen Sie die Aufnahme hier. Mit welchen Tasten das Speichern beginnt, sagt diese Dokumentation ebenfalls nicht (die Rechner haben die Befehle SAVE und LOAD): Sehen Sie im Handbuch des Rechners nach.',
    helpLoad: 'Vom Computer zum Rechner: Schreiben Sie das Programm unter „Programmtext“, machen Sie mit „Als Aufnahme speichern“ eine Datei daraus und spielen Sie diese Datei dem Interface vor, während der Rechner lädt. Eine Aufnahme trägt einen Dateinamen aus bis zu sechs Zeichen (FX-602P/603P) oder eine dreistellige Dateinummer (FX-502P); „Dateiname“ setzt den Namen.',
    helpApp: 'Einmal geöffnet, funktioniert diese Seite auch offline, und über das Menü des Browsers lässt sie sich als App installieren; die installierte App öffnet .wav-, .flac-, .mp3-, .ogg- und .opus-Dateien.',
    record: 'Aufnehmen',
    recordTitle: 'Aufnahme vom Toneingang',
    inputDevice: 'Eingang',
    defaultDevice: 'Standard-Eingang',
    recordStop: 'Stopp',
    saveTake: 'Aufnahme speichern',
    saveTakeFlac: 'Aufnahme als FLAC speichern',
    savingFlac: 'Die Aufnahme wird als FLAC gespeichert: {percent} %',
    flacFailed: 'Die Aufnahme konnte nicht als FLAC gespeichert werden ({detail}).',
    scanAgain: 'Neu scannen',
    recordAsking: 'Frage nach dem Toneingang…',
    recording: 'Aufnahme: bisher {count} Programm(e). Spielen Sie das Band ab; Stopp beendet die Aufnahme.',
    takeTime: '{seconds} s',
    takeReading: 'Programm ab {start} s wird gelesen: bisher {bytes} Bytes{failed} … {codes}',
    takeReadingFailed: ', {count} nicht gelesen',
    recordDenied: 'Die Seite darf den Toneingang nicht nutzen: Erlauben Sie ihn im Browser (Mikrofon) und drücken Sie erneut „Aufnehmen“.',
    recordNoDevice: 'Kein Toneingang gefunden: Schließen Sie ein Mikrofon oder einen Line-Eingang an und drücken Sie erneut „Aufnehmen“.',
    recordFailed: 'Der Toneingang konnte nicht geöffnet werden ({detail}).',
    deviceEnded: 'Der Toneingang ist während der Aufnahme verschwunden; das bisher Aufgenommene bleibt und wird gescannt.',
    takeInMemory: ' Der Browser hat hier keinen privaten Dateispeicher: Die Aufnahme liegt im Speicher.',
    takeName: 'Aufnahme {time}',
    levelNoSignal: 'Kein Signal – Kabel, Eingang und Wiedergabe prüfen',
    levelClipping: 'Übersteuert – Lautstärke am Rekorder senken',
    levelTooQuiet: 'Zu leise – Lautstärke am Rekorder erhöhen',
    levelLeadIn: 'Vorspann gefunden: {hz} Hz, Tempo {speed}',
    levelGood: 'Pegel gut',
    loadCalculator: 'In den Rechner laden',
    loadTitle: 'In den Rechner laden',
    loadGuide: 'Vorher: den Tonausgang des Computers mit dem Eingang der Kassetten-Schnittstelle des Rechners (FA-1 oder FA-2) verbinden und den Rechner zum Laden bereit machen, dann „Abspielen“ drücken. Die Unterlagen, aus denen Taperix schöpft, nennen die Taste LOAD des Rechners, sagen aber nicht, welche Tasten vor dem Laden in welcher Reihenfolge zu drücken sind. Das steht in der Anleitung des Rechners und der Schnittstelle.',
    loadLevelHelp: 'Pegel: der des Encoders ({minLevel} bis {maxLevel}, üblich {defaultLevel}); die Lautstärke des Computers wirkt zusätzlich. Allgemein gilt für Kassetten-Schnittstellen (nicht aus den Unterlagen dieser Rechner): Ein zu leises Signal erkennt die Schnittstelle nicht sicher, das Laden beginnt nicht oder bricht mit einem Fehler ab. Ein zu lautes Signal wird verzerrt, die Töne verlieren ihre Form und Bits werden falsch gelesen. Mit mittlerer Lautstärke beginnen und in Schritten ändern.',
    outputDevice: 'Ausgang',
    defaultOutput: 'Standard-Ausgang',
    loadPlay: 'Abspielen',
    loadStop: 'Stopp',
    loadPlaying: 'Spielt: {percent} %',
    loadDone: 'Zu Ende gespielt.',
    loadStopped: 'Gestoppt.',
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
// Figures the module tells once it is loaded (the machines' tones), for the texts that name them.
const figures = {};

export function setFigures(values) {
  Object.assign(figures, values);
}

export function text(key, values = {}) {
  const template = TEXTS[LANGUAGE][key] ?? TEXTS.en[key] ?? key;
  const all = { ...figures, ...values };
  return template.replace(/\{(\w+)\}/g, (whole, name) => (name in all ? all[name] : whole));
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

// A number as the reader's language writes it: decimals fixed when given, else as it stands.
export function formatNumber(value, decimals) {
  const fixed = decimals === undefined ? {} :
    { minimumFractionDigits: decimals, maximumFractionDigits: decimals };
  return new Intl.NumberFormat(LANGUAGE, fixed).format(value);
}

// A program's verdict ("ok", "damaged", "cut off", as the scan's JSON gives it) in this
// language, and why one that is not ok cannot be trusted ('' for ok).
const VERDICTS = { ok: ['verdictOk', null], damaged: ['verdictDamaged', 'warnDamaged'],
  'cut off': ['verdictCutOff', 'warnCutOff'] };
export function verdictText(verdict) {
  return VERDICTS[verdict] ? text(VERDICTS[verdict][0]) : verdict;
}
export function verdictWarning(verdict) {
  return VERDICTS[verdict] && VERDICTS[verdict][1] ? text(VERDICTS[verdict][1]) : '';
}

// Worded by its kind where this language has a text of its own for it; English takes the
// module's own words, which say more.
function worded(key, values) {
  return key in TEXTS[LANGUAGE] ? text(key, values) : null;
}

// A scan that could not be made: an empty file, or one that is no recording the page reads.
export function scanFailureText(error) {
  const values = { name: error.file, detail: error.message };
  if (error.kind === 'empty') return text('empty', values);
  if (error.kind === 'fetchFailed' || error.kind === 'readFailed') return text(error.kind, values);
  if (LANGUAGE !== 'en') return worded(error.kind, values) ?? text('notAudio', values);
  return text('notAudio', values);
}

// A stretch of the open recording that could not be read (the waveform's, playback's).
export function readFailureText(error) {
  return text('readFailed', { name: error.file, detail: error.message });
}

// Program text or an encoder field that could not be encoded: where the fault lies when it lies
// in the text; the field's name when it lies in a field. fields: {leadIn, level, name} labels
// for the kinds badLeadIn, badLevel and the file name's; constants: the module's.
const RANGES = { badLeadIn: ['leadIn', 'minLeadInSeconds', 'maxLeadInSeconds'],
  badLevel: ['level', 'minLevel', 'maxLevel'] };
const NAME_KINDS = ['nameTooLong', 'notNameCharacter', 'nameSwitchesToAlpha'];

export function encodeFailureText(error, constants = {}) {
  const values = { line: error.line, column: error.column, token: error.token,
    message: error.message, detail: error.message };
  if (error.kind in RANGES) {
    const [field, min, max] = RANGES[error.kind];
    return text('rangeError', { ...values, field: text(field),
      min: formatNumber(constants[min]), max: formatNumber(constants[max]) });
  }
  if (NAME_KINDS.includes(error.kind)) {
    return worded(error.kind, { ...values, field: text('fileName'),
      length: constants.fileNameLength }) ?? text('nameError', { ...values, field: text('fileName') });
  }
  if (LANGUAGE !== 'en') {
    const own = worded(error.kind, values);
    if (own) return own;
  }
  if (error.line > 0) return text('encodeError', values);
  return error.message;
}

// A byte's status word ("parity", "lost", ...) in this language.
export function statusWord(status) {
  const words = TEXTS[LANGUAGE].statusWords;
  const pair = words && words.split('|').find((entry) => entry.startsWith(`${status}=`));
  return pair ? pair.slice(status.length + 1) : status;
}

// A listing line in this language: the status word that ends the line of a byte not ok.
export function listingLine(line, status) {
  return status !== 'ok' && line.endsWith(status)
    ? line.slice(0, line.length - status.length) + statusWord(status) : line;
}

// The listing's header line in this language: its words swapped for words of the same width,
// so that they stay above their columns.
export function listingHeader(header) {
  const words = TEXTS[LANGUAGE].listingWords;
  if (!words) return header;
  return words.split('|').reduce((line, pair) => {
    const [from, to] = pair.split('=');
    return from.length === to.length ? line.replace(from, to) : line;
  }, header);
}
