// Measures the web build in headless chromium on the phone viewport (a report, not a test):
// the bytes the page loads, the time from navigation to the title, and the frame time.
//   node bench/web/page-bench.mjs [build-web] [--shots DIR]   (after scripts/web --build)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const {launch, phonePage, runScript, serveStatic, writeScript} = await import('../../tests/web/harness.mjs');

const args = process.argv.slice(2);
const pageDir = path.resolve(args.find((a) => !a.startsWith('--')) || 'build-web');
const shots = args.includes('--shots') ? args[args.indexOf('--shots') + 1] : null;
const scripts = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-bench-'));
const site = await serveStatic(pageDir, scripts);
const {browser} = await launch();
const {page, log} = await phonePage(browser);
let bytes = 0;
const client = await page.target().createCDPSession();
await client.send('Network.enable');
client.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
const t0 = Date.now();
await page.goto(site.url + '?nosw=1', {waitUntil: 'load'});
await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'), {timeout: 120000});
await new Promise((r) => { const id = setInterval(() => { if (log.some((l) => l.includes('brelmo oninit'))) { clearInterval(id); r(); } }, 20); });
const toTitle = Date.now() - t0;
const frames = await page.evaluate(() => new Promise((resolve) => {
  const times = [];
  let last = performance.now();
  const step = (t) => { times.push(t - last); last = t; if (times.length < 120) requestAnimationFrame(step); else resolve(times); };
  requestAnimationFrame(step);
}));
frames.sort((a, b) => a - b);
console.log(`bytes loaded: ${bytes} (${(bytes / 1048576).toFixed(2)} MiB)`);
console.log(`navigation to title: ${toTitle} ms`);
console.log(`browser frame interval: median ${frames[60].toFixed(1)} ms, 95th ${frames[114].toFixed(1)} ms (the game draws at 30 fps)`);
if (shots) {
  await page.screenshot({path: path.join(shots, 'web-title.png')});
  const s = writeScript(scripts, 'town.txt', ['frames 5', 'tap HostOverlay/box/closeButton', 'tap TitleCanvas/startButton', 'frames 12', 'seconds 4',
    'tap CommonCanvas/tutorialPanel/closeButton', 'seconds 2']);
  await runScript(page, log, site.url + '?nosw=1&script=' + s);
  await new Promise((r) => setTimeout(r, 500));
  await page.screenshot({path: path.join(shots, 'web-town.png')});
  // Into the dungeon, walking until the gauge opens a battle, then the fight.
  const walk = [];
  for (let i = 0; i < 30; i++) walk.push('stick left 30', 'stick right 30');
  const b = writeScript(scripts, 'battle.txt', [
    'tap TitleCanvas/startButton', 'frames 12', 'seconds 1', 'stick up 300',
    'seconds 2', ...walk, 'tap CommonCanvas/battlePanel/battleStartButton', 'frames 2',
    'tap HostOverlay/box/closeButton', 'tap CommonCanvas/battlePanel/battleStartButton', 'frames 20']);  // the demo advert shown as a battle opens
  const r = await runScript(page, log, site.url + '?nosw=1&script=' + b, 180000);
  if (!r.ok) console.log('battle screenshot: ' + r.last);
  await page.screenshot({path: path.join(shots, 'web-battle.png')});
}
await browser.close();
await site.stop();
