// The service worker: the whole site is cached at the first visit, so that a reload works offline.
// Online, every request still goes to the server first (a rebuilt page is seen at once); the cache
// answers only when the network does not.
const VERSION = __SITE_VERSION__
const FILES = __SITE_FILES__
const CACHE = `vorn-${VERSION}`

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()))
})

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("vorn-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()))
})

self.addEventListener("fetch", (event) => {
  const request = event.request
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone()
      caches.open(CACHE).then((cache) => cache.put(request, copy))
    }
    return response
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())))
})
