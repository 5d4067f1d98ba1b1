// The web page in headless Chromium, driven through the DevTools protocol:
//   node tests/web/browser_test.mjs PAGE_DIR GAME_DIR BIN_DIR [--picture PNG]
// PAGE_DIR is build/web, with the demo folder GAME_DIR packed in; BIN_DIR holds
// the native gameover and trelksetup, which make the frames and read the table
// the page must agree with. --picture writes a screenshot of the page while the
// name is typed (the README's). The run in which a name is typed is played
// again from the page's key script by the native gameover. Skipped, with the reason, when Chromium cannot
// start.
import { execFileSync, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, cpSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';

import { Browser, evaluate } from './cdp.mjs';

const [pageDir, gameDir, binDir] = process.argv.slice(2, 5).map(p => resolve(p));
const pictureAt = process.argv[5] === '--picture' ? resolve(process.argv[6]) : null;
const chromium = '/usr/bin/chromium';
const kHoldMs = 3000;     // the game-over picture, shown and still
const kPromptMs = 6000;   // "Enter your name" is there
const kTypedName = 'WEB';
const kPastRepeatDelayMs = 800;
const kWaitMs = 90_000;   // for a loaded machine; the program's own run is about 15 s

const work = mkdtempSync(join(tmpdir(), 'trelk-web-test-'));
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) ++failures;
  return ok;
}

// ---- the page, served from PAGE_DIR on a port of the system's choice
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
function serve(dir) {
  const server = createServer((request, response) => {
    const path = join(dir, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(dir) || !existsSync(path)) {
      response.writeHead(404).end();
      return;
    }
    const file = path.endsWith('/') ? join(path, 'index.html') : path;
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise(done => server.listen(0, '127.0.0.1', () => done(server)));
}

// ---- what the native program shows at the same machine time
function headlessPicture(gameDir, atMs) {
  const folder = join(work, 'headless');
  cpSync(gameDir, folder, { recursive: true });
  try {
    execFileSync(join(binDir, 'gameover'), ['--headless', '--no-config', '--record', 'recording', '-RUN'],
                 { cwd: folder, stdio: 'ignore', timeout: kWaitMs });
  } catch (error) {
    // The name entry times out and the table ends the run; any code will do here.
    if (error.code === 'ETIMEDOUT') throw error;
  }
  const lines = readFileSync(join(folder, 'recording', 'frames.tsv'), 'utf8').trim().split('\n').slice(1);
  const shown = lines.map(line => line.split('\t')).filter(([ms]) => Number(ms) < atMs).pop();
  const rgb = execFileSync('convert', [join(folder, 'recording', shown[2]), '-depth', '8', 'rgb:-']);
  return { file: shown[2], rgb };
}

// The page's key script played by the native gameover in a fresh copy of the
// game folder: its exit code, standard error and the table it saved.
function replay(keys) {
  const folder = join(work, 'replay');
  cpSync(gameDir, folder, { recursive: true });
  writeFileSync(join(folder, 'keys.txt'), keys);
  const run = spawnSync(join(binDir, 'gameover'), ['--headless', '--no-config', '--keys', 'keys.txt', '-RUN'],
                        { cwd: folder, encoding: 'utf8', timeout: kWaitMs });
  if (run.error) throw run.error;
  return { code: run.status, stderr: run.stderr, top: readFileSync(join(folder, 'TRELK.TOP')) };
}

async function downloadedFile(downloads, name) {
  const path = join(downloads, name);
  const end = Date.now() + 10_000;
  while (Date.now() < end && !existsSync(path)) await new Promise(done => setTimeout(done, 100));
  return existsSync(path) ? readFileSync(path) : null;
}

// The saved table, as trelksetup reads it.
function tableText(topBytes) {
  const folder = join(work, 'table');
  rmSync(folder, { recursive: true, force: true });
  cpSync(gameDir, folder, { recursive: true });
  writeFileSync(join(folder, 'TRELK.TOP'), topBytes);
  return execFileSync(join(binDir, 'trelksetup'), ['show', folder], { encoding: 'utf8' });
}

async function waitFor(page, expression, what) {
  const end = Date.now() + kWaitMs;
  while (Date.now() < end) {
    if (await evaluate(page, expression)) return true;
    await new Promise(done => setTimeout(done, 100));
  }
  throw new Error(`gave up waiting for ${what}: ${await evaluate(page, 'JSON.stringify(window.trelk)')}`);
}

async function open(page, url) {
  await page.send('Page.navigate', { url });
  await waitFor(page, "window.trelk && window.trelk.state !== 'loading'", 'the page to load');
}

async function press(page, code, key, keyCode) {
  for (const type of ['keyDown', 'keyUp']) {
    await page.send('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: keyCode });
    // A press and its release in different ticks of the machine, as a hand makes them.
    await new Promise(done => setTimeout(done, 60));
  }
}

// Whether the end panel shows and its text matches.
async function endShows(page, pattern) {
  const end = await evaluate(page, `({
    shown: !document.getElementById('end').hidden,
    text: document.getElementById('end-text').textContent + '\\n' + document.getElementById('end-words').textContent,
    again: !!document.getElementById('again'),
  })`);
  return end.shown && end.again && pattern.test(end.text);
}

async function storedTable(page) {
  return evaluate(page, `new Promise((done, fail) => {
    const request = indexedDB.open('trelk');
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('files').objectStore('files').get('TRELK.TOP');
      get.onsuccess = () => done(get.result ? Array.from(get.result) : null);
      get.onerror = () => fail(get.error);
    };
  })`);
}

async function startBrowser() {
  const browser = Browser.launch(chromium, join(work, 'profile'));
  const started = await Promise.race([
    browser.send('Browser.getVersion').then(() => true, () => false),
    browser.exited.then(() => false),
    new Promise(done => setTimeout(() => done(false), 30_000)),
  ]);
  if (started) return browser;
  const why = browser.stderr.trim().split('\n').pop() || 'no answer';
  await browser.close();
  return { skipped: why };
}

async function main() {
  if (!existsSync(chromium)) return `skipped: Chromium cannot start: ${chromium} is not there`;
  const browser = await startBrowser();
  if (browser.skipped) return `skipped: Chromium cannot start: ${browser.skipped}`;
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    const page = await browser.newPage();
    const downloads = join(work, 'downloads');
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

    // The picture at a machine time, against the headless host's.
    await open(page, `${base}?hold=${kHoldMs}`);
    await waitFor(page, "window.trelk.state === 'held'", 'the machine to stop');
    const shown = await evaluate(page, 'window.trelk.pictureRgb()');
    const expected = headlessPicture(gameDir, kHoldMs);
    const rgb = Buffer.from(shown.rgb, 'base64');
    check(shown.width === 320 && shown.height === 200 && rgb.equals(expected.rgb),
          `the picture at ${kHoldMs} ms is the headless host's ${expected.file} pixel for pixel`);
    const firstFrame = await evaluate(page, 'window.trelk.firstFrameMs');
    const bytes = ['index.html', 'trelk-page.js', 'gameover.js', 'gameover.wasm']
                      .reduce((sum, name) => sum + readFileSync(join(pageDir, name)).length, 0);
    console.log(`first frame ${Math.round(firstFrame)} ms after the page was opened; ` +
                `the page, its script and the module ${Math.round(bytes / 1024)} KiB`);

    // A name typed by key events reaches the table, and the sound plays.
    await open(page, base);
    await waitFor(page, `window.trelk.ms >= ${kPromptMs}`, 'the name prompt');
    for (const letter of kTypedName) {
      await press(page, `Key${letter}`, letter.toLowerCase(), letter.charCodeAt(0));
      // Longer than the keyboard's repeat delay: a key-up missing from the run's key script would
      // repeat the letter in its replay.
      await new Promise(done => setTimeout(done, kPastRepeatDelayMs));
    }
    if (pictureAt) {
      await new Promise(done => setTimeout(done, 300));
      const shot = await page.send('Page.captureScreenshot', {
        format: 'png', clip: { x: 0, y: 0, width: 1024, height: 813, scale: 0.625 },
      });
      writeFileSync(pictureAt, Buffer.from(shot.data, 'base64'));
    }
    await press(page, 'Enter', 'Enter', 13);
    await waitFor(page, "window.trelk.state === 'ended'", 'the end of the run');
    check(await evaluate(page, 'window.trelk.code') === 0, 'the run ends with the table shown (0)');
    const sound = await evaluate(page, 'window.trelk.sound');
    check(sound.scheduled > 0 && sound.peak > 0,
          `the sound reaches Web Audio after the first key (${sound.scheduled} samples, peak ` +
          `${sound.peak.toFixed(3)}, ${sound.underruns} underruns, ${sound.dropped} buffers dropped)`);
    const stored = await storedTable(page);
    check(await endShows(page, /^Exit code 0: The table was shown/),
          'the end shows its code and what it means, with a button to run again');
    check(stored !== null && new RegExp(`^ *[1-5]\\. ${kTypedName.toLowerCase()} `, 'm').test(tableText(Buffer.from(stored))),
          `the typed name ${kTypedName} is in the table kept in IndexedDB`);

    // That run's keys, downloaded and played by the native program, make the same table and end.
    await evaluate(page, "document.getElementById('download-keys').click()");
    const keys = await downloadedFile(downloads, 'keys.txt');
    if (check(keys !== null && /^# gameover .*, machine: /.test(keys.toString()),
              'the keys button downloads keys.txt, a recording of the run')) {
      const again = replay(keys);
      check(again.code === await evaluate(page, 'window.trelk.code') && stored !== null &&
            again.top.equals(Buffer.from(stored)) && !/recorded on|may differ/.test(again.stderr),
            `gameover --headless --keys keys.txt ends as the page's run did (${again.code}) and saves the ` +
            `same TRELK.TOP, with no warning${again.stderr ? ` (its standard error: ${again.stderr.trim()})` : ''}`);
    }

    // Run again, and end it with the emergency exit while the table shows: its message stays.
    await evaluate(page, "document.getElementById('again').click()");
    await waitFor(page, `window.trelk.runs === 2 && window.trelk.ms >= ${kPromptMs}`, 'the second run\'s prompt');
    await press(page, 'KeyX', 'x', 88);
    await press(page, 'Enter', 'Enter', 13);
    await waitFor(page, `window.trelk.ms >= ${kPromptMs + 2000}`, 'the table');
    // Held until the table reads them.
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', code: 'AltLeft', key: 'Alt', windowsVirtualKeyCode: 18 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', code: 'KeyQ', key: 'q', windowsVirtualKeyCode: 81 });
    await waitFor(page, "window.trelk.state === 'ended'", 'the emergency exit');
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'KeyQ', key: 'q', windowsVirtualKeyCode: 81 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'AltLeft', key: 'Alt', windowsVirtualKeyCode: 18 });
    check(await evaluate(page, 'window.trelk.code') === 255 &&
          await endShows(page, /^Exit code 255:[^]*Emergency exit by users request\./),
          'run again works, and the emergency exit ends it with 255 and its message on the page');

    // The table is still there after a reload, and the run starts from it.
    const kept = await storedTable(page);
    await open(page, `${base}?hold=1000`);
    const inGame = await evaluate(page, "Array.from(FS.readFile('/game/TRELK.TOP'))");
    check(kept !== null && Buffer.from(inGame).equals(Buffer.from(kept)), 'after a reload the run reads the kept table');

    // The machine's keys are the page's alone; F11 and keys a PC lacks stay the browser's.
    await waitFor(page, "window.trelk.state === 'held'", 'the machine to stop');
    await evaluate(page, "addEventListener('keydown', event => { window.keptFromBrowser = event.defaultPrevented; })");
    const kept_from_browser = async (code, key, keyCode) => {
      await page.send('Input.dispatchKeyEvent', { type: 'keyDown', code, key, windowsVirtualKeyCode: keyCode });
      await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, windowsVirtualKeyCode: keyCode });
      return evaluate(page, 'window.keptFromBrowser');
    };
    check(await kept_from_browser('Space', ' ', 32) === true && await kept_from_browser('F11', 'F11', 122) === false &&
          await kept_from_browser('AudioVolumeUp', 'AudioVolumeUp', 175) === false,
          'Space is the machine\'s, F11 and a volume key stay the browser\'s');
    // The download button hands over both files as they are; the clear button forgets them and
    // puts back the table the page brought.
    await evaluate(page, "document.getElementById('download').click()");
    const downloaded = name => existsSync(join(downloads, name)) && readFileSync(join(downloads, name));
    const end = Date.now() + 10_000;
    while (Date.now() < end && !(downloaded('TRELK.CFG') && downloaded('TRELK.TOP'))) {
      await new Promise(done => setTimeout(done, 100));
    }
    check(downloaded('TRELK.TOP') && downloaded('TRELK.TOP').equals(Buffer.from(kept)) &&
          downloaded('TRELK.CFG') && downloaded('TRELK.CFG').length > 0,
          'the download button gives TRELK.CFG and the kept TRELK.TOP');
    await evaluate(page, "new Promise(done => { document.getElementById('clear').click(); setTimeout(done, 500); })");
    const cleared = await evaluate(page, "Array.from(FS.readFile('/game/TRELK.TOP'))");
    check(await storedTable(page) === null && Buffer.from(cleared).equals(readFileSync(join(gameDir, 'TRELK.TOP'))),
          'the clear button forgets the kept table and puts back the one the page brought');
    const text = await evaluate(page, "document.getElementById('sound-note').textContent");
    check(/first key or click/.test(text), 'the page says that the sound starts at the first key or click');
    if (failures > 0) console.log(page.console.join('\n'));

    // A browser that keeps nothing still runs the program to its end, and says so.
    const bare = await browser.newPage();
    await bare.send('Page.addScriptToEvaluateOnNewDocument', {
      source: "Object.defineProperty(window, 'indexedDB', { get() { throw new Error('storage is off'); } });",
    });
    await open(bare, base);
    await waitFor(bare, `window.trelk.ms >= ${kPromptMs}`, 'the name prompt without storage');
    await press(bare, 'KeyX', 'x', 88);
    await press(bare, 'Enter', 'Enter', 13);
    await waitFor(bare, "window.trelk.state === 'ended'", 'the end of the run without storage');
    const status = await evaluate(bare, "document.getElementById('status').textContent");
    check(await evaluate(bare, 'window.trelk.code') === 0 && await endShows(bare, /^Exit code 0:/) &&
          /did not keep TRELK.CFG and TRELK.TOP/.test(status),
          `without storage the run ends as always and the page says the files were not kept ("${status}")`);

    // Controllers, as the browser lists them: each keeps its stick while it stays connected, a stick
    // whose controller goes is centred, and the next controller takes it, as in the window.
    const pads = await browser.newPage();
    await pads.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `window.testPad = (index, x, y) => ({
                 index, id: 'pad ' + index, connected: true, mapping: 'standard', timestamp: 0, axes: [x, y],
                 buttons: [{ pressed: false, value: 0 }, { pressed: false, value: 0 }] });
               window.testPads = [testPad(0, 0, 1), testPad(1, 1, 0)];
               Object.defineProperty(navigator, 'getGamepads', { value: () => window.testPads });`,
    });
    await open(pads, base);
    await waitFor(pads, 'window.trelk.ms >= 1000', 'the run with two controllers');
    await evaluate(pads, 'window.testPads = [null, window.testPads[1]]');
    await waitFor(pads, 'window.trelk.ms >= 2000', 'the run after the first controller went');
    await evaluate(pads, 'window.testPads = [testPad(0, -1, 0), window.testPads[1]]');
    await waitFor(pads, 'window.trelk.ms >= 3000', 'the run after another controller came');
    const axes = (await evaluate(pads, 'window.trelk.keys')).split('\n').filter(line => / axis /.test(line))
                     .map(line => line.replace(/^\S+ /, ''));
    check(JSON.stringify(axes) === JSON.stringify(['axis 2 32767', 'axis 3 32767', 'axis 2 0', 'axis 1 -32767']),
          `the first controller drives stick A and the second stick B, which it keeps when the first goes ` +
          `(the run's axis lines: ${axes.join(', ')})`);
  } finally {
    server.close();
    await browser.close();
  }
  return failures === 0 ? 'passed' : `${failures} failed`;
}

try {
  const outcome = await main();
  console.log(`browser test: ${outcome}`);
  process.exitCode = failures === 0 ? 0 : 1;
} catch (error) {
  console.log(`browser test: FAILED: ${error.message}`);
  process.exitCode = 1;
} finally {
  rmSync(work, { recursive: true, force: true });
}
