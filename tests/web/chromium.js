// Headless Chromium for the page's tests and benchmarks: the installed browser (CHROMIUM, else
// Debian's /usr/bin/chromium) with a profile folder of its own, and nothing that reaches the
// network or updates itself in the background. args: the caller's own switches (fake devices,
// autoplay); options: further puppeteer launch options.
'use strict';
const puppeteer = require('puppeteer-core');

const QUIET_HEADLESS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];

function launchChromium(userDataDir, args = [], options = {}) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    userDataDir,
    args: [...QUIET_HEADLESS, ...args],
    ...options,
  });
}

module.exports = { launchChromium };
