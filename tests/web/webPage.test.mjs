// The game's page (make web) in the system's headless Chromium, played as a
// person plays it: the first frame against the desktop's golden start screen,
// moves made by clicks, "move now" during a long search, the learning
// database, the settings and the saved games across reloads (with a damaged entry in the
// browser's storage), the file picker and downloads, and the search's node
// count. The tests run in order on one page and one browser profile.
// MORVIK_WEB_PAGE names the page's folder (else build/web), MORVIK_CHROMIUM
// the browser (else chromium on PATH); without either the tests are skipped.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Browser, comparePictures, decodePng, findChromium, serveDirectory, sleep } from './browser.mjs';

const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = process.env.MORVIK_WEB_PAGE || join(source, 'build/web');
const chromium = findChromium();
const skip = !chromium ? 'no chromium (set MORVIK_CHROMIUM or put chromium on PATH)'
           : !existsSync(join(pageDir, 'morvik.wasm')) ? `no page in ${pageDir} (make web builds it)` : false;

// The screen is 640 x 350 and the page shows it at 1 x in a viewport of that size.
const Width = 640, Height = 350;
// Where a person clicks, from the start screen and the menus as drawn.
const Menu = { file: [30, 9], options: [90, 9], doveRuru: [222, 9] };
const FileItems = { newGame: 30, load: 46, save: 62, exportPgn: 94, importPgn: 110 };
const PlayItemY = 30, LearnItemY = 46, MergeItemY = 30;
const TimeField = [448, 138], PlayOk = [345, 215], PlayMore = [260, 215];
const TimePerMoveSwitch = [243, 108], GameClockSwitch = [243, 128], MinutesField = [437, 153], MoreOk = [325, 245];
const LearningOn = [275, 141], LearnOk = [354, 245];
const AfterE4 = 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1';

let server, browser, page, work, url;
const downloads = new Map(); // suggested name -> path, once complete

async function command(...args) {
  return page.evaluate(`Module.morvik.command(${JSON.stringify(args)})`);
}

// The game as the page's test hook tells it: moves, modal window, message.
async function game(...squares) {
  const { output } = await command('game', ...squares);
  const line = (key) => (output.match(new RegExp(`^${key} (.*)$`, 'm')) || [])[1] ?? '';
  const points = {};
  for (const m of output.matchAll(/^square (\S+) (\d+) (\d+)$/gm)) points[m[1]] = [+m[2], +m[3]];
  const message = [...output.matchAll(/^message (.*)$/gm)].map((m) => m[1]).join('\n');
  const clocks = line('clocks').split(' ').filter(Boolean);
  return { moves: line('moves').split(' ').filter(Boolean), modal: line('modal'), message, points, clocks };
}

async function clickSquares(from, to) {
  const { points } = await game(from, to);
  await page.click(...points[from]);
  await sleep(250);
  await page.click(...points[to]);
}

async function menu(entry, itemY) {
  await page.click(...Menu[entry]);
  await sleep(150);
  await page.click(Menu[entry][0] + 30, itemY);
  await sleep(150);
}

async function openPage() {
  await page.navigate(url);
  await page.until('Module.morvik && Module.morvik.ready');
}

// A page command runs only when the program is idle, after the storage is
// brought up to date: answered, everything written so far is in the storage.
async function reloadPage() {
  await page.evaluate('Module.morvik.command(["game"])');
  await page.reload();
  await page.until('Module.morvik && Module.morvik.ready');
}

// Options / Play...: the time per move.
async function setTimePerMove(seconds) {
  await menu('options', PlayItemY);
  await page.click(...TimeField);
  await page.key('Backspace');
  await page.key('Backspace');
  await page.type(String(seconds));
  await page.key('Enter');
  await page.click(...PlayOk);
  await sleep(150);
  assert.equal((await game()).modal, '');
}

// The file selector's name field has the focus: a name, then Enter.
async function saveAs(entry, itemY, name) {
  await menu(entry, itemY);
  await page.type(name);
  await page.key('Enter');
}

function waitForDownload(name) {
  return browser.waitFor('Browser.downloadProgress', undefined,
                         (p) => p.state === 'completed' && downloads.get(p.guid) === name, 15000)
    .then((p) => readFileSync(join(work, p.guid), 'latin1'));
}

// The menu item opens the page's picker, which gets the file as a person would choose it.
async function chooseFile(itemY, path) {
  const opened = page.waitFor('Page.fileChooserOpened', () => true, 10000);
  await menu('file', itemY);
  const chooser = await opened;
  await page.send('DOM.setFileInputFiles', { files: [path], backendNodeId: chooser.backendNodeId });
}

// A failing step leaves the page's picture in the temporary directory.
function step(name, body) {
  test(name, async () => {
    try {
      await body();
    } catch (error) {
      const picture = join(tmpdir(), `morvik-web-${name.replace(/\W+/g, '-').slice(0, 40)}.png`);
      await page?.screenshot().then((shot) => writeFileSync(picture, shot.png), () => {});
      error.message += `\nthe page: ${picture}`;
      throw error;
    }
  });
}

describe('the page in a browser', { skip }, () => {
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'morvik-web-'));
    server = await serveDirectory(pageDir);
    url = `http://127.0.0.1:${server.address().port}/`;
    browser = await Browser.launch(chromium);
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: work,
                                                         eventsEnabled: true });
    browser.on((m) => {
      if (m.method === 'Browser.downloadWillBegin') downloads.set(m.params.guid, m.params.suggestedFilename);
    });
    page = await browser.newPage(Width, Height);
    await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
  });

  after(async () => {
    if (page) for (const line of page.console) console.log(`page: ${line}`);
    await browser?.close();
    server?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  step('the first frame is the desktop\'s start screen, pixel for pixel', async () => {
    await openPage();
    const shot = await page.screenshot();
    const golden = decodePng(readFileSync(join(source, 'tests/golden/game-coordinates.png')));
    const { differing, first } = comparePictures(shot, golden);
    if (differing !== 0) writeFileSync(join(tmpdir(), 'morvik-web-start.png'), shot.png);
    assert.equal(differing, 0, `${differing} pixels differ, the first at ${first}; ` +
                 `the page's frame is ${join(tmpdir(), 'morvik-web-start.png')}`);
  });

  step('a move made by two clicks is answered by Morvik', async () => {
    // Learning on (Options / Learn...), so that Morvik's searches go to swap
    // files, and two seconds, so that a search never ends on the first tick of
    // the clock's seconds with nothing learnt.
    await menu('options', LearnItemY);
    await page.click(...LearningOn);
    await page.click(...LearnOk);
    await sleep(150);
    await setTimePerMove(2);
    await clickSquares('e2', 'e4');
    await page.until('Module.morvik.moves.length === 1', 15000);
    const { moves } = await game();
    assert.equal(moves.length, 2);
    assert.equal(moves[0], 'e2e4');
  });

  step('a search of ten seconds keeps the page live and stops on Space', async () => {
    await setTimePerMove(10);
    await clickSquares('d2', 'd4');
    await page.until('Module.morvik.frames > 0');
    const framesBefore = await page.evaluate('Module.morvik.frames');
    // The page answers while Morvik thinks, and the thinking window is redrawn.
    let slowest = 0;
    for (let i = 0; i < 12; ++i) {
      const start = Date.now();
      await page.evaluate('1');
      slowest = Math.max(slowest, Date.now() - start);
      await sleep(200);
    }
    assert.equal(await page.evaluate('Module.morvik.moves.length'), 1, 'Morvik moved before Space');
    assert.ok(slowest < 500, `the page took ${slowest} ms to answer during the search`);
    assert.ok(await page.evaluate('Module.morvik.frames') - framesBefore >= 2, 'the thinking window was not redrawn');
    const pressed = Date.now();
    await page.key(' ');
    await page.until('Module.morvik.moves.length === 2', 5000, 10);
    const answer = Date.now() - pressed;
    assert.ok(answer < 1000, `Morvik moved ${answer} ms after Space`);
    assert.equal((await game()).moves.length, 4);
    await setTimePerMove(1);
  });

  step('what a merge learnt is still there after a reload', async () => {
    await menu('doveRuru', MergeItemY);
    const learnt = (await command('db', 'show', AfterE4)).output;
    assert.match(learnt, /^record: [a-h][1-8][a-h][1-8]\w? score /m, learnt);
    const stats = (await command('db', 'stats')).output;
    await reloadPage();
    // The settings chosen before the reload are kept with the rest.
    const settings = await page.evaluate('Module.FS.readFile("/morvik/config/morvik/settings", {encoding: "utf8"})');
    assert.match(settings, /^learning-mode 0$/m, settings);
    assert.equal((await command('db', 'show', AfterE4)).output, learnt);
    assert.equal((await command('db', 'stats')).output, stats);
    assert.equal((await command('db', 'check')).status, 0);
  });

  step('saved games are kept and downloaded; Load takes a file from the picker', async () => {
    await clickSquares('g1', 'f3');
    await page.until('Module.morvik.moves.length === 1', 15000);
    const { moves } = await game();
    const first = waitForDownload('first.GAM');
    await saveAs('file', FileItems.save, 'first');
    const saved = await first;
    assert.match(saved, /^1 5 6 0 5 2 /);
    const second = waitForDownload('second.GAM');
    await saveAs('file', FileItems.save, 'second');
    await second;
    await reloadPage();
    assert.equal(await page.evaluate('Module.FS.readFile("/morvik/games/first.GAM", {encoding: "utf8"})'), saved);

    const path = join(work, 'first.GAM');
    writeFileSync(path, saved, 'latin1');
    await menu('file', FileItems.newGame);
    assert.deepEqual((await game()).moves, []);
    await chooseFile(FileItems.load, path);
    await page.until(`Module.morvik.command(["game"]).then(r => r.output.includes("${moves.join(' ')}"))`);
  });

  step('a damaged entry of the browser\'s storage is reported and nothing else is lost', async () => {
    const learnt = (await command('db', 'show', AfterE4)).output;
    const damaged = '/morvik/games/first.GAM';
    const store = (body) => page.evaluate(`new Promise((resolve, reject) => {
      const open = indexedDB.open('/morvik');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const t = open.result.transaction(['FILE_DATA'], 'readwrite');
        const files = t.objectStore('FILE_DATA');
        let value;
        ${body}
        t.oncomplete = () => { open.result.close(); resolve(value); };
        t.onerror = () => reject(t.error);
      };
    })`);
    await store(`files.put({timestamp: new Date(), mode: 33188, contents: 'not bytes'}, '${damaged}');`);
    await reloadPage();
    const shown = await game();
    assert.equal(shown.modal, 'Info');
    assert.match(shown.message, /first\.GAM/);
    assert.equal((await command('db', 'show', AfterE4)).output, learnt);
    assert.ok(await page.evaluate('Module.FS.analyzePath("/morvik/games/second.GAM").exists'));
    assert.ok(!(await page.evaluate(`Module.FS.analyzePath("${damaged}").exists`)));
    // The entry itself is left as it was, for whoever can mend it.
    assert.equal(await store(`const r = files.get('${damaged}'); r.onsuccess = () => { value = r.result.contents; };`),
                 'not bytes');
    await page.key('Enter');
  });

  step('a second page of the game in the same browser leaves the storage to the first', async () => {
    const second = await browser.newPage(Width, Height);
    await second.navigate(url);
    await second.until('Module.morvik && Module.morvik.ready');
    const { output } = await second.evaluate('Module.morvik.command(["game"])');
    assert.match(output, /^message \(Morvik is open in another page of this browser\)\.$/m);
    await second.send('Page.close');
    assert.equal((await command('db', 'check')).status, 0);
  });

  step('Import PGN takes a file from the picker and Export PGN downloads the game', async () => {
    const pgn = join(work, 'opening.pgn');
    writeFileSync(pgn, '[Event "Test"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n');
    await chooseFile(FileItems.importPgn, pgn);
    await page.until('Module.morvik.command(["game"]).then(r => r.output.includes("moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6\\n"))');
    const exported = waitForDownload('exported.PGN');
    await saveAs('file', FileItems.exportPgn, 'exported');
    assert.match(await exported, /1\. e4 e5 2\. Nf3 Nc6 3\. Bb5 a6/);
  });

  step('the game clock ticks while the page waits for the player', async () => {
    // Options / Play... / More...: a game clock of 1 minute.
    const more = async (clock) => {
      await menu('options', PlayItemY);
      await page.click(...PlayMore);
      await sleep(150);
      await page.click(...clock);
      if (clock === GameClockSwitch) {
        await page.click(...MinutesField);
        await page.key('Backspace');
        await page.type('1');
        await page.key('Tab');
      }
      await page.click(...MoreOk);
      await sleep(150);
      await page.click(...PlayOk);
      await sleep(150);
    };
    await menu('file', FileItems.newGame);
    await more(GameClockSwitch);
    assert.deepEqual((await game()).clocks, ['1:00', '1:00']);
    const replies = await page.evaluate('Module.morvik.moves.length');
    await clickSquares('e2', 'e4');
    await page.until(`Module.morvik.moves.length === ${replies + 1}`, 15000);
    const seconds = (text) => text.split(':').reduce((m, s) => m * 60 + +s, 0);
    const before = seconds((await game()).clocks[0]);
    const frames = await page.evaluate('Module.morvik.frames');
    await sleep(2500);
    const after = seconds((await game()).clocks[0]);
    assert.ok(before - after >= 2, `White's clock went from ${before} s to ${after} s`);
    assert.ok(await page.evaluate('Module.morvik.frames') - frames >= 2, 'the clocks were not redrawn');
    await more(TimePerMoveSwitch);
    assert.deepEqual((await game()).clocks, []);
  });

  step('the search counts the nodes of the native build', async () => {
    const signature = readFileSync(join(source, 'tests/benchSignature.txt'), 'utf8').match(/^quick (\d+)$/m)[1];
    const { status, output } = await command('bench', '--quick');
    assert.equal(status, 0, output);
    assert.equal(output.match(/^Total nodes: (\d+)$/m)[1], signature);
  });
});
