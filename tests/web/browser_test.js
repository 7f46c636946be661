// The browser version end to end, in Debian's headless Chromium driven through the DevTools
// protocol: the page served on 127.0.0.1 starts a first-time player's tutorial, played through
// with the mouse and a finger; then a mouse drag and a one-finger touch drag of tray blocks place
// them; hiding the page saves the game and showing it resumes;
// a reload resumes the same board and score; a screenshot shows the board the game holds; the
// canvas follows the window at the screen's pixel density. No console errors on the way.
// It prints the page's figures (first frame, frame rate, frame work during a drag).
//
// Usage: node browser_test.js PAGE_FOLDER   (the test page: scripts/web.sh --test-page)
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {PNG} = require('pngjs');
const puppeteer = require('puppeteer-core');
const {serve} = require('../../scripts/web/serve.js');

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const pageFolder = process.argv[2];
const shotFile = process.env.TOLVANIS_WEB_SHOT || path.join(os.tmpdir(), 'tolvanis-web-shot.png');

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The test hooks' view of the game, parsed.
async function state(page) {
  return JSON.parse(await page.evaluate(() => UTF8ToString(Module._tolvanis_test_state())));
}

async function waitFor(what, check, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value)
      return value;
    if (Date.now() > end)
      throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

async function reachedPlay(page) {
  const s = await state(page).catch(() => null);
  return s && s.play && s.play.state === 1 && s.play.slots.some((slot) => slot) ? s : null;
}

// Reaches the play screen with blocks in the tray, at rest.
async function playScreen(page) {
  await waitFor('the play screen', () => reachedPlay(page));
  await sleep(1500);  // the tray's blocks have flown in
  return await state(page);
}

// A first-time player's tutorial, played through: each step's block dragged onto its target,
// by mouse and by finger in turn. Returns the state of the first game after it.
async function playTutorial(page, drags) {
  let s = await playScreen(page);
  assert.ok(s.play.tutorial, 'a first-time player starts with the tutorial');
  for (let turn = 0; s.play.tutorial; ++turn) {
    assert.ok(turn < 10, 'the tutorial ends after its steps');
    const slot = s.play.slots.find((x) => x && x.drop);
    assert.ok(slot, `tutorial step ${s.play.step} offers a block`);
    const step = s.play.step;
    await drags[turn % drags.length](await toPage(page, slot.at), await toPage(page, slot.drop));
    s = await waitFor(`tutorial step ${step} to be done`, async () => {
      const now = await reachedPlay(page);
      return now && (!now.play.tutorial || now.play.step !== step) ? now : null;
    }, 10000);
    await sleep(1500);  // the next step's blocks have come in
    s = await state(page);
    console.log(`tutorial step ${step} done by ${turn % drags.length ? 'finger' : 'mouse'}`);
  }
  return playScreen(page);
}

function filled(board) {
  return [...board].filter((c) => c === '#').length;
}

// Canvas pixels (what the hooks report) to page (CSS) pixels.
async function toPage(page, point) {
  return page.evaluate((p) => {
    const canvas = document.getElementById('canvas');
    const rect = canvas.getBoundingClientRect();
    return {x: rect.left + p.x * rect.width / canvas.width,
            y: rect.top + p.y * rect.height / canvas.height};
  }, point);
}

async function movePath(from, to, steps, step) {
  for (let i = 1; i <= steps; ++i) {
    await step(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    await sleep(16);
  }
}

async function mouseDrag(page, from, to, steps = 12) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await sleep(50);
  await movePath(from, to, steps, (x, y) => page.mouse.move(x, y));
  await sleep(50);
  await page.mouse.up();
}

async function touchDrag(cdp, from, to, steps = 12) {
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
      {type, touchPoints: type === 'touchEnd' ? [] : [{x, y, id: 1}]});
  await touch('touchStart', from.x, from.y);
  await sleep(50);
  await movePath(from, to, steps, (x, y) => touch('touchMove', x, y));
  await sleep(50);
  await touch('touchEnd');
}

// Drags the first tray block that fits somewhere onto its first free place; returns the
// state before, the slot and the state once the drop has settled.
async function dropOne(page, drag, skip = -1) {
  const before = await state(page);
  const slot = before.play.slots.findIndex((s, i) => i !== skip && s && s.drop);
  assert.ok(slot >= 0, 'a tray block fits on the board');
  const from = await toPage(page, before.play.slots[slot].at);
  const to = await toPage(page, before.play.slots[slot].drop);
  await drag(from, to);
  const after = await waitFor('the drop to settle', async () => {
    const s = await state(page);
    return s.play && !s.play.slots[slot] && filled(s.play.board) > filled(before.play.board) ? s
                                                                                              : null;
  }, 5000);
  return {before, slot, after};
}

// The screenshot shows the board the game holds: empty cells look alike, each filled cell
// stands out from them.
function checkScreenshot(file, play) {
  const png = PNG.sync.read(fs.readFileSync(file));
  const pixel = (x, y) => {
    const i = (Math.round(y) * png.width + Math.round(x)) * 4;
    return [png.data[i], png.data[i + 1], png.data[i + 2]];
  };
  const {first, next} = play.cell;
  const dx = next.x - first.x, dy = next.y - first.y;
  // The mean colour of a small patch in the cell's middle.
  const cell = (row, col) => {
    const sum = [0, 0, 0];
    let n = 0;
    for (let oy = -0.15; oy <= 0.15; oy += 0.05)
      for (let ox = -0.15; ox <= 0.15; ox += 0.05, ++n)
        pixel(first.x + (col + ox) * dx, first.y + (row + oy) * dy).forEach((v, k) => sum[k] += v);
    return sum.map((v) => v / n);
  };
  const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  const empty = [], full = [];
  for (let row = 0; row < 8; ++row)
    for (let col = 0; col < 8; ++col)
      (play.board[row * 8 + col] === '#' ? full : empty).push(cell(row, col));
  assert.ok(full.length > 0 && empty.length > 0, 'the board has filled and empty cells');
  const emptyMean = [0, 1, 2].map((k) => empty.reduce((s, c) => s + c[k], 0) / empty.length);
  for (const c of empty)
    assert.ok(distance(c, emptyMean) < 30, `empty cells look alike (${c} vs ${emptyMean})`);
  for (const c of full)
    assert.ok(distance(c, emptyMean) > 60, `a filled cell stands out (${c} vs ${emptyMean})`);
}

async function frameRate(page, ms) {
  return page.evaluate((ms) => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const tick = (now) => {
      if (now - start >= ms)
        resolve(frames * 1000 / (now - start));
      else {
        ++frames;
        requestAnimationFrame(tick);
      }
    };
    requestAnimationFrame(tick);
  }), ms);
}

async function main() {
  if (!pageFolder || !fs.existsSync(path.join(pageFolder, 'index.html'))) {
    console.error('usage: node browser_test.js PAGE_FOLDER (built by scripts/web.sh --test-page)');
    process.exit(2);
  }
  const server = await serve(pageFolder, 0);
  const url = `http://127.0.0.1:${server.address().port}/?arg=--seed&arg=7`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tolvanis-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required', '--no-first-run'],
  });
  const problems = [];
  const figures = {};
  try {
    const page = await browser.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error')
        problems.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    await page.setViewport({width: 540, height: 960, deviceScaleFactor: 2, hasTouch: true,
                            isMobile: true});
    const cdp = await page.createCDPSession();

    // Reaches the play screen; the loading bar has gone; the canvas is drawn at the screen's
    // pixel density.
    await page.goto(url);
    const start = await playTutorial(page, [(a, b) => mouseDrag(page, a, b),
                                            (a, b) => touchDrag(cdp, a, b)]);
    figures.firstFrameMs = await page.evaluate(() => Module.tolvanisFirstFrame);
    assert.equal(await page.$('#loading'), null, 'the loading bar goes with the first frame');
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return {w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight};
    });
    assert.deepEqual(size, {w: 1080, h: 1920, cssW: 540, cssH: 960}, 'canvas fills the window');
    console.log(`play screen reached, score ${start.play.score}, board ${start.play.board}`);

    // A mouse drag and a one-finger touch drag each place a block.
    const byMouse = await dropOne(page, (a, b) => mouseDrag(page, a, b));
    console.log(`mouse drag placed slot ${byMouse.slot}: ${byMouse.after.play.board}`);
    const byTouch = await dropOne(page, (a, b) => touchDrag(cdp, a, b));
    console.log(`touch drag placed slot ${byTouch.slot}: ${byTouch.after.play.board}`);
    assert.notEqual(byMouse.slot, byTouch.slot);

    // Frame work during a slow drag of the last block (carried around, then put back).
    const last = (await state(page)).play.slots.findIndex((s) => s);
    const from = await toPage(page, (await state(page)).play.slots[last].at);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    const fps = frameRate(page, 2000);
    await movePath(from, {x: from.x, y: from.y - 300}, 120, (x, y) => page.mouse.move(x, y));
    figures.dragFps = await fps;
    figures.dragFrameWork = JSON.parse(
        await page.evaluate(() => UTF8ToString(Module._tolvanis_test_frame_work(100))));
    await page.mouse.move(from.x, from.y);
    await page.mouse.up();
    await sleep(1000);
    figures.idleFps = await frameRate(page, 2000);

    // Hidden: the game saves (the data folder reaches the browser's storage); shown: it plays
    // on with the same board.
    const placed = await state(page);
    const persisted = await page.evaluate(() => Module.tolvanisPersisted);
    const other = await browser.newPage();
    await other.bringToFront();
    await waitFor('the page to be hidden', () => page.evaluate(() => document.hidden), 5000);
    await waitFor('the saved game to reach the browser storage',
                  () => page.evaluate((n) => Module.tolvanisPersisted > n, persisted), 5000);
    await page.bringToFront();
    await waitFor('the page to be shown', () => page.evaluate(() => !document.hidden), 5000);
    await other.close();
    const shown = await playScreen(page);
    assert.equal(shown.play.board, placed.play.board, 'the board stays when the page comes back');

    // The browser's back gesture is the game's back key, and the page stays.
    await page.goBack();
    await sleep(300);
    assert.equal(page.url(), url, 'the back gesture keeps the game');

    // A reload resumes the same board and score.
    await page.reload();
    const resumed = await playScreen(page);
    assert.equal(resumed.play.board, placed.play.board, 'the reload resumes the board');
    assert.equal(resumed.play.score, placed.play.score, 'the reload resumes the score');
    assert.deepEqual(resumed.play.slots.map((s) => s && s.type),
                     placed.play.slots.map((s) => s && s.type), 'the reload resumes the tray');
    console.log(`reload resumed score ${resumed.play.score}, board ${resumed.play.board}`);

    // The screenshot shows that board.
    await page.screenshot({path: shotFile});
    checkScreenshot(shotFile, resumed.play);
    console.log(`screenshot ${shotFile} shows the board`);

    // A wide window: the canvas follows it at the screen's density.
    await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
    await waitFor('the canvas to follow the window', () => page.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.width === 1280 && c.height === 720;
    }), 5000);
    await playScreen(page);

    assert.deepEqual(problems, [], 'no console errors');
    console.log('figures: ' + JSON.stringify(figures));
    console.log('browser test passed');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
