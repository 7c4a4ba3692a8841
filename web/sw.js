// The service worker of the game's page: keeps the game's own files, and only those, in the
// browser's cache, so that the game starts again without a network once it has been loaded.
// The build writes the list of the files and the name of this version's cache.
'use strict';
const CACHE = '@ZORVANKA_CACHE@';
const FILES = [@ZORVANKA_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// An earlier version's cache goes once this version takes over.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('zorvanka-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The game's files from the cache; anything else, and a file the cache lacks, from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET')
    return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((kept) => kept || fetch(event.request))));
});
