// What the browser tests share: a class directory with the sample tests, a quillora-web server
// on a free port, Debian's chromium driven by puppeteer-core, the screen read back from
// xterm.js's own buffer, the terminal's bytes as the page got them, read by libvterm too, and
// the items of a test file.
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run these tests through ctest`);
  return value;
}

export const Paths = {
  server: required('QUILLORA_WEB_SERVER'),
  program: required('QUILLORA_PROGRAM'),
  tool: required('QUILLORA_TOOL'),
  examples: required('QUILLORA_EXAMPLES'),
  npm: required('QUILLORA_WEB_NPM_DIR'),
  output: required('QUILLORA_WEB_OUTPUT'),
  vtermScreen: required('QUILLORA_VTERM_SCREEN'),
};

const requireFromNpm = createRequire(path.join(Paths.npm, 'package.json'));
const puppeteer = requireFromNpm('puppeteer-core');

// A fresh class directory with the sample tests and an empty score log.
export function makeClassDirectory() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-web-class-'));
  for (const name of fs.readdirSync(Paths.examples))
    if (name.endsWith('.TST')) fs.copyFileSync(path.join(Paths.examples, name), path.join(dir, name));
  fs.writeFileSync(path.join(dir, 'QUARB.SCR'), Buffer.alloc(0), { mode: 0o644 });
  return dir;
}

// Starts quillora-web on a free port with the program under test (unless extraArgs names
// another); resolves once it has printed its class address.
export async function startServer(classDir, extraArgs = []) {
  const program = extraArgs.includes('--program') ? [] : ['--program', Paths.program];
  const child = spawn(Paths.server, ['--class', classDir, '--listen', '127.0.0.1:0', ...program, ...extraArgs],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  // A test that dies before its own stop must not leave its server (and programs) running.
  process.on('exit', () => { if (child.exitCode === null) child.kill('SIGTERM'); });
  const lines = [];
  const waiters = [];
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    lines.push(line);
    for (const waiter of [...waiters]) if (waiter.pattern.test(line)) waiter.resolve(line);
  });
  const server = {
    child,
    lines,
    url: null,
    // Resolves with the first line (already printed or still to come) that matches pattern.
    waitForLine(pattern, timeoutMs = 15000) {
      const seen = lines.find((line) => pattern.test(line));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no line matching ${pattern}; got:\n${lines.join('\n')}`)), timeoutMs);
        waiters.push({ pattern, resolve: (line) => { clearTimeout(timer); resolve(line); } });
      });
    },
    async stop() {
      if (child.exitCode !== null) return child.exitCode;
      const exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
      child.kill('SIGTERM');
      return exited;
    },
  };
  const addressLine = await server.waitForLine(/^Class address: /);
  server.url = addressLine.replace('Class address: ', '').trim();
  return server;
}

// Runs body(server, classDir) with a fresh class directory and a server started on it with the
// given arguments; stops the server and removes the directory however body ends.
export async function withClass(serverArgs, body) {
  const classDir = makeClassDirectory();
  const server = await startServer(classDir, serverArgs);
  try {
    return await body(server, classDir);
  } finally {
    await server.stop();
    fs.rmSync(classDir, { recursive: true, force: true });
  }
}

// chromium with nothing that reaches out: no network services, no sync, a fresh profile.
// WebGL comes from SwiftShader, chromium's own software GL, since a test machine has no GPU;
// extraArgs may take it away again (--disable-webgl) to try the page's fallback.
export async function launchBrowser(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-web-chromium-'));
  const args = ['--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--mute-audio', `--user-data-dir=${profile}`, '--window-size=1100,700', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findOnPath('chromium'), headless: true, args,
    defaultViewport: { width: 1100, height: 700 },
  });
  browser.on('disconnected', () => {
    // chromium's helpers may still be writing into the profile for a moment.
    setTimeout(() => fs.rm(profile, { recursive: true, force: true, maxRetries: 5 }, () => {}), 500);
  });
  return browser;
}

// Runs body(browser) with a browser launched with the extra arguments; closes it however body
// ends.
export async function withBrowser(extraArgs, body) {
  const browser = await launchBrowser(extraArgs);
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, name);
    try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
  }
  throw new Error(`${name} is not on PATH (Debian package chromium)`);
}

// The 25 rows of the terminal as text, read from xterm.js's active buffer.
export function readScreen(page) {
  return page.evaluate(() => {
    const buffer = window.quillora.terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < 25; y++) rows.push(buffer.getLine(buffer.viewportY + y).translateToString(false));
    return rows;
  });
}

// Waits until some row holds text; returns the screen then.
export async function waitForText(page, text, timeoutMs = 15000) {
  const deadline = Date.now() + timeoutMs;
  let rows = [];
  while (Date.now() < deadline) {
    rows = await readScreen(page);
    if (rows.some((row) => row.includes(text))) return rows;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`"${text}" did not appear; the screen was:\n${rows.join('\n')}`);
}

// Waits until no row of the screen holds the text any more; what names the wait when it times out.
export async function waitForTextGone(page, text, what, timeoutMs = 10000) {
  await waitUntil(async () => !(await readScreen(page)).some((row) => row.includes(text)), timeoutMs, what);
}

// Waits until the page has fitted its screen to the room it has.
export function waitForFit(page) {
  return waitUntil(() => page.evaluate(() => !window.quillora.fitting), 10000, 'the screen to be fitted');
}

// Types keys as a person would, one after another.
export async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key.length === 1) await page.keyboard.type(key);
    else await page.keyboard.press(key);
    await new Promise((resolve) => setTimeout(resolve, 30));
  }
}

// True while a process of that id exists (a zombie counts: it has not been collected).
export function processExists(pid) {
  return fs.existsSync(`/proc/${pid}`);
}

export async function waitUntil(predicate, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await predicate()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The journal's header line, as a new journal holds it.
export const JournalHeader = 'finished,account,student,test,asked,right,percent,rating,answers,key,seconds\n';

// The items of a test file, as the teacher's tool shows them back: CSV rows (quoted fields
// with doubled quotes; no line breaks in these samples).
export function readTestItems(testFile) {
  const rows = [];
  const csv = execFileSync(Paths.tool, ['show', testFile], { encoding: 'utf8' });
  for (const line of csv.replace(/^\uFEFF/, '').split(/\r?\n/)) {
    if (!line) continue;
    const fields = [];
    let field = '', quoted = false;
    for (let i = 0; i < line.length; i++) {
      const c = line[i];
      if (quoted) {
        if (c === '"' && line[i + 1] === '"') { field += '"'; i++; } else if (c === '"') quoted = false; else field += c;
      } else if (c === '"') quoted = true;
      else if (c === ',') { fields.push(field); field = ''; } else field += c;
    }
    fields.push(field);
    rows.push(fields);
  }
  return rows.slice(1);  // the header row
}

// The sockets the page opens, and the binary frames from the server in the order the browser
// received them.
export async function recordTerminalTraffic(page) {
  const frames = [];
  const sockets = [];
  const devtools = await page.createCDPSession();
  await devtools.send('Network.enable');
  devtools.on('Network.webSocketCreated', ({ url }) => sockets.push(url));
  devtools.on('Network.webSocketFrameReceived', ({ response }) => {
    if (response.opcode === 2) frames.push(Buffer.from(response.payloadData, 'base64'));
  });
  return { frames, sockets };
}

// The screen libvterm draws from the same bytes, which it leaves in dir.
export function referenceScreen(frames, dir) {
  const file = path.join(dir, 'terminal-bytes');
  fs.writeFileSync(file, Buffer.concat(frames));
  return execFileSync(Paths.vtermScreen, [file], { encoding: 'utf8' }).split('\n').slice(0, 25);
}
