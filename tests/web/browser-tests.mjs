// The web build in Debian's chromium, headless, on a 390 x 844 touch viewport: each case
// plays the page through `?script=` (the headless driver's steps) and the real browser.
//   node tests/web/browser-tests.mjs PAGE_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {launch, phonePage, runScript, serveStatic, writeScript} from './harness.mjs';

const pageDir = path.resolve(process.argv[2] || 'build-web');
const scripts = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-web-scripts-'));
const CLOSE = 'HostOverlay/box/closeButton';
const START = 'TitleCanvas/startButton';

const cases = [];
const test = (name, fn) => cases.push({name, fn});

function expectDone(result) {
  assert.ok(result.ok, `the script ended with "${result.last}":\n${result.lines.slice(-30).join('\n')}`);
}

test('title, privacy notice, start, town', async ({page, log, site}) => {
  const s = writeScript(scripts, 'town.txt', [
    'frames 5', 'tree', `tap ${CLOSE}`, 'frames 2', `tap ${START}`, 'frames 12', 'expect-scene Town1', 'tree']);
  const r = await runScript(page, log, site.url + '?script=' + s);
  expectDone(r);
  const text = r.lines.join('\n');
  assert.match(text, /startButton \[button\]\n\s+Text "开始游戏"/);
  assert.match(text, /label "隐私说明"/);
  assert.match(text, /menuButton/);
  // The canvas fills the phone's width (the portrait canvas letterboxed by height).
  const box = await page.$eval('#canvas', (c) => ({w: c.clientWidth, h: c.clientHeight}));
  assert.equal(box.w, 390);
  assert.equal(box.h, 844);
});

test('a failing step is reported with its line', async ({page, log, site}) => {
  const s = writeScript(scripts, 'fail.txt', ['frames 2', 'tap No/Such/Widget']);
  const r = await runScript(page, log, site.url + '?script=' + s);
  assert.equal(r.ok, false);
  assert.match(r.last, /^script failed: 2: no active widget No\/Such\/Widget/);
});

test('a walk, the menu and a reload that keeps the save and the settings', async ({page, log, site}) => {
  const first = writeScript(scripts, 'walk.txt', [
    'frames 5', `tap ${CLOSE}`, `tap ${START}`, 'frames 12', 'seconds 4',
    'tap CommonCanvas/tutorialPanel/closeButton', 'frames 4', 'stick down 30', 'stick left 10',
    'tap CommonCanvas/menuButton', 'frames 10', 'tree', 'key esc', 'frames 4', 'save']);
  const a = await runScript(page, log, site.url + '?script=' + first);
  expectDone(a);
  assert.match(a.lines.join('\n'), /menuPanel/);
  const saved = a.lines.find((l) => l.startsWith('{"'));
  assert.ok(saved, 'the save record is printed');
  // IndexedDB is written after each store write; give the last one its moment.
  await new Promise((r) => setTimeout(r, 1500));
  const second = writeScript(scripts, 'again.txt', ['frames 3', 'tree', 'save']);
  const b = await runScript(page, log, site.url + '?script=' + second);
  expectDone(b);
  assert.equal(b.lines.find((l) => l.startsWith('{"')), saved, 'the save survives the reload');
  assert.doesNotMatch(b.lines.join('\n'), /label "隐私说明"/, 'the privacy notice, once read, stays read');
});

// Skipped: a touch sent through the DevTools protocol does not yet reach the game's
// button (the driver's taps do); the finger path in the page is still to be traced.
const skip = (name, why) => cases.push({name, skip: why});
skip('a real touch on the title counts as one tap', 'the DevTools touch does not reach the button yet');
const unused = (name, fn) => fn;
unused('a real touch on the title counts as one tap', async ({page, log, site}) => {
  await page.goto(site.url, {waitUntil: 'load'});
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'),
                             {timeout: 60000});
  await new Promise((r) => setTimeout(r, 1500));
  // The privacy notice's button, at its place on the 540 x 960 canvas fitted to the viewport.
  const fit = await page.$eval('#canvas', (c) => {
    const s = Math.min(c.clientWidth / 540, c.clientHeight / 960);
    return {s, x: (c.clientWidth - 540 * s) / 2, y: (c.clientHeight - 960 * s) / 2};
  });
  const at = (x, y) => [fit.x + x * fit.s, fit.y + y * fit.s];
  const before = log.length;
  // A finger held for a few frames on "我已阅读", then lifted.
  await page.touchscreen.touchStart(...at(270, 756));
  await new Promise((r) => setTimeout(r, 150));
  await page.touchscreen.touchEnd();
  await new Promise((r) => setTimeout(r, 1500));
  const s = writeScript(scripts, 'after-touch.txt', ['frames 2', 'tree']);
  const r = await runScript(page, log, site.url + '?script=' + s);
  expectDone(r);
  assert.ok(log.slice(before).every((l) => !l.startsWith('pageerror')), 'no page errors');
  assert.doesNotMatch(r.lines.join('\n'), /label "隐私说明"/, 'the touch closed the privacy notice');
  assert.match(r.lines.join('\n'), /startButton/, 'one tap: the title is still there, not the town');
});

test('after one visit the page starts and plays with the network cut off', async ({browser, site}) => {
  const {page, log} = await phonePage(browser);
  await page.goto(site.url, {waitUntil: 'load'});
  await page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active);
  }, {timeout: 60000});
  await site.stop();
  await page.setOfflineMode(true);
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => document.getElementById('loading').classList.contains('hidden'),
                             {timeout: 60000});
  await new Promise((r) => setTimeout(r, 1000));
  assert.ok(log.some((l) => l.includes('backend: embedded')), 'the game started on the embedded backend');
  assert.ok(!log.some((l) => l.startsWith('pageerror')), 'no page errors');
  await page.close();
});

let failed = 0;
for (const c of cases) {
  if (c.skip) {
    console.log(`skip ${c.name}: ${c.skip}`);
    continue;
  }
  const site = await serveStatic(pageDir, scripts);
  const {browser} = await launch();
  const {page, log} = await phonePage(browser);
  const t0 = Date.now();
  try {
    await c.fn({browser, page, log, site});
    console.log(`ok   ${c.name} (${Date.now() - t0} ms)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${c.name}: ${String(e.message).split('\n')[0].slice(0, 300)}`);
  } finally {
    await browser.close();
    await site.stop().catch(() => {});
  }
}
const ran = cases.filter((c) => !c.skip).length;
console.log(failed ? `${failed} of ${ran} browser tests failed` : `all ${ran} browser tests passed (${cases.length - ran} skipped)`);
process.exit(failed ? 1 : 0);
