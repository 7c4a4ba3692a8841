// How the tests start Debian's browsers through puppeteer: Chromium headless (WebGL in
// software), Firefox with a window on the run's X display (it has WebGL only there).

// Chromium's sandbox refuses to start as root; a player's browser keeps it, and so do the
// tests when not run as root.
const rootOnly = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];

// Chromium's launch options, with the flags given added.
export function chromium(flags = []) {
  return {browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true,
          args: [...rootOnly, '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', ...flags]};
}

// Firefox's launch options, with the options given added.
export function firefox(more = {}) {
  return {browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false, ...more};
}
