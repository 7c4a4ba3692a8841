// Runs one of the test programs built as WebAssembly (build-web/site/tests/tst_NAME.js) in a
// page of its own in Debian's Chromium (headless) or Firefox (with a window on the X display),
// and passes on what QtTest writes and its exit status. Each --file NAME=PATH is put into
// the program's memory as /NAME before it starts; at the end the size the program's memory
// grew to (its peak: it never shrinks) is printed too.
// The page is the browser's default size, or WxH with --size (Chromium).
//   usage: node run_test.mjs --browser chromium|firefox --tests DIR [--file NAME=PATH...]
//                            [--size WxH] NAME [ARGS...]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {chromium, firefox as firefoxOptions} from './browsers.mjs';

const args = process.argv.slice(2);
let browserName = 'chromium', folder = '', size = '';
const files = {};
while (args[0] && args[0].startsWith('--')) {
  const option = args.shift();
  if (option === '--browser') browserName = args.shift();
  else if (option === '--tests') folder = args.shift();
  else if (option === '--size') size = args.shift();
  else if (option === '--file') {
    const [fileName, filePath] = args.shift().split('=');
    files[fileName] = filePath;
  }
}
const name = args.shift();
const testArgs = args;

// The test's page: a canvas for its screen, the program, its output to the console and its
// exit status to the driver.
const pageText = `<!doctype html><html lang="hu"><head><meta charset="utf-8"><title>${name}</title>
<style>html,body{margin:0;height:100%}canvas{width:100%;height:100%;display:block}</style></head>
<body><canvas id="c"></canvas><script src="${name}.js"></script><script>
(async () => {
  const files = {};
  for (const name of ${JSON.stringify(Object.keys(files))})
    files[name] = new Uint8Array(await (await fetch('/file/' + name)).arrayBuffer());
  createQtAppInstance({qtContainerElements: [document.getElementById('c')], arguments: ${JSON.stringify(testArgs)},
    print: (line) => console.log(line), printErr: (line) => console.log(line),
    preRun: [(module) => {
      window.testModule = module;
      for (const name in files) module.FS.writeFile('/' + name, files[name]);
    }],
    quit: (status) => {
      window.testMemory = window.testModule ? window.testModule.HEAP8.length : 0;
      window.testStatus = status;
    },
    onAbort: (what) => { console.log('aborted: ' + what); window.testStatus = 99; },
  });
})();
</script></body></html>`;
const types = {'.js': 'text/javascript', '.wasm': 'application/wasm'};
const server = http.createServer((request, response) => {
  const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
  if (request.url === '/run.html') {
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    return response.end(pageText);
  }
  if (request.url.startsWith('/file/')) {
    const given = files[decodeURIComponent(request.url.slice('/file/'.length))];
    response.writeHead(given ? 200 : 404, {'Content-Type': 'application/octet-stream'});
    return given ? fs.createReadStream(given).pipe(response) : response.end();
  }
  if (!fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404);
    return response.end();
  }
  response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const firefox = browserName === 'firefox';
const browser = await puppeteer.launch(firefox ? firefoxOptions() : chromium());
let status = 98;
try {
  const page = await browser.newPage();
  if (size && !firefox) {
    const [width, height] = size.split('x').map(Number);
    await page.setViewport({width, height});
  }
  page.on('console', (message) => console.log(message.text()));
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(`http://127.0.0.1:${server.address().port}/run.html`);
  await page.waitForFunction(() => window.testStatus !== undefined, {timeout: 900000, polling: 200});
  status = await page.evaluate(() => window.testStatus);
  console.log(`wasm memory: ${await page.evaluate(() => window.testMemory)} bytes`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${name} in ${browserName}: exit status ${status}`);
process.exit(status);
