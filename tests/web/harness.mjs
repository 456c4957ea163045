// Helpers of the browser tests: a static server for build-web/ on a free loopback port
// (stoppable, to cut the network), Debian's chromium headless through puppeteer-core, and
// driver scripts run in the page with `?script=`.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};

// Serves `root`; paths under /scripts/ come from `scripts` (the tests' driver scripts).
export async function serveStatic(root, scripts) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let rel = decodeURIComponent(url.pathname);
    let base = root;
    if (rel.startsWith('/scripts/')) { base = scripts; rel = rel.slice('/scripts'.length); }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(base, path.normalize(rel).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(base) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Content-Length': body.length, 'Cache-Control': 'no-cache'});
    res.end(body);
  });
  server.keepAliveTimeout = 100;
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Stops answering at once: open connections are cut too.
    stop: () => new Promise((resolve) => { for (const s of sockets) s.destroy(); server.close(resolve); }),
  };
}

export function findChromium() {
  if (process.env.VORLANE_CHROMIUM) return process.env.VORLANE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set VORLANE_CHROMIUM)');
}

// A fresh browser with its own profile; the profile may be kept for a later launch.
export async function launch(profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-chromium-'))) {
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({executablePath: findChromium(), args, headless: 'new',
                                          protocolTimeout: 120000});
  return {browser, profile};
}

// A phone's viewport: 390 x 844 CSS pixels, touch.
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  return {page, log};
}

// Opens `url` and waits for the script's last line; returns every console line.
export async function runScript(page, log, url, timeoutMs = 90000) {
  const start = log.length;
  await page.goto(url, {waitUntil: 'load'});
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const lines = log.slice(start);
    const last = lines.find((l) => l === 'script done' || l.startsWith('script failed'));
    if (last) return {ok: last === 'script done', lines, last};
    if (Date.now() > deadline) return {ok: false, lines, last: 'timed out'};
    await new Promise((r) => setTimeout(r, 100));
  }
}

export function writeScript(dir, name, steps) {
  fs.writeFileSync(path.join(dir, name), steps.join('\n') + '\n');
  return `scripts/${name}`;
}
