// The page around the game: checks what the browser offers, downloads the program and its
// data with a loading bar (both travel gzip-compressed and are inflated here), mounts the
// data folder on IndexedDB, starts the game, keeps the data folder synced, and hands the
// player the files the game offers (a share).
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

  // The data folder's copy in IndexedDB, kept in IDBFS's own records (which load it at the
  // start). After each write of the store, every file and folder that may have changed since
  // the last finished copy goes in one transaction together with the removal of what is gone,
  // so a tab closed mid-copy keeps the previous copy whole. A file counts as unchanged only
  // when it is the same file, of the same size and time as the last copy took it, and that
  // time is older than the millisecond the copy took it in: a second write within that
  // millisecond leaves the time as it was, so such a file is taken again.
  const DATA = '/data';
  let taken = new Map();  // path -> {ino, size, mtime, at} as the last finished copy took it
  function scanData() {
    const found = new Map();
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name;
        const st = FS.stat(p);
        found.set(p, st);
        if (FS.isDir(st.mode)) walk(p);
      }
    };
    walk(DATA);
    return found;
  }
  const takenAs = (st, at) => ({ino: st.ino, size: st.size, mtime: st.mtime.getTime(), at});
  function copyData(callback) {
    IDBFS.getDB(DATA, (err, db) => {
      if (err) return callback(err);
      // The whole scan and every put happen in this turn: nothing of the game runs between.
      const at = Date.now();
      const found = scanData();
      const changed = new Set();
      for (const [p, st] of found) {
        const t = taken.get(p), mtime = st.mtime.getTime();
        if (!t || t.ino !== st.ino || t.size !== st.size || t.mtime !== mtime || mtime >= t.at) changed.add(p);
      }
      let tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        const store = tx.objectStore(IDBFS.DB_STORE_NAME);
        for (const p of changed) {
          const st = found.get(p);
          const entry = {timestamp: st.mtime, mode: st.mode};
          if (FS.isFile(st.mode)) entry.contents = FS.readFile(p);
          store.put(entry, p);
        }
        store.getAllKeys().onsuccess = (e) => {
          for (const key of e.target.result) if (!found.has(key)) store.delete(key);
        };
      } catch (e) {
        if (tx) tx.abort();
        return callback(e);
      }
      tx.oncomplete = () => {
        const next = new Map();
        for (const [p, st] of found) next.set(p, changed.has(p) ? takenAs(st, at) : taken.get(p));
        taken = next;
        callback(null);
      };
      tx.onabort = () => callback(tx.error || new Error('the transaction was aborted'));
    });
  }

  // Writes that come while a copy runs are taken by one more copy after it.
  let syncing = false, again = false;
  const idle = [];
  function syncData() {
    if (syncing) { again = true; return; }
    syncing = true;
    copyData((err) => {
      syncing = false;
      if (err) console.error('vorlane: saving to IndexedDB failed: ' + err);
      if (again) { again = false; syncData(); return; }
      for (const resolve of idle.splice(0)) resolve();
    });
  }

  // The game's offer of a file (engine/web/FileOfferWeb.cpp): the system's share sheet where
  // it takes the file, else a download of it with the words put on the clipboard. `answer`
  // takes what happened (FileOffer's codes), whether the words are on the clipboard, and the
  // downloaded file's name or why nothing went.
  const OFFER = {shared: 1, downloaded: 2, copied: 3, cancelled: 4, failed: 5};
  async function copyText(text) {
    try {
      if (!navigator.clipboard || !navigator.clipboard.writeText) return false;
      await navigator.clipboard.writeText(text);
      return true;
    } catch (e) {
      console.warn('vorlane: the clipboard refused the text: ' + e);
      return false;
    }
  }
  async function offerFile(offer, answer) {
    const file = offer.bytes.length ? new File([offer.bytes], offer.name, {type: offer.type}) : null;
    const data = file ? {files: [file], text: offer.text} : {text: offer.text};
    // The share sheet needs the page's user activation, which the tap a moment ago still gives.
    if (navigator.share && navigator.canShare && navigator.canShare(data)) {
      try {
        await navigator.share(data);
        return answer(OFFER.shared, false, '');
      } catch (e) {
        if (e.name === 'AbortError') return answer(OFFER.cancelled, false, '');
        console.warn('vorlane: the share sheet did not open (' + e + '); downloading instead');
      }
    }
    if (!file) {
      const copied = await copyText(offer.text);
      return answer(copied ? OFFER.copied : OFFER.failed, copied, copied ? '' : 'no share sheet and no clipboard');
    }
    try {
      const url = URL.createObjectURL(file);
      const link = document.createElement('a');
      link.href = url;
      link.download = offer.name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    } catch (e) {
      return answer(OFFER.failed, false, 'no download: ' + e);
    }
    const copied = await copyText(offer.text);
    answer(OFFER.downloaded, copied, offer.name);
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
      // Resolves once no copy to IndexedDB runs or waits.
      vorlaneDataIdle: () => (syncing ? new Promise((resolve) => idle.push(resolve)) : Promise.resolve()),
      vorlaneOfferFile: (offer, answer) => {
        offerFile(offer, answer).catch((e) => answer(OFFER.failed, false, String(e)));
      },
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
          // What was read is what IndexedDB holds: the first copy takes only what changes.
          const at = Date.now();
          for (const [p, st] of scanData()) taken.set(p, takenAs(st, at));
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
