// The page around the game-over program: the picture on the canvas, the sound
// through Web Audio, TRELK.CFG and TRELK.TOP kept in IndexedDB, and the end of
// each run, and each run's input as a key script to download. window.trelk
// tells a test (or a curious player) how the run goes.
(() => {
'use strict';

const kGameFolder = '/game';
const kKeptFiles = ['TRELK.CFG', 'TRELK.TOP'];
const kSoundChunk = 1024;           // samples per scheduled buffer, about 18 ms
const kSoundLead = 0.06;            // seconds queued ahead after a gap
const kSoundMaxLead = 0.25;         // more queued than this is dropped

const trelk = {
  state: 'loading', ms: 0, code: null, meaning: '', words: '', firstFrameMs: null, runs: 0, keys: '',
  sound: { taken: 0, scheduled: 0, peak: 0, underruns: 0, dropped: 0 },
};
window.trelk = trelk;

const $ = id => document.getElementById(id);
const stage = $('stage');
const screen = $('screen');
const picture = document.createElement('canvas');
let pictureImage = null;

function setStatus(text) { $('status').textContent = text; }

// ---- the picture, laid out as the window lays it out sharp
const layoutOut = { pointer: 0 };

function layOut() {
  if (!layoutOut.pointer || !pictureImage) return;
  const ratio = window.devicePixelRatio || 1;
  const box = stage.getBoundingClientRect();
  Module._trelk_lay_out(Math.round(box.width * ratio), Math.round(box.height * ratio),
                        picture.width, picture.height, layoutOut.pointer);
  const [x, y, width, height, prescaleX, prescaleY, smooth] =
      HEAP32.subarray(layoutOut.pointer >> 2, (layoutOut.pointer >> 2) + 7);
  screen.width = picture.width * prescaleX;
  screen.height = picture.height * prescaleY;
  Object.assign(screen.style, {
    left: `${x / ratio}px`, top: `${y / ratio}px`, width: `${width / ratio}px`, height: `${height / ratio}px`,
  });
  screen.classList.toggle('smooth', smooth !== 0);
  drawScreen();
}

function drawScreen() {
  const context = screen.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, screen.width, screen.height);
}

// Pixels 00RRGGBBh, rows from the top.
function show(pixels, width, height) {
  if (picture.width !== width || picture.height !== height || !pictureImage) {
    picture.width = width;
    picture.height = height;
    pictureImage = new ImageData(width, height);
    layOut();
  }
  const rgba = pictureImage.data;
  for (let i = 0; i < pixels.length; ++i) {
    const p = pixels[i];
    rgba[4 * i] = (p >>> 16) & 0xFF;
    rgba[4 * i + 1] = (p >>> 8) & 0xFF;
    rgba[4 * i + 2] = p & 0xFF;
    rgba[4 * i + 3] = 0xFF;
  }
  picture.getContext('2d').putImageData(pictureImage, 0, 0);
  drawScreen();
  if (trelk.firstFrameMs === null) trelk.firstFrameMs = performance.now();
}

// The picture as the machine made it, for a test: RGB bytes in base64.
trelk.pictureRgb = () => {
  const rgba = picture.getContext('2d').getImageData(0, 0, picture.width, picture.height).data;
  let text = '';
  for (let i = 0; i < rgba.length; i += 4) {
    text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
  }
  return { width: picture.width, height: picture.height, rgb: btoa(text) };
};

new ResizeObserver(layOut).observe(stage);
$('fullscreen').addEventListener('click', () => stage.requestFullscreen());

// ---- the sound: scheduled buffer after buffer on the audio clock
// `rate`: the machine's mixer's, which the host tells.
const sound = { context: null, next: 0, chunk: new Float32Array(kSoundChunk), filled: 0, rate: 0 };

function startSound() {
  if (!sound.context) sound.context = new AudioContext();
  sound.context.resume().then(() => { $('sound-note').hidden = true; });
}
window.addEventListener('keydown', startSound, true);
window.addEventListener('pointerdown', startSound, true);

function play(samples) {
  trelk.sound.taken += samples.length;
  if (!sound.context || sound.context.state !== 'running') return;
  for (let i = 0; i < samples.length; ++i) {
    const value = samples[i] / 32768;
    trelk.sound.peak = Math.max(trelk.sound.peak, Math.abs(value));
    sound.chunk[sound.filled++] = value;
    if (sound.filled === kSoundChunk) scheduleChunk();
  }
}

function scheduleChunk() {
  const context = sound.context;
  sound.filled = 0;
  const now = context.currentTime;
  if (sound.next < now + 0.01) {
    if (sound.next > 0) ++trelk.sound.underruns;
    sound.next = now + kSoundLead;
  } else if (sound.next > now + kSoundMaxLead) {
    ++trelk.sound.dropped;
    return;
  }
  const buffer = context.createBuffer(1, kSoundChunk, sound.rate);
  buffer.copyToChannel(sound.chunk, 0);
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  source.start(sound.next);
  sound.next += buffer.duration;
  trelk.sound.scheduled += kSoundChunk;
}

// ---- TRELK.CFG and TRELK.TOP in IndexedDB
const storage = {
  open() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('trelk', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  },
  async transaction(mode, work) {
    const db = await storage.open();
    return new Promise((resolve, reject) => {
      const tx = db.transaction('files', mode);
      const result = work(tx.objectStore('files'));
      tx.oncomplete = () => { db.close(); resolve(result.result); };
      tx.onerror = () => { db.close(); reject(tx.error); };
    });
  },
  async load() {
    const kept = {};
    for (const name of kKeptFiles) {
      const bytes = await storage.transaction('readonly', files => files.get(name));
      if (bytes) kept[name] = bytes;
    }
    return kept;
  },
  save(name, bytes) { return storage.transaction('readwrite', files => files.put(bytes, name)); },
  clear() { return storage.transaction('readwrite', files => files.clear()); },
};

// The game folder's file of a DOS name, whatever its letter case there.
function gamePath(name) {
  const found = FS.readdir(kGameFolder).find(entry => entry.toUpperCase() === name);
  return `${kGameFolder}/${found || name}`;
}

function readGameFile(name) {
  const path = gamePath(name);
  return FS.analyzePath(path).exists ? FS.readFile(path) : null;
}

const packed = {};  // the files as the page brought them

async function restoreKept() {
  for (const name of kKeptFiles) packed[name] = readGameFile(name);
  const kept = await storage.load();
  for (const [name, bytes] of Object.entries(kept)) FS.writeFile(gamePath(name), bytes);
}

async function keepFiles() {
  for (const name of kKeptFiles) {
    const bytes = readGameFile(name);
    if (bytes) await storage.save(name, bytes);
  }
}

function download(name, contents) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([contents], { type: 'application/octet-stream' }));
  link.download = name;
  link.click();
  URL.revokeObjectURL(link.href);
}

$('download').addEventListener('click', () => {
  for (const name of kKeptFiles) {
    const bytes = readGameFile(name);
    if (bytes) download(name, bytes);
  }
});

// The last run's input, or the running one's so far, as the module wrote it.
$('download-keys').addEventListener('click', () => {
  if (trelk.keys) download('keys.txt', trelk.keys);
});

$('clear').addEventListener('click', async () => {
  await storage.clear();
  for (const name of kKeptFiles) {
    if (packed[name]) FS.writeFile(gamePath(name), packed[name]);
  }
  setStatus('The saved table is cleared: the next run starts from the table the page brought.');
});

// ---- the runs
function holdAt() {
  const value = new URLSearchParams(location.search).get('hold');
  return value === null ? -1 : Number(value);
}

async function run() {
  $('end').hidden = true;
  trelk.state = 'running';
  trelk.code = null;
  ++trelk.runs;
  setStatus('Running');
  stage.focus();
  // A gap between runs is no underrun.
  sound.next = 0;
  const code = await Module.ccall('trelk_run', 'number', ['number'], [holdAt()], { async: true });
  let kept = 'Ended';
  try {
    await keepFiles();
  } catch (error) {
    kept = `Ended; the browser did not keep TRELK.CFG and TRELK.TOP (${error}): download them to keep them`;
  }
  const meaning = trelk.meaning || 'the run ended';
  $('end-text').textContent = `Exit code ${code}: ${meaning[0].toUpperCase()}${meaning.slice(1)}.`;
  $('end-words').textContent = trelk.words;
  $('end').hidden = false;
  $('again').focus();
  setStatus(kept);
  trelk.code = code;
  trelk.state = 'ended';
}

$('again').addEventListener('click', run);
// A controller shows only once a button of it was pressed, and a run fits its game port at its start.
window.addEventListener('gamepadconnected', event => {
  const when = trelk.state === 'running' ? 'from the next run on' : 'in the next run';
  setStatus(`Controller "${event.gamepad.id}" connected: it is the joystick ${when}`);
});

// The module's own script (gameover.js) finds its settings here.
window.Module = {
  trelkPage: {
    show,
    play,
    machineTime(ms) { trelk.ms = ms; },
    soundRate(hz) { sound.rate = hz; },
    held() { trelk.state = 'held'; setStatus('Held'); },
    // The program's own words for its exit code, the same as gameover --help's.
    ended(code, meaning, words) { trelk.meaning = meaning; trelk.words = words; },
    keysStarted(header) { trelk.keys = `${header}\n`; },
    keyLine(line) { trelk.keys += `${line}\n`; },
  },
  print: text => console.log(text),
  printErr: text => console.warn(text),
  async onRuntimeInitialized() {
    layoutOut.pointer = Module._malloc(7 * 4);
    try {
      await restoreKept();
    } catch (error) {
      setStatus(`The saved table could not be read (${error}); the run starts from the page's own.`);
    }
    run();
  },
};
})();
