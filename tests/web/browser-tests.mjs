// The web build in Debian's chromium, headless, on a 390 x 844 touch viewport: each case
// plays the page through `?script=` (the headless driver's steps) and the real browser.
//   node tests/web/browser-tests.mjs PAGE_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {spawn} from 'node:child_process';
import {launch, phonePage, runScript, serveStatic, writeScript} from './harness.mjs';

const pageDir = path.resolve(process.argv[2] || 'build-web');
const serverProgram = process.argv[3] ? path.resolve(process.argv[3]) : null;
const scripts = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-web-scripts-'));
const CLOSE = 'HostOverlay/box/closeButton';
const START = 'TitleCanvas/startButton';

const cases = [];
const test = (name, fn) => cases.push({name, fn});
const only = process.env.VORLANE_WEB_ONLY;  // a part of a case's name: run only those
const note = (text) => { if (process.env.VORLANE_WEB_DEBUG) console.log(`  ${new Date().toISOString()} ${text}`); };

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
  // The page's text box reaches the game (the phone keyboard's path): the export is linked.
  await page.evaluate(() => {
    const p = allocateUTF8('x');
    window.Module._vorlane_web_text(p);
    _free(p);
  });
  assert.equal(await page.evaluate(() => typeof window.Module.vorlaneTextInput), 'function');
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

// Real fingers while a script waits (its frames take the page's events as the game's
// loop does): the script prints where the buttons are, the test touches them, the script
// checks what the touches did. The canvas (540 x 960) is fitted into the viewport.
async function canvasFit(page) {
  return page.$eval('#canvas', (c) => {
    const k = Math.min(c.clientWidth / 540, c.clientHeight / 960);
    return {k, x: (c.clientWidth - 540 * k) / 2, y: (c.clientHeight - 960 * k) / 2};
  });
}

async function waitForLine(log, from, pattern, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const line = log.slice(from).find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > deadline) throw new Error('no line matching ' + pattern);
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function touchWidget(page, log, from, widget) {
  const line = await waitForLine(log, from, new RegExp('^rect ' + widget + ' '));
  const [x, y, w, h] = line.split(' ').slice(2).map(Number);
  const fit = await canvasFit(page);
  await page.touchscreen.touchStart(fit.x + (x + w / 2) * fit.k, fit.y + (y + h / 2) * fit.k);
  await new Promise((r) => setTimeout(r, 120));
  await page.touchscreen.touchEnd();
}

test('real touches close the notice and start the game', async ({page, log, site}) => {
  const s = writeScript(scripts, 'touch.txt', [
    'frames 5', `rect ${CLOSE}`, 'seconds 4', 'tree', `rect ${START}`, 'seconds 5', 'expect-scene Town1']);
  const from = log.length;
  const run = runScript(page, log, site.url + '?script=' + s);
  await waitForLine(log, from, new RegExp('^rect ' + CLOSE + ' '));
  const audio = () => page.evaluate(() => window.Module.SDL2 && window.Module.SDL2.audioContext &&
                                          window.Module.SDL2.audioContext.state);
  assert.ok(await audio(), 'the sound device is open');
  await touchWidget(page, log, from, CLOSE);
  // (Where the browser holds sound back until a gesture, this touch releases it.)
  await page.waitForFunction(() => window.Module.SDL2.audioContext.state === 'running', {timeout: 5000});
  await touchWidget(page, log, from, START);
  const r = await run;
  expectDone(r);
  const tree = r.lines.join('\n').split(/^rect /m)[1];
  assert.doesNotMatch(tree, /label "隐私说明"/, 'the touch closed the privacy notice');
});

test('a browser without WebAssembly is told so', async ({page, site}) => {
  await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await page.goto(site.url, {waitUntil: 'load'});
  const text = await page.$eval('#message', (m) => m.textContent);
  assert.match(text, /不支持 WebAssembly/);
});

test('a battle: into the dungeon, walking until the gauge opens one, the fight to its end', async ({page, log, site}) => {
  const walk = [];
  for (let i = 0; i < 30; i++) walk.push('stick left 30', 'stick right 30');
  const s = writeScript(scripts, 'battle.txt', [
    'frames 5', `tap ${CLOSE}`, `tap ${START}`, 'frames 12', 'seconds 4', 'tap CommonCanvas/tutorialPanel/closeButton',
    'seconds 1', 'stick up 300', 'seconds 2', 'expect-scene Floor1', ...walk,
    'tap CommonCanvas/battlePanel/battleStartButton', 'seconds 15', 'tree']);
  const r = await runScript(page, log, site.url + '?script=' + s, 180000);
  expectDone(r);
  assert.match(r.lines.join('\n'), /battle(Win|Lose)/, 'the fight ended with its result');
});

// A vorlane-server of this test's own on loopback; `origins` go to --allow-origin.
async function startServer(origins, extra = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-web-server-'));
  const args = ['--listen', '127.0.0.1:0', '--db', `sqlite:${dir}/server.db`, '--quiet'];
  for (const o of origins) args.push('--allow-origin', o);
  args.push(...extra);
  const child = spawn(serverProgram, args, {stdio: ['ignore', 'pipe', 'pipe']});
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('vorlane-server did not start: ' + text)), 10000);
    child.stdout.on('data', (d) => {
      text += d;
      const m = /listening on (127\.0\.0\.1:\d+)/.exec(text);
      if (m) { clearTimeout(timer); resolve('http://' + m[1]); }
    });
    child.stderr.on('data', (d) => { text += d; });
  });
  return {url, stop: () => { child.kill('SIGTERM'); fs.rmSync(dir, {recursive: true, force: true}); }};
}

// The API as any installation speaks it: its own installation and session, then `call`.
async function apiClient(server) {
  const call = async (method, p, body, token) => {
    const r = await fetch(server + p, {method, body: body ? JSON.stringify(body) : undefined,
      headers: Object.assign({'Content-Type': 'application/json'}, token ? {Authorization: 'Bearer ' + token} : {})});
    const text = await r.text();
    if (!r.ok) throw new Error(`${p}: HTTP ${r.status} ${text}`);
    return JSON.parse(text);
  };
  const who = await call('POST', '/v1/installations');
  const {sessionToken} = await call('POST', '/v1/sessions', {installationId: who.installationId, secret: who.secret});
  return (method, p, body) => call(method, p, body, sessionToken);
}

const HERO_TAIL = {
  StatusList: [10, 10, 10, 10, 10, 10, 10], BukiNumber: 0, BouguNumber: 0, BukiPlusAmount: 0, BouguPlusAmount: 0,
  AkuseList: [-1, -1, -1, -1, -1, -1], AkusePlusAmountList: [0, 0, 0, 0, 0, 0], GirlNumber: 0};

// Another player's hero, in the ranking through the API as any installation would put it.
async function seedRanking(server, name, level) {
  const api = await apiClient(server);
  await api('POST', '/v1/classes/RankingData_ja',
            {Tanmatu: 0, UserId: 'web-seed', HeroName: name, Level: level, ...HERO_TAIL, Gold: 0});
}

const RANKING_STEPS = [
  'frames 5', `tap ${CLOSE}`, `tap ${START}`, 'frames 8', 'scene Tengoku', 'seconds 3', 'stick 1 0.1 40'];

if (serverProgram) {
  test('the ranking from a real vorlane-server across origins (CORS)', async ({page, log, site}) => {
    const origin = new URL(site.url).origin;
    const server = await startServer([origin]);
    try {
      await seedRanking(server.url, '网页勇者', 1200);
      const s = writeScript(scripts, 'ranking.txt', [...RANKING_STEPS, 'seconds 1', 'tree']);
      const r = await runScript(page, log, site.url + '?server=' + encodeURIComponent(server.url) + '&script=' + s);
      expectDone(r);
      const text = r.lines.join('\n');
      assert.match(text, /rankingPanel/);
      if (process.env.VORLANE_WEB_DEBUG) console.log(text.split('\n').filter((l) => /ranking|message|backend|HTTP|CORS|Access/i.test(l)).join('\n'));
      assert.match(text, /"网页勇者"/, 'the seeded hero is in the list the page fetched');
    } finally {
      server.stop();
    }
  });

  // The experience that makes a hero of `level` (each step: trunc(L / 40 + 12)).
  const totalExpForLevel = (level) => {
    let n = 12;
    for (let l = 2; l < level; l++) n += Math.trunc(l / 40 + 12);
    return n;
  };

  test('a level-1000 life registers its hero on a real vorlane-server and fights another player\'s (CORS)', async ({page, log, site}) => {
    const server = await startServer([new URL(site.url).origin], ['--rate-register', '0']);
    try {
      const api = await apiClient(server.url);
      // Another player's hero, a little stronger: the versus list's first row.
      await api('POST', '/v1/classes/HeroData_ja', {UserId: 'webseed00001', HeroName: '远方的剑士',
        HeroSerihu: '来吧！', Level: 1050, ...HERO_TAIL, Gold: 1000});
      const online = site.url + '?server=' + encodeURIComponent(server.url) + '&script=';
      // A started game's save, made the last day of a level-1000 life in the dungeon.
      const a = await runScript(page, log, online + writeScript(scripts, 'versus-save.txt', [
        'frames 5', `tap ${CLOSE}`, `tap ${START}`, 'frames 12', 'save']));
      expectDone(a);
      const save = JSON.parse(a.lines.find((l) => l.startsWith('{"')));
      save.heroSaveData.totalExp = totalExpForLevel(1000);
      save.heroSaveData.endCount = 1 - save.plusEndCount;
      save.heroSaveData.battleLimit = 5;
      save.heroSaveData.nowStageName = 'Floor1';
      save.moneyData.gold = 500000;
      await new Promise((r) => setTimeout(r, 1500));  // the notice, once read, reaches IndexedDB

      const walk = [];
      for (let i = 0; i < 30; i++) walk.push('stick up 30', 'stick down 30');
      const R = 'CommonCanvas/gameEndPanel/box', T = 'CommonCanvas/tekitourokuPanel/box';
      const V = 'CommonCanvas/enemyHeroPanel', B = 'CommonCanvas/battlePanel';
      const b = await runScript(page, log, online + writeScript(scripts, 'versus.txt', [
        // (An interstitial greets a returning player's start, and the title opened again.)
        'frames 5', `tap ${CLOSE}`, 'frames 2', 'import-save ' + JSON.stringify(save), 'frames 5', `tap ${CLOSE}`, 'frames 2',
        `tap ${START}`, 'frames 12',
        'expect-scene Floor1', ...walk, `tap ${B}/battleStartButton`, 'seconds 15', `tap ${B}/battleWin/closeButton`,
        'frames 4', 'echo results', 'tree', `tap ${R}/tekitourokuButton`, `tap ${T}/nameFieldObject/inputNameF`,
        'type 网页的勇者', `tap ${T}/omakaseButton`, `tap ${T}/tourokuButton`, `wait-text ${T}/messageText 登录完成！`,
        'key esc', `tap ${R}/moveTengokuButton`, 'frames 3', 'expect-scene Tengoku', 'seconds 3',
        'stick -1 0.1 40', 'seconds 2', 'echo versus', 'tree', `tap ${V}/list/Content/EnemyHeroContent0/thisButton`,
        'seconds 2', 'echo fight', 'tree']), 240000);
      if (process.env.VORLANE_WEB_DEBUG) console.log(b.lines.filter((l) => !l.startsWith("[")).join("\n"));
      expectDone(b);
      const text = b.lines.join('\n');
      const part = (from, to) => text.slice(text.indexOf('\n' + from + '\n'), to ? text.indexOf('\n' + to + '\n') : undefined);
      // The life's last battle paid a little experience on top of level 1000.
      const level = Number((/levelText "到达等级: (\d+)"/.exec(part('results', 'versus')) || [])[1]);
      assert.ok(level >= 1000, 'the results show the life\'s level: ' + level);
      // The server stored the page's hero under the typed name.
      const heroes = (await api('GET', '/v1/classes/HeroData_ja?limit=10')).results;
      const mine = heroes.find((h) => h.HeroName === '网页的勇者');
      assert.ok(mine, 'the registered hero is on the server: ' + JSON.stringify(heroes.map((h) => h.HeroName)));
      assert.equal(mine.Level, level);
      // The versus list came from the server: the seeded hero on top, then the page's own.
      const versus = part('versus', 'fight');
      assert.match(versus, /EnemyHeroContent0[^]*?heroNameText "远方的剑士"[^]*?EnemyHeroContent1[^]*?heroNameText "网页的勇者"/);
      assert.match(versus, /offlineText ""/);
      assert.match(part('fight'), /「 远方的剑士 」/, 'a fight against the other player\'s hero starts');
    } finally {
      server.stop();
    }
  });

  test('a server that does not allow the page\'s origin is refused by the browser', async ({page, log, site}) => {
    const server = await startServer(['https://elsewhere.example']);
    try {
      await seedRanking(server.url, '网页勇者', 1200);
      const s = writeScript(scripts, 'ranking-refused.txt', [...RANKING_STEPS, 'seconds 3', 'tree']);
      const r = await runScript(page, log, site.url + '?server=' + encodeURIComponent(server.url) + '&script=' + s);
      expectDone(r);
      assert.match(r.lines.join('\n'), /messageText "无法读取排行榜。/, 'the player is told the list could not be read');
      assert.doesNotMatch(r.lines.join('\n'), /"网页勇者"/);
    } finally {
      server.stop();
    }
  });
}

test('the embedded default offline: the local ranking, with no server', async ({page, log, site}) => {
  const s = writeScript(scripts, 'ranking-local.txt', [
    ...RANKING_STEPS, 'wait-text CommonCanvas/rankingPanel/messageText 还没有人登录排行榜。']);
  const r = await runScript(page, log, site.url + '?script=' + s);
  expectDone(r);
});

// The results' share at a life's end, three times: the share sheet takes the picture (from a
// real touch, whose user activation the share sheet needs a second later), then the player
// cancels it, then a browser without one downloads the picture. The headless browser has no
// share sheet: the test page's stands in and records what it was given.
test('the share at a life\'s end: the share sheet, a cancel, then a download of the PNG', async ({browser, page, log, site}) => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-web-downloads-'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
  await page.evaluateOnNewDocument(() => {
    const answers = ['share', 'cancel'];  // then no share sheet
    window.shareSheet = [];
    navigator.canShare = (data) => answers.length > 0 && Array.isArray(data.files);
    navigator.share = async (data) => {
      const f = data.files[0];
      const head = Array.from(new Uint8Array(await f.slice(0, 8).arrayBuffer()));
      window.shareSheet.push({name: f.name, type: f.type, size: f.size, head, text: data.text,
                              activation: navigator.userActivation.isActive});
      if (answers.shift() === 'cancel') throw new DOMException('closed', 'AbortError');
    };
    Object.defineProperty(navigator, 'clipboard', {value: {writeText: async (t) => { window.copied = t; }}});
  });
  const a = await runScript(page, log, site.url + '?script=' + writeScript(scripts, 'share-save.txt', [
    'frames 5', `tap ${CLOSE}`, `tap ${START}`, 'frames 12', 'save']));
  expectDone(a);
  const save = JSON.parse(a.lines.find((l) => l.startsWith('{"')));
  save.heroSaveData.endCount = 1 - save.plusEndCount;  // this life's last battle
  save.heroSaveData.battleLimit = 5;
  save.heroSaveData.nowStageName = 'Floor1';
  await page.evaluate(() => window.Module.vorlaneDataIdle());
  const walk = [];
  for (let i = 0; i < 30; i++) walk.push('stick up 30', 'stick down 30');
  const B = 'CommonCanvas/battlePanel', SHARE = 'CommonCanvas/gameEndPanel/box/tubuyakuButton';
  const share = (name) => [`tap ${SHARE}`, 'seconds 3', `echo ${name}`, 'tree', `tap ${CLOSE}`, 'frames 2'];
  const from = log.length;
  const run = runScript(page, log, site.url + '?script=' + writeScript(scripts, 'share.txt', [
    'frames 5', `tap ${CLOSE}`, 'frames 2', 'import-save ' + JSON.stringify(save), 'frames 5', `tap ${CLOSE}`, 'frames 2',
    `tap ${START}`, 'frames 12', 'expect-scene Floor1', ...walk, `tap ${B}/battleStartButton`, 'seconds 15',
    `tap ${B}/battleWin/closeButton`, 'frames 4', `rect ${SHARE}`, 'seconds 5', 'echo shared', 'tree', `tap ${CLOSE}`,
    'frames 2', ...share('cancelled'), ...share('downloaded')]), 180000);
  await touchWidget(page, log, from, SHARE);
  const b = await run;
  expectDone(b);
  const text = b.lines.join('\n');
  const notice = (name) => (new RegExp('\n' + name + '\n[^]*?HostOverlay[^]*?message "([^"]*)"').exec(text) || [])[1];
  assert.equal(notice('shared'), '图片和文字已分享。');
  assert.equal(notice('cancelled'), '已取消分享，没有发送任何内容。');
  const sheet = await page.evaluate(() => window.shareSheet);
  assert.equal(sheet.length, 2, 'the share sheet was offered twice');
  assert.equal(sheet[0].activation, true, 'the touch\'s activation still holds when the share sheet is asked for');
  for (const s of sheet) {
    assert.match(s.name, /^Vorlane-\d+\.png$/);
    assert.equal(s.type, 'image/png');
    assert.deepEqual(s.head, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.match(s.text, /^手机应用「Vorlane」 现在等级「Lv\.\d+」\n\n #Vorlane \nhttps:\/\//);
  }
  // The download: a whole PNG under the name the notice gives, the words on the clipboard.
  const name = /^图片已下载为：\|(Vorlane-\d+\.png)\|文字已复制到剪贴板$/.exec(notice('downloaded'))?.[1];
  assert.ok(name, 'the notice names the download: ' + notice('downloaded'));
  const file = path.join(downloads, name);
  for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 100));
  const png = fs.readFileSync(file);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.equal(png.subarray(png.length - 8, png.length - 4).toString(), 'IEND');
  assert.equal(await page.evaluate(() => window.copied), sheet[0].text);
  fs.rmSync(downloads, {recursive: true, force: true});
});

// Two writes within one millisecond (the clock held still): the second reaches IndexedDB
// too, so a reload after it reads it back.
test('a second write in the same millisecond as a finished copy survives the reload', async ({page, log, site}) => {
  const started = writeScript(scripts, 'started.txt', ['frames 3']);
  expectDone(await runScript(page, log, site.url + '?script=' + started));
  await page.evaluate(async () => {
    const realNow = Date.now, now = realNow();
    Date.now = () => now;
    try {
      for (const text of ['one', 'two']) {
        FS.writeFile('/data/probe.txt', text);
        window.Module.vorlaneDataWritten();
        await window.Module.vorlaneDataIdle();
      }
    } finally {
      Date.now = realNow;
    }
  });
  expectDone(await runScript(page, log, site.url + '?script=' + started));
  assert.equal(await page.evaluate(() => FS.readFile('/data/probe.txt', {encoding: 'utf8'})), 'two');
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

test('a new build replaces the kept one whole at the next start', async ({browser}) => {
  // A copy of the page whose files this test can change, as a new build would.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-web-copy-'));
  fs.cpSync(pageDir, copy, {recursive: true});
  const site = await serveStatic(copy, scripts);
  try {
    const cacheNames = (p) => p.evaluate(async () => (await caches.keys()).sort());
    let {page} = await phonePage(browser);
    await page.goto(site.url, {waitUntil: 'load'});
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.active,
                               {timeout: 60000});
    const before = await cacheNames(page);
    assert.equal(before.length, 1);
    note('first version kept');
    // The next build: another page script and another version of the worker.
    fs.appendFileSync(path.join(copy, 'page.js'), '\nwindow.vorlaneBuild = 2;\n');
    const sw = fs.readFileSync(path.join(copy, 'sw.js'), 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'");
    fs.writeFileSync(path.join(copy, 'sw.js'), sw);
    await page.reload({waitUntil: 'load'});
    // The page asks for a newer build as it starts; the browser may hold that first check
    // back, so the test asks once more, as a later start would.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    // While the old version's page is open, it keeps being served whole by the old cache.
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting,
                               {timeout: 120000});
    note('next version waiting');
    assert.equal(await page.evaluate(() => window.vorlaneBuild), undefined);
    await page.close();
    // The next start: the new version, and only its cache.
    ({page} = await phonePage(browser));
    await page.goto(site.url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.vorlaneBuild === 2, {timeout: 120000});
    await page.waitForFunction(async () => (await caches.keys()).length === 1, {timeout: 10000});
    const after = await cacheNames(page);
    assert.notDeepEqual(after, before);
    assert.match(after[0], /-next$/);
  } finally {
    await site.stop();
    fs.rmSync(copy, {recursive: true, force: true});
  }
});

let failed = 0, ran = 0, skipped = 0;
for (const c of cases) {
  if (only && !c.name.includes(only)) continue;
  if (c.skip) {
    skipped++;
    console.log(`skip ${c.name}: ${c.skip}`);
    continue;
  }
  const site = await serveStatic(pageDir, scripts);
  const {browser} = await launch();
  const {page, log} = await phonePage(browser);
  const t0 = Date.now();
  ran++;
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
console.log(failed ? `${failed} of ${ran} browser tests failed` : `all ${ran} browser tests passed (${skipped} skipped)`);
process.exit(failed ? 1 : 0);
