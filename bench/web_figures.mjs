#!/usr/bin/env node
// Figures of the browser build beside the desktop build's, on this machine:
// bytes a first visit downloads (gzipped as a static host would send them), the
// time from navigation to the first frame, and what each scene switch of level 1
// by autoplay costs (the page's longest frame gap at the switch, and the game's
// own stall_ms from --stats). Not a test: it prints the figures and the budgets.
//
//   node bench/web_figures.mjs [--site build-web/site] [--exe build/sprinkle-lane] [--no-desktop]
//
// Needs chromium, puppeteer-core (npm ci in tests/web) and, for the desktop side,
// xvfb-run.
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const { launchChromium, serve } = await import(path.join(root, 'tests/web/web_support.mjs'));

const opts = { site: path.join(root, 'build-web/site'), exe: path.join(root, 'build/sprinkle-lane'), desktop: true, runs: 3 };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--site') opts.site = path.resolve(process.argv[++i]);
  else if (a === '--exe') opts.exe = path.resolve(process.argv[++i]);
  else if (a === '--no-desktop') opts.desktop = false;
  else if (a === '--runs') opts.runs = Number(process.argv[++i]);
  else { console.error(`unknown option ${a}`); process.exit(2); }
}
const BUDGET_BYTES = 2.5e6, BUDGET_STALL_MS = 50;

// In the page before its own scripts: the time of the first WebGL draw's frame,
// every animation frame's time, and the time each trace line came.
function instrument() {
  window.__figures = { firstFrame: null, frames: [], lines: [] };
  const f = window.__figures;
  const wrap = (proto) => {
    for (const name of ['drawElements', 'drawArrays']) {
      const orig = proto[name];
      proto[name] = function (...args) {
        if (f.firstFrame === null) { f.firstFrame = -1; Promise.resolve().then(() => { f.firstFrame = performance.now(); }); }
        return orig.apply(this, args);
      };
    }
  };
  if (window.WebGLRenderingContext) wrap(WebGLRenderingContext.prototype);
  if (window.WebGL2RenderingContext) wrap(WebGL2RenderingContext.prototype);
  const tick = (t) => { f.frames.push(t); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  const log = console.log.bind(console);
  console.log = (text, ...rest) => {
    if (typeof text === 'string' && text.startsWith('{"t"')) f.lines.push([performance.now(), text]);
    log(text, ...rest);
  };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const ms = (v) => (v === null || v === undefined ? 'n/a' : `${v.toFixed(1)} ms`);

async function browserFigures() {
  const { server, sent } = await serve(opts.site, { gzip: true });
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const { browser, profile } = await launchChromium(puppeteer, 'sprinkle-web-figures-', { width: 1280, height: 720 });
  const out = {};
  try {
    // First visits, each in a fresh context (no HTTP cache, no IndexedDB).
    const firsts = [];
    for (let i = 0; i < opts.runs; ++i) {
      sent.clear();
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(instrument);
      await page.goto(`${base}?seconds=30`);
      await page.waitForFunction(() => window.__figures.firstFrame > 0, { timeout: 60000 });
      firsts.push(await page.evaluate(() => window.__figures.firstFrame));
      out.bytes = [...sent.entries()];
      await context.close();
    }
    out.firstFrame = firsts;
    // Level 1 by autoplay: every switch, the page's frames and the game's own figures.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(instrument);
    await page.exposeFunction('__ended', () => {});
    await page.goto(`${base}?autoplay&levels=1&trace=console&stats=/tmp/stats.json`);
    await page.waitForFunction(() => document.getElementById('ended').classList.contains('shown'),
      { timeout: 400000, polling: 500 });
    const got = await page.evaluate(() => {
      let stats = null;
      try { stats = JSON.parse(new TextDecoder().decode(Module.FS.readFile('/tmp/stats.json'))); } catch (e) { /* none */ }
      return { stats, frames: window.__figures.frames, lines: window.__figures.lines };
    });
    out.stats = got.stats;
    // A switch's stall as the page sees it: the longest frame gap from its trace line to 300 ms after.
    // The run's first scene is its start, not a switch (the first-frame figure is its cost).
    out.switches = [];
    let first = true;
    for (const [t, text] of got.lines) {
      const e = JSON.parse(text);
      if (e.type !== 'scene') continue;
      if (first) { first = false; continue; }
      let worst = 0;
      for (let i = 1; i < got.frames.length; ++i)
        if (got.frames[i] >= t && got.frames[i] - 300 <= t) worst = Math.max(worst, got.frames[i] - got.frames[i - 1]);
      out.switches.push({ to: e.name, gap: worst });
    }
    const gaps = got.frames.slice(1).map((v, i) => v - got.frames[i]);
    out.medianFrame = median(gaps);
    out.frames = gaps.length;
    // Anywhere in the run, a second after its start on (pictures of the next scenes are made during play).
    const begun = got.lines.length ? got.lines[0][0] + 1000 : 0;
    out.worstFrame = Math.max(0, ...gaps.filter((g, i) => got.frames[i] >= begun));
    out.longFrames = gaps.filter((g, i) => got.frames[i] >= begun && g > 34).length;
    await context.close();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return out;
}

function desktopFigures() {
  if (!fs.existsSync(opts.exe)) return null;
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'sprinkle-desktop-figures-'));
  const env = { ...process.env, XDG_CACHE_HOME: path.join(tmp, 'cache') };  // a cold picture cache
  const run = (extra, name) => {
    const stats = path.join(tmp, name);
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', opts.exe, '--data-dir', path.join(tmp, name + '-data'),
      '--stats', stats, ...extra], { env, stdio: 'ignore', timeout: 600000 });
    return JSON.parse(fs.readFileSync(stats, 'utf8'));
  };
  const firsts = [];
  for (let i = 0; i < opts.runs; ++i) firsts.push(run(['--seconds', '1'], `first-${i}.json`).first_frame_ms);
  const level = run(['--autoplay', '--levels', '1'], 'level1.json');
  fs.rmSync(tmp, { recursive: true, force: true });
  return { firstFrame: firsts, stats: level };
}

const web = await browserFigures();
const desk = opts.desktop ? desktopFigures() : null;

let total = 0, totalRaw = 0;
console.log('First visit, bytes sent (gzip level 6):');
for (const [name, { raw, gz }] of web.bytes) {
  total += gz, totalRaw += raw;
  console.log(`  ${name.padEnd(12)} ${(gz / 1e6).toFixed(3)} MB  (${(raw / 1e6).toFixed(3)} MB as built)`);
}
console.log(`  total        ${(total / 1e6).toFixed(3)} MB  (${(totalRaw / 1e6).toFixed(3)} MB)  budget ${BUDGET_BYTES / 1e6} MB: ${total <= BUDGET_BYTES ? 'within' : 'OVER'}`);
console.log(`Time to the first frame (median of ${opts.runs}):`);
console.log(`  headless Chromium, from navigation: ${ms(median(web.firstFrame))}  [${web.firstFrame.map((v) => v.toFixed(0)).join(', ')}]`);
if (desk) console.log(`  desktop (Xvfb), from process start: ${ms(median(desk.firstFrame))}  [${desk.firstFrame.map((v) => v.toFixed(0)).join(', ')}]`);
console.log(`Scene switches of level 1 by autoplay (median frame in the page ${ms(web.medianFrame)}):`);
const gameWeb = web.stats ? web.stats.switches : [];
const gameDesk = desk ? desk.stats.switches : [];
console.log('  to                page gap    game stall (web)  game stall (desktop)');
// The game's figures list switches only (not the first scene): matched by name, in order.
const matcher = (list) => { let at = 0; return (to) => {
  for (let j = at; j < list.length; ++j) if (list[j].to === to) { at = j + 1; return list[j]; }
  return null; }; };
const nextWeb = matcher(gameWeb), nextDesk = matcher(gameDesk);
web.switches.forEach((s) => {
  const gw = nextWeb(s.to), gd = nextDesk(s.to);
  console.log(`  ${s.to.padEnd(16)}  ${ms(s.gap).padStart(9)}  ${ms(gw && gw.stall_ms).padStart(16)}  ${ms(gd && gd.stall_ms).padStart(20)}`);
});
const worstPage = Math.max(0, ...web.switches.map((s) => s.gap));
const worstWeb = Math.max(0, ...gameWeb.map((s) => s.stall_ms || 0));
const worstDesk = Math.max(0, ...gameDesk.map((s) => s.stall_ms || 0));
console.log(`  longest frame gap in the page anywhere after the start: ${ms(web.worstFrame)}; gaps over two frames: ${web.longFrames} of ${web.frames}`);
if (web.stats) console.log(`  pictures waited for: web ${web.stats.pictures_waited_for}` + (desk ? `, desktop ${desk.stats.pictures_waited_for}` : ''));
console.log(`  worst: page ${ms(worstPage)}, game (web) ${ms(worstWeb)}, game (desktop) ${desk ? ms(worstDesk) : 'n/a'}; budget ${BUDGET_STALL_MS} ms: ${worstPage <= BUDGET_STALL_MS ? 'within' : 'OVER'}`);
