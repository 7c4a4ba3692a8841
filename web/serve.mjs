// Serves the game's site folder on 127.0.0.1, as a web server serves it: its files with their
// types, nothing else. Run alone (scripts/web.sh --serve) it prints the page's address and
// serves until ended; the tests' driver (tests/web/driver.mjs) serves through it too.
//   usage: node serve.mjs SITE [PORT]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
               '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.json': 'application/json'};

// Starts serving SITE on the port (0: any free one); the server, once it listens.
export async function serve(site, port = 0) {
  const root = path.resolve(site);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      name = '/';
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'});
      return response.end('Nincs ilyen fájl.\n');
    }
    // The service worker is looked for anew each time; the rest the worker keeps.
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-cache'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return server;
}

if (process.argv[1] && path.resolve(process.argv[1]) === url.fileURLToPath(import.meta.url)) {
  const server = await serve(process.argv[2], Number(process.argv[3] || 0));
  console.log(`http://127.0.0.1:${server.address().port}/`);
}
