// (VERSION and FILES are written above this line by scripts/web.)
// Keeps what the page loads so that it starts and plays with no network. Each build has a
// cache of its own, filled whole while installing: a new version is fetched into its own
// cache in the background and takes over at the next start (the starting page asks it to,
// before it loads anything of the game), when the old cache is dropped, so a page never
// mixes two versions.
const CACHE = 'vorlane-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'})));
  })());
});

// A page starting while this version waits asks it to take over (web/page.js).
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('vorlane-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  // Only the page's own files; the online service and driver scripts go to the network.
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = './' + url.pathname.slice(scope.pathname.length);
  if (!FILES.includes(path) && path !== './index.html') return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(path === './index.html' ? './' : path);
    return hit || fetch(request);
  })());
});
