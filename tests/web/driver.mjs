// Drives the game's page in a real browser for the tests from outside (tests/outside_web.sh):
// serves the built site on 127.0.0.1, opens it in Debian's Chromium (headless) or Firefox
// (with a window on the X display the caller gives it), and takes commands, one JSON object
// each, posted to its own port on 127.0.0.1, answering each with a JSON object. What the page's
// window system (Qt's compositor, inside the program) has on the page is read as the page
// lists it (the program's window list); the mouse, the touch screen and the keyboard are the
// browser's own input, as a player's.
//   usage: node driver.mjs --browser chromium|firefox --site DIR --control FILE
//                          [--downloads DIR] [--size WxH] [--phone] [--page NAME] [--profile FILE]
// FILE gets the control port once the page is loaded. The browser's console goes to stderr.
// The driver ends as the game's run does: with status 0 once the page says that the game is
// over ("Kilépés"), writing what the browser keeps for the page then into the profile FILE;
// with status 1 where the program stopped with an error.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {serve} from '../../web/serve.mjs';
import {chromium, firefox as firefoxOptions} from './browsers.mjs';

const options = {browser: 'chromium', site: '', control: '', downloads: '', size: '1600x1000', phone: false,
                 page: 'index.html', profile: ''};
for (let i = 2; i < process.argv.length; ++i) {
  const name = process.argv[i].replace(/^--/, '');
  if (name === 'phone')
    options.phone = true;
  else
    options[name] = process.argv[++i];
}
const [width, height] = options.size.split('x').map(Number);

const site = await serve(options.site);
const siteUrl = `http://127.0.0.1:${site.address().port}/`;

const firefox = options.browser === 'firefox';
const browser = await puppeteer.launch(firefox ? firefoxOptions({
  args: [`--width=${width}`, `--height=${height}`],
  extraPrefsFirefox: {
    'browser.download.dir': options.downloads, 'browser.download.folderList': 2,
    'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
    'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream',
    'browser.download.alwaysOpenPanel': false, 'browser.download.manager.showWhenStarting': false,
  },
}) : chromium(['--disable-quic', `--window-size=${width},${height}`]));
const page = (await browser.pages())[0] || await browser.newPage();
if (options.phone)
  await page.setViewport({width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
else if (!firefox)
  await page.setViewport({width, height});
if (options.downloads && !firefox) {
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: options.downloads});
}
page.on('console', (message) => process.stderr.write(`${message.text()}\n`));
// Every address the page asks for that is not the game's own site: the game fetches nothing
// from elsewhere (its fonts and everything else come with it).
const foreign = [];
page.on('request', (request) => {
  const url = request.url();
  if (!url.startsWith(siteUrl) && !/^(data|blob):/.test(url))
    foreign.push(url);
});
page.on('pageerror', (error) => process.stderr.write(`page error: ${error.message}\n`));
// Firefox, driven through WebDriver BiDi, takes the file dialog it is to answer from the
// player's sight and fires the input's "cancel" at once, before the driver can hand it the
// file, as no player's browser does. There the driver is the file dialog instead: a file
// input that the page clicks is kept for the driver, which sets its files (the browser fires
// "input" and "change", as when a player picks a file) or fires "cancel".
if (firefox)
  await page.evaluateOnNewDocument(() => {
    const click = HTMLInputElement.prototype.click;
    HTMLInputElement.prototype.click = function() {
      if (this.type !== 'file')
        return click.call(this);
      window.zorvankaTestPicker = this;
    };
  });
await page.goto(siteUrl + options.page);

// The file picker, caught whenever the page opens one.
let chooser = null;
function armPicker() {
  page.waitForFileChooser({timeout: 0}).then((c) => { chooser = c; armPicker(); }, () => {});
}
if (!firefox)
  armPicker();
async function answerPicker(file, timeout) {
  const end = Date.now() + (timeout || 20000);
  if (firefox) {
    let input = null;
    while (Date.now() < end) {
      input = await page.evaluateHandle(() => {
        const open = window.zorvankaTestPicker;
        window.zorvankaTestPicker = null;
        return open || null;
      });
      if (await input.evaluate((element) => element !== null))
        break;
      await input.dispose();
      input = null;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    if (!input)
      throw new Error('no file picker opened');
    if (file)
      await input.uploadFile(file);
    else
      await input.evaluate((element) => element.dispatchEvent(new Event('cancel')));
    await input.dispose();
    return;
  }
  while (!chooser && Date.now() < end)
    await new Promise((resolve) => setTimeout(resolve, 50));
  if (!chooser)
    throw new Error('no file picker opened');
  const open = chooser;
  chooser = null;
  if (file)
    await open.accept([file]);
  else
    await open.cancel();
}

const keyNames = {Return: 'Enter', Escape: 'Escape', Tab: 'Tab', space: ' ', Up: 'ArrowUp', Down: 'ArrowDown',
                  Left: 'ArrowLeft', Right: 'ArrowRight', Alt: 'Alt', Alt_L: 'Alt', BackSpace: 'Backspace'};
async function pressKey(name) {
  const parts = name.split('+');
  const key = parts.pop();
  const held = parts.map((part) => ({shift: 'Shift', ctrl: 'Control', alt: 'Alt'})[part.toLowerCase()]);
  for (const modifier of held)
    await page.keyboard.down(modifier);
  await page.keyboard.press(keyNames[key] || key);
  for (const modifier of held.reverse())
    await page.keyboard.up(modifier);
}

// What the browser keeps for the page beyond its cache of the game's own files (the files of
// the site): storage, cookies, databases, and any other file in a cache.
async function profile() {
  const kept = await page.evaluate(async () => {
    const lines = [];
    for (let i = 0; i < localStorage.length; ++i) lines.push('localStorage ' + localStorage.key(i));
    for (let i = 0; i < sessionStorage.length; ++i) lines.push('sessionStorage ' + sessionStorage.key(i));
    if (document.cookie) lines.push('cookies ' + document.cookie);
    if (indexedDB.databases) for (const db of await indexedDB.databases()) lines.push('indexedDB ' + db.name);
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) lines.push('cache ' + new URL(request.url).pathname);
    }
    return lines;
  });
  return kept.filter((line) => {
    if (!line.startsWith('cache '))
      return true;
    const name = line.slice('cache '.length);
    const file = path.join(options.site, name.endsWith('/') ? name + 'index.html' : name);
    return !fs.existsSync(file);
  }).sort();
}

const commands = {
  // The page's windows as its window system has them.
  windows: () => page.evaluate(() => window.zorvankaModule
    ? JSON.parse(window.zorvankaModule.UTF8ToString(window.zorvankaModule._zorvanka_windows())) : []),
  // The part of the page the game has, in the page's pixels.
  screen: () => page.evaluate(() => {
    const box = document.getElementById('jatek').getBoundingClientRect();
    return {x: box.x, y: box.y, width: box.width, height: box.height, ratio: window.devicePixelRatio};
  }),
  click: async ({x, y}) => { await page.mouse.click(x, y); },
  doubleclick: async ({x, y}) => { await page.mouse.click(x, y, {count: 2}); },
  // A tap, after which the page must stand as it was: neither zoomed nor scrolled.
  tap: async ({x, y}) => {
    await page.touchscreen.tap(x, y);
    const stands = await page.evaluate(() => ({scale: window.visualViewport.scale, x: window.scrollX,
                                                 y: window.scrollY}));
    if (stands.scale !== 1 || stands.x !== 0 || stands.y !== 0)
      throw new Error(`the page moved under a tap: zoomed ${stands.scale}, scrolled ${stands.x},${stands.y}`);
  },
  keys: async ({keys}) => { for (const key of keys) await pressKey(key); },
  type: async ({text}) => { await page.keyboard.type(text); },
  screenshot: async ({file}) => { await page.screenshot({path: file}); },
  // Answers the file picker the page has open, with the file or (none) as cancelled.
  pick: ({file, timeout}) => answerPicker(file, timeout),
  // The addresses outside the game's site that the page has asked for.
  foreign: () => foreign,
  // A script's value in the page.
  evaluate: ({script}) => page.evaluate(script),
  profile,
  reload: async () => { await page.reload(); },
  // The network taken away from the page (Chromium).
  offline: async () => { await page.setOfflineMode(true); },
  // A file of the build machine's dropped on the page at the point, as a player drops one from
  // the desktop: the page's drop event with the file in it.
  drop: async ({file, x, y}) => {
    const data = fs.readFileSync(file).toString('base64');
    await page.evaluate((name, bytes, px, py) => {
      const raw = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([raw], name));
      const target = document.elementFromPoint(px, py) || document.body;
      for (const type of ['dragenter', 'dragover', 'drop'])
        target.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true, clientX: px, clientY: py,
                                                  dataTransfer: transfer}));
    }, path.basename(file), data, x, y);
  },
  quit: async () => { setTimeout(async () => { await browser.close(); process.exit(0); }, 10); },
};

const control = http.createServer((request, response) => {
  let body = '';
  request.on('data', (chunk) => { body += chunk; });
  request.on('end', async () => {
    let answer;
    try {
      const command = JSON.parse(body);
      answer = {ok: true, value: await commands[command.op](command)};
    } catch (error) {
      answer = {ok: false, error: String(error && error.message || error)};
    }
    response.writeHead(200, {'Content-Type': 'application/json'});
    response.end(JSON.stringify(answer === undefined ? {ok: true} : answer));
  });
});
await new Promise((resolve) => control.listen(0, '127.0.0.1', resolve));
fs.writeFileSync(options.control, String(control.address().port));

// The run's end, as the page shows it: the game over, or stopped by an error.
let ending = false;
async function end(status) {
  if (ending)
    return;
  ending = true;
  if (options.profile && status === 0)
    fs.writeFileSync(options.profile, (await profile()).map((line) => line + '\n').join(''));
  await browser.close();
  process.exit(status);
}
setInterval(async () => {
  try {
    const state = await page.evaluate(() => ({
      ended: !!(window.zorvankaModule && window.zorvankaModule.zorvankaEnded),
      shown: !document.getElementById('uzenet').hidden, text: document.getElementById('szoveg').textContent}));
    if (state.ended && state.shown)
      end(0);
    else if (state.shown && /hibával|nem töltődött be|nem futtatja/.test(state.text))
      end(1);
  } catch (error) {
    // The page is being loaded again.
  }
}, 200);
browser.on('disconnected', () => process.exit(ending ? 0 : 1));
