#!/usr/bin/env node
// The browser build in headless Chromium: serves the site on 127.0.0.1 with a
// plain static server and plays it as a child and a grown-up would.
//
//   node tests/web/run_web_test.mjs [SITE] [--isolated] [--trace-to WHERE] [--timeout S] [--only TEXT]
//
// SITE defaults to build-web/site. --isolated serves the headers a threaded build
// needs (a build with threads does not run on a plain host: that is what the
// default checks). --trace-to names what the page's trace option gets (default
// console); --only runs the checks whose name has TEXT. Prints one line per
// check; exits 0 when all pass.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { launchChromium, serve } from './web_support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const opts = { site: path.resolve(here, '../../build-web/site'), isolated: false, traceTo: 'console', timeout: 420 };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--isolated') opts.isolated = true;
  else if (a === '--trace-to') opts.traceTo = process.argv[++i];
  else if (a === '--timeout') opts.timeout = Number(process.argv[++i]);
  else if (a === '--only') opts.only = process.argv[++i];
  else if (!a.startsWith('--')) opts.site = path.resolve(a);
  else { console.error(`unknown option ${a}`); process.exit(2); }
}
if (!fs.existsSync(path.join(opts.site, 'index.html'))) {
  console.error(`no site at ${opts.site} (make web builds it)`);
  process.exit(2);
}

// A page of the game with its trace lines collected as they come.
class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.problems = [];
    this.waiters = [];
    page.on('console', (m) => this.#text(m.text(), m.type()));
    page.on('pageerror', (e) => this.problems.push(`page error: ${e.message}`));
  }
  #text(text, kind) {
    for (const line of text.split('\n')) {
      if (line.startsWith('{')) {
        try {
          const event = JSON.parse(line);
          this.lines.push(event);
          if (event.type === 'fault') this.problems.push(`fault: ${event.text}`);
        } catch { /* not a trace line */ }
      } else if (kind === 'error' && line.includes('[sprinkle] stopped')) {
        this.problems.push(line);
      }
    }
    this.waiters = this.waiters.filter((w) => !w());
  }
  // Resolves with the first trace line (from index `from` on) that `match` accepts.
  waitFor(match, seconds, what, from = 0) {
    return new Promise((resolve, reject) => {
      const check = () => {
        for (let i = from; i < this.lines.length; ++i)
          if (match(this.lines[i])) { clearTimeout(timer); resolve(this.lines[i]); return true; }
        return false;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        reject(new Error(`no ${what} within ${seconds} s` + (this.problems.length ? ` (${this.problems[0]})` : '')));
      }, seconds * 1000);
      if (!check()) this.waiters.push(check);
    });
  }
  // Page pixels of a point of the game's view (10 units high, 16:9, centred, y up).
  async pixelOf(x, y) {
    return this.page.evaluate((x, y) => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const ppu = Math.min(r.width / (10 * 16 / 9), r.height / 10);
      return { x: r.left + r.width / 2 + x * ppu, y: r.top + r.height / 2 - y * ppu };
    }, x, y);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Taps until the game answers, as a child taps again: on a loaded machine the
// frames are slow and a button may still be flying in. Resolves with the answer.
async function tapUntil(game, tap, match, what, tries = 6, seconds = 4) {
  for (let i = 1; ; ++i) {
    const from = game.lines.length;
    await tap();
    try {
      return await game.waitFor(match, seconds, what, from);
    } catch (e) {
      if (i === tries) throw new Error(`${e.message}, after ${tries} taps`);
    }
  }
}
const scene = (name) => (e) => e.type === 'scene' && e.name === name;

// Distinct colours of a PNG (8-bit RGB or RGBA, not interlaced), as Chromium writes them.
function distinctColours(png) {
  let at = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), kind = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + len);
    if (kind === 'IHDR') {
      w = body.readUInt32BE(0); h = body.readUInt32BE(4); type = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (type !== 2 && type !== 6)) throw new Error('unexpected PNG kind');
    } else if (kind === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp, raw = zlib.inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(stride * h), seen = new Set();
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? out[y * stride + i - bpp] : 0, b = y ? out[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y ? out[(y - 1) * stride + i - bpp] : 0;
      let v = src[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + i] = v & 255;
    }
    for (let x = 0; x < w; ++x) { const p = y * stride + x * bpp; seen.add((out[p] << 16) | (out[p + 1] << 8) | out[p + 2]); }
  }
  return seen.size;
}

async function main() {
  const isolated = opts.isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};
  const { server } = await serve(opts.site, { headers: isolated });
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const { browser, profile } = await launchChromium(puppeteer, 'sprinkle-web-test-', { width: 900, height: 700 });
  const trace = `trace=${encodeURIComponent(opts.traceTo)}`;
  const results = [];
  const check = async (name, body) => {
    if (opts.only && !name.includes(opts.only)) return;
    const started = Date.now();
    try {
      const detail = await body();
      results.push(true);
      console.log(`ok   ${name}: ${detail} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      results.push(false);
      console.log(`FAIL ${name}: ${e.message}`);
    }
  };
  // Each check in its own browser context: its own IndexedDB, so a first visit is a first visit.
  const open = async (query) => {
    const context = await browser.createBrowserContext();
    const game = new GamePage(await context.newPage());
    await game.page.goto(`${base}?${query}`);
    return game;
  };
  const noFaults = (game) => { if (game.problems.length) throw new Error(game.problems.join('; ')); };

  try {
    let played = null;
    await check('autoplay of level 1 opens level 2', async () => {
      played = await open(`autoplay&levels=1&${trace}`);
      await played.waitFor(scene('mainmenu'), 60, 'main menu');
      const unlock = await played.waitFor((e) => e.type === 'store' && e.key === 'Level2Lock' && e.value === 1,
        opts.timeout, 'Level2Lock store line');
      noFaults(played);
      return `Level2Lock at game time ${unlock.t} s, frame ${unlock.frame}; ${played.lines.length} trace lines`;
    });

    await check('autoplay of level 1, then progress survives a reload', async () => {
      if (!played) throw new Error('no autoplayed page');
      await sleep(1500);  // the write's sync runs on its own; a child would not reload faster
      // Already in IndexedDB while the page is still open: a tab that is killed
      // rather than closed gets no pagehide to sync in. (IDBFS keeps each file
      // under its path in the store FILE_DATA of a database named after the mount.)
      const stored = await played.page.evaluate((dir) => new Promise((resolve) => {
        const open = indexedDB.open(dir);
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          try {
            const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(`${dir}/prefs.json`);
            get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
            get.onerror = () => resolve(null);
          } catch (e) { resolve(null); }
        };
      }), await played.page.evaluate(() => Module.sprinkleDataDir));
      if (!stored || (JSON.parse(stored).keys || {}).Level2Lock !== 1)
        throw new Error(`Level2Lock is not in IndexedDB 1.5 s after it was stored: ${stored && stored.trim()}`);
      const before = played.lines.length;
      await played.page.goto(`${base}?${trace}`);
      await played.waitFor(scene('mainmenu'), 60, 'main menu after the reload', before);
      const prefs = await played.page.evaluate(() => {
        const FS = Module.FS, dir = Module.sprinkleDataDir;
        try { return FS.readFile(`${dir}/prefs.json`, { encoding: 'utf8' }); } catch (e) { return null; }
      });
      if (!prefs) throw new Error('no prefs.json in the save folder after the reload');
      const kept = JSON.parse(prefs).keys || {};
      if (kept.Level2Lock !== 1) throw new Error(`Level2Lock not kept: ${prefs.trim()}`);
      noFaults(played);
      return `kept after the reload: ${JSON.stringify(kept)}`;
    });

    await check('a tap on play answers, and the sound plays after the first tap', async () => {
      const game = await open(trace);
      await game.waitFor(scene('mainmenu'), 60, 'main menu');
      await sleep(1000);  // the notice comes in
      // SDL's audio context: suspended until a tap where the browser asks for one.
      const audio = () => game.page.evaluate(() => {
        const c = window.Module && Module.SDL2 && Module.SDL2.audioContext;
        return c ? { state: c.state, time: c.currentTime } : null;
      });
      const before = await audio();
      if (!before) throw new Error('no audio context: the sound did not open');
      const at = async (x, y) => { const p = await game.pixelOf(x, y); await game.page.mouse.click(p.x, p.y); };
      await tapUntil(game, () => at(0, -1.95), (e) => e.type === 'press' && e.name === 'noticeOk', 'press on the notice');
      const to = await tapUntil(game, () => at(0, -2.24), scene('selection'), 'the level selection after a tap on play');
      const first = await audio();
      await sleep(500);
      const later = await audio();
      if (later.state !== 'running' || !(later.time > first.time))
        throw new Error(`the sound does not play after the taps: ${later.state}, clock ${first.time} -> ${later.time}`);
      noFaults(game);
      return `selection at frame ${to.frame}; audio ${before.state} before the first tap, ${later.state} after`;
    });

    // Through the parental gate (its question is in the trace) to the corner's full-screen button.
    await check('the grown-ups corner goes full screen and back', async () => {
      const game = await open(`no-ads&${trace}`);
      const warnings = [];
      game.page.on('console', (m) => { if (m.text().includes('[sprinkle]')) warnings.push(m.text()); });
      await game.waitFor(scene('mainmenu'), 60, 'main menu');
      await sleep(1000);  // the notice comes in
      const at = async (x, y) => { const p = await game.pixelOf(x, y); await game.page.mouse.click(p.x, p.y); };
      const pressOn = (name) => (e) => e.type === 'press' && e.name === name;
      await tapUntil(game, () => at(0, -1.95), pressOn('noticeOk'), 'press on the notice');
      await sleep(500);  // the notice goes
      const gate = await tapUntil(game, () => at(8.2, 3.45), (e) => e.type === 'gate' && e.action === 'open',
        'the parental gate');
      await sleep(500);  // the gate comes in
      for (const digit of gate.answer) {
        const i = digit - 1;
        await tapUntil(game, () => at(1.3 + 1.2 * (i % 3), 0.75 - 1.2 * Math.floor(i / 3)), pressOn(`gateKey${digit}`),
          `press on key ${digit}`, 1);
      }
      await game.waitFor((e) => e.type === 'gate' && e.action === 'passed', 5, 'the gate passed');
      await sleep(500);  // the corner comes in
      const full = () => game.page.evaluate(() => (document.fullscreenElement ? document.fullscreenElement.tagName : null));
      const whenFull = async (want) => {
        for (let i = 0; i < 20 && (await full() !== null) !== want; ++i) await sleep(100);
        return full();
      };
      await tapUntil(game, () => at(-1.5, -2.7), pressOn('fullscreenBtn'), 'press on full screen', 3);
      const on = await whenFull(true);
      if (on !== 'HTML') throw new Error(`no full screen after the press: ${on}` + (warnings.length ? ` (${warnings.join('; ')})` : ''));
      await tapUntil(game, () => at(-1.5, -2.7), pressOn('fullscreenBtn'), 'the second press on full screen', 3);
      const off = await whenFull(false);
      if (off !== null) throw new Error(`still full screen after the second press: ${off}`);
      noFaults(game);
      return `the page full screen (${on}) after the press, and back after the next`;
    });

    await check('a touch drag moves an item', async () => {
      const game = await open(`scene=3&no-ads&${trace}`);
      const cdp = await game.page.createCDPSession();
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await game.waitFor(scene('scene1'), 60, 'level 1');
      await game.waitFor((e) => e.type === 'sound' && e.clip === 'pop', 30, 'the items coming in');
      const from = await game.pixelOf(-3.1, 2.775), to = await game.pixelOf(7.25, -1.8);
      const touch = (type, p) => cdp.send('Input.dispatchTouchEvent',
        { type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }] });
      // Whichever sugar is under the finger (the row settles as it comes in).
      let down = false;
      const pressed = await tapUntil(game, async () => {
        if (down) await touch('touchEnd', from);
        await touch('touchStart', from);
        down = true;
      }, (e) => e.type === 'press' && /^sugar/.test(e.name), 'press on a sugar');
      for (let i = 1; i <= 40; ++i) {
        await touch('touchMove', { x: from.x + (to.x - from.x) * i / 40, y: from.y + (to.y - from.y) * i / 40 });
        await sleep(40);
      }
      await sleep(500);  // held over the cart for a few frames, as a child would
      await touch('touchEnd', to);
      const landed = await game.waitFor((e) => e.type === 'log' && /Collision/.test(e.text), 15,
        'the sugar in the cart');
      noFaults(game);
      return `${pressed.name} pressed at frame ${pressed.frame}, in the cart at frame ${landed.frame}`;
    });

    await check('the menu is not blank', async () => {
      const game = await open(trace);
      await game.waitFor(scene('mainmenu'), 60, 'main menu');
      await sleep(2500);
      const colours = distinctColours(Buffer.from(await game.page.screenshot({ type: 'png' })));
      if (colours < 64) throw new Error(`only ${colours} colours on the screen`);
      return `${colours} distinct colours`;
    });

    // A page cannot quit: the end of a run (here a time limit, as the exit dialog's yes) offers to play again.
    await check('the end of the run offers to play again', async () => {
      const game = await open(`seconds=2&no-ads&${trace}`);
      await game.page.waitForSelector('#ended.shown', { visible: true, timeout: 60000 });
      const from = game.lines.length;
      await Promise.all([game.page.waitForNavigation({ timeout: 60000 }), game.page.click('#again')]);
      await game.waitFor(scene('mainmenu'), 60, 'the main menu after play again', from);
      noFaults(game);
      return 'ended, then the menu again';
    });

    await check('a phone held upright is asked to turn; the canvas is sharp', async () => {
      const game = await open(trace);
      const page = game.page;
      await game.waitFor(scene('mainmenu'), 60, 'main menu');
      const shown = async (width, height) => {
        await page.emulate({ viewport: { width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
          userAgent: await browser.userAgent() });
        await sleep(500);
        return page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
      };
      const upright = await shown(390, 844), sideways = await shown(844, 390);
      if (!upright || sideways) throw new Error(`the picture shows upright: ${upright}, on its side: ${sideways}`);
      const size = await page.evaluate(() => {
        const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
        return { backing: [c.width, c.height], css: [r.width, r.height], ratio: devicePixelRatio };
      });
      const want = size.css.map((v) => Math.floor(v * size.ratio));
      if (Math.abs(size.backing[0] - want[0]) > 2 || Math.abs(size.backing[1] - want[1]) > 2)
        throw new Error(`canvas backing ${size.backing.join('x')} for ${size.css.join('x')} at ratio ${size.ratio}`);
      noFaults(game);
      return `picture upright only; canvas ${size.backing.join('x')} for ${size.css.join('x')} CSS px`;
    });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  process.exit(results.every(Boolean) ? 0 : 1);
}

main().catch((e) => { console.error(e); process.exit(1); });
