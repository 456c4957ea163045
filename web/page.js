// The page around the game: checks what the browser offers, downloads the program and its
// data with a loading bar (both travel gzip-compressed and are inflated here), mounts the
// data folder on IndexedDB, starts the game, and keeps the data folder synced.
//   ?script=FILE   runs the driver's steps (a path relative to the page) once the game
//                  has started; every step's output goes to the console, then
//                  "script done" or "script failed: LINE: why"
//   ?server=URL    plays against that online service instead of the embedded one
'use strict';

(function () {
  const messageBox = document.getElementById('message');
  const fill = document.getElementById('fill');
  const loading = document.getElementById('loading');
  const params = new URLSearchParams(location.search);

  function fail(text) {
    messageBox.textContent = text;
    document.getElementById('bar').classList.add('hidden');
    loading.classList.remove('hidden');
    console.error('vorlane: ' + text);
  }

  // What the game cannot run without, each with the message the player sees.
  const needs = [
    [typeof WebAssembly === 'object', '这个浏览器不支持 WebAssembly，无法运行游戏。请换用较新的浏览器。'],
    [typeof indexedDB === 'object' && indexedDB !== null, '这个浏览器无法保存数据（IndexedDB 不可用，可能处于无痕模式）。请换用普通窗口或较新的浏览器。'],
    [typeof DecompressionStream === 'function', '这个浏览器太旧，无法解压游戏数据。请更新浏览器。'],
    [!!document.createElement('canvas').getContext, '这个浏览器无法绘制画面（不支持 canvas）。'],
  ];
  for (const [ok, text] of needs) {
    if (!ok) { fail(text); return; }
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !params.has('nosw')) {
    // Each start asks for a newer build: it is kept whole in the background and takes over at
    // the next start (sw.js).
    navigator.serviceWorker.register('sw.js')
      .then((r) => r.update())
      .catch((e) => console.warn('vorlane: no offline copy or no update check: ' + e));
  }

  // Downloads with progress; `share` is this file's part of the bar.
  const progress = {};
  function showProgress() {
    let done = 0, total = 0;
    for (const p of Object.values(progress)) { done += p.done; total += p.total; }
    fill.style.width = (total > 0 ? Math.min(100, (100 * done) / total) : 0) + '%';
  }
  async function download(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || 0;
    progress[url] = {done: 0, total: total || 1};
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      chunks.push(value);
      progress[url].done += value.length;
      if (!total) progress[url].total = progress[url].done;
      showProgress();
    }
    return new Blob(chunks);
  }
  async function inflate(blob) {
    const stream = blob.stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }

  // The data folder syncs to IndexedDB after each write of the store; writes that come
  // while a sync runs are taken by one more sync after it.
  let syncing = false, again = false;
  function syncData() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('vorlane: saving to IndexedDB failed: ' + err);
      if (again) { again = false; syncData(); }
    });
  }

  async function start() {
    const [wasm, data, script] = await Promise.all([
      download('vorlane.wasm.gz').then(inflate),
      download('vorlane.data.gz').then(inflate),
      params.has('script')
        ? fetch(params.get('script'), {cache: 'no-store'}).then((r) => {
            if (!r.ok) throw new Error('script ' + params.get('script') + ': HTTP ' + r.status);
            return r.text();
          })
        : Promise.resolve(null),
    ]);
    const args = ['--data-dir', '/data'];
    if (script !== null) args.push('--script', '/run/script.txt');
    if (params.get('server')) args.push('--server', params.get('server'));
    if (params.get('seed')) args.push('--seed', params.get('seed'));

    const canvas = document.getElementById('canvas');
    window.Module = {
      canvas,
      arguments: args,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      vorlaneDataWritten: syncData,
      preRun: [() => {
        FS.mkdir('/data');
        FS.mount(IDBFS, {}, '/data');
        if (script !== null) {
          FS.mkdir('/run');
          FS.writeFile('/run/script.txt', script);
        }
        addRunDependency('vorlane-data');
        FS.syncfs(true, (err) => {
          if (err) console.error('vorlane: reading the saved data failed: ' + err);
          removeRunDependency('vorlane-data');
        });
      }],
      onRuntimeInitialized: () => {
        loading.classList.add('hidden');
        // The window fills the page: SDL follows the browser window's size.
        setTimeout(() => window.dispatchEvent(new Event('resize')), 0);
      },
      onAbort: (what) => fail('游戏出错了，请刷新页面重试。(' + what + ')'),
    };
    // Typing: a text box of the page takes it while a field of the game has the focus, so
    // that a phone shows its keyboard; what is typed (composed text too) goes to the game.
    const entry = document.getElementById('entry');
    let typing = false, composing = false;
    // A direct call (not ccall, which waits for the sleeping main loop under ASYNCIFY).
    const send = (text) => {
      if (!text) return;
      const p = allocateUTF8(text);
      Module._vorlane_web_text(p);
      _free(p);
    };
    entry.addEventListener('compositionstart', () => { composing = true; });
    entry.addEventListener('compositionend', (e) => { composing = false; send(e.data); entry.value = ''; });
    entry.addEventListener('input', (e) => {
      if (composing || e.isComposing) return;
      send(entry.value);
      entry.value = '';
    });
    window.Module.vorlaneTextInput = (on) => {
      typing = on;
      entry.value = '';
      if (on) entry.focus({preventScroll: true}); else entry.blur();
    };
    // Some phones open the keyboard only from inside a touch: the next one gives the focus.
    document.addEventListener('touchend', () => {
      if (typing && document.activeElement !== entry) entry.focus({preventScroll: true});
    }, {passive: true});
    // Audio may only start from a touch: the first one resumes it.
    const resume = () => {
      const ctx = window.Module.SDL2 && window.Module.SDL2.audioContext;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    };
    for (const type of ['touchstart', 'touchend', 'mousedown', 'keydown']) {
      document.addEventListener(type, resume, {capture: true, passive: true});
    }
    const tag = document.createElement('script');
    tag.src = 'vorlane.js';
    tag.onerror = () => fail('游戏程序载入失败，请检查网络后刷新页面。');
    document.body.appendChild(tag);
  }

  // A newer build that finished arriving while an older page was open takes over now, before
  // this page loads anything of the game: the page reloads once under the new worker.
  async function takeNewBuild() {
    if (!('serviceWorker' in navigator) || params.has('nosw')) return false;
    const r = await navigator.serviceWorker.getRegistration();
    if (!r || !r.waiting || !navigator.serviceWorker.controller) return false;
    await new Promise((resolve) => {
      navigator.serviceWorker.addEventListener('controllerchange', resolve, {once: true});
      r.waiting.postMessage('take-over');
    });
    location.reload();
    return true;
  }

  takeNewBuild().catch(() => false).then((reloading) => {
    if (!reloading) return start();
  }).catch((e) => fail('游戏数据载入失败，请检查网络后刷新页面。(' + e.message + ')'));
})();
