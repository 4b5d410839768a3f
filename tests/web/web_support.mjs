// What the browser test and the web figures share: a plain static server for the
// site and a headless Chromium started the same way.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8', '.json': 'application/json' };

// Serves `root` on 127.0.0.1 at a free port. `gzip` sends bodies gzipped as a
// common host does (level 6); `sent` counts each file's raw and gzipped bytes.
export function serve(root, { gzip = false, headers = {} } = {}) {
  const sent = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404).end('not found'); return; }
      const head = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', ...headers };
      if (!gzip) { res.writeHead(200, head).end(body); return; }
      const gz = zlib.gzipSync(body, { level: 6 });
      sent.set(path.basename(file), { raw: body.length, gz: gz.length });
      res.writeHead(200, { ...head, 'Content-Encoding': 'gzip', 'Cache-Control': 'no-store' }).end(gz);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, sent })));
}

// The first of `names` that is an executable on PATH, or null.
export function onPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of names) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
    }
  return null;
}

// Headless Chromium from PATH with a fresh profile and no background traffic
// (this machine's network is closed); no sandbox only when running as root.
// The profile folder is the caller's to remove.
export async function launchChromium(puppeteer, profilePrefix, viewport) {
  const chromium = onPath(['chromium', 'chromium-browser']);
  if (!chromium) { console.error('no chromium on PATH (apt-get install chromium)'); process.exit(2); }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), profilePrefix));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args, defaultViewport: viewport });
  return { browser, profile };
}
