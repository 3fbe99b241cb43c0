// A class of code page 866 in headless chromium: the Russian sample test taken through the
// page, its items shown in Cyrillic by xterm.js as libvterm shows the same bytes, a Cyrillic
// name typed in the browser kept as 866 bytes in QUARB.SCR and as UTF-8 in the journal; the
// page's font holds every Greek and Cyrillic letter; a screenshot for a person to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  Paths, startServer, launchBrowser, readScreen, waitForText, typeKeys, recordTerminalTraffic, referenceScreen,
  JournalHeader, readTestItems,
} from './harness.mjs';

// A class directory of code page 866 with the Russian sample test.
function makeRussianClass() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-web-cp866-'));
  fs.copyFileSync(path.join(Paths.examples, 'cp866', 'RUSSIAN.TST'), path.join(dir, 'RUSSIAN.TST'));
  execFileSync(Paths.tool, ['codepage', dir, '866']);
  fs.writeFileSync(path.join(dir, 'QUARB.SCR'), Buffer.alloc(0));
  fs.writeFileSync(path.join(dir, 'QUARB.CSV'), JournalHeader);
  return dir;
}

// The code points a font file holds, from fontconfig's reading of its character map.
function fontCharacters(file) {
  const charset = execFileSync('fc-query', ['--format=%{charset}', file], { encoding: 'utf8' });
  const held = new Set();
  for (const range of charset.trim().split(/\s+/)) {
    const [first, last = first] = range.split('-').map((hex) => parseInt(hex, 16));
    for (let c = first; c <= last; c++) held.add(c);
  }
  return held;
}

test('the page\'s font holds the Greek and Cyrillic letters', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-web-font-'));
  const server = await startServer(dir);
  try {
    const response = await fetch(server.url + 'quillora-mono.ttf');
    assert.equal(response.status, 200);
    const file = path.join(dir, 'served.ttf');
    fs.writeFileSync(file, Buffer.from(await response.arrayBuffer()));
    const held = fontCharacters(file);
    const missing = [];
    const letters = [[0x391, 0x3A1], [0x3A3, 0x3A9], [0x3AC, 0x3CE], [0x401, 0x45F], [0x490, 0x491]];
    for (const [first, last] of letters)
      for (let c = first; c <= last; c++) if (c !== 0x40D && c !== 0x45D && !held.has(c)) missing.push(c.toString(16));
    assert.deepEqual(missing, []);
  } finally {
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a student takes a Russian test in a class of code page 866', { timeout: 90000 }, async () => {
  const classDir = makeRussianClass();
  const server = await startServer(classDir);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    const { frames } = await recordTerminalTraffic(page);
    await page.goto(server.url);
    await waitForText(page, 'Open  Test  Exit');
    await typeKeys(page, ['O', 'Enter']);
    await waitForText(page, 'RUSSIAN.TST');
    await typeKeys(page, [...'russian', 'Enter']);
    await typeKeys(page, ['T', 'Enter']);
    await waitForText(page, 'Type in your full name');
    await typeKeys(page, [...'Иван Петров']);
    await waitForText(page, 'Иван Петров');
    await typeKeys(page, ['Enter']);

    const items = readTestItems(path.join(classDir, 'RUSSIAN.TST'));
    assert.equal(items.length, 8);
    for (let i = 0; i < items.length; i++) {
      const rows = await waitForText(page, items[i][0]);
      for (const choice of items[i].slice(1, 5)) assert.ok(rows.some((row) => row.includes(choice)), choice);
      if (i === 6) {
        // An item with Cyrillic choices: the screen for a person to look at, and libvterm's
        // reading of the same bytes held against xterm.js's.
        await new Promise((resolve) => setTimeout(resolve, 300));
        fs.mkdirSync(Paths.output, { recursive: true });
        await page.screenshot({ path: path.join(Paths.output, 'web-code-page-866.png') });
        assert.deepEqual(await readScreen(page), referenceScreen(frames, classDir));
      }
      await typeKeys(page, [items[i][5]]);
    }
    await waitForText(page, 'SUPER WORD SCHOLAR.');

    const log = fs.readFileSync(path.join(classDir, 'QUARB.SCR'));
    assert.equal(log.length, 62);
    // "Иван Петров" in code page 866.
    assert.deepEqual([...log.subarray(1, 12)], [0x88, 0xA2, 0xA0, 0xAD, 0x20, 0x8F, 0xA5, 0xE2, 0xE0, 0xAE, 0xA2]);
    const journal = fs.readFileSync(path.join(classDir, 'QUARB.CSV'), 'utf8');
    assert.match(journal, /,Иван Петров,RUSSIAN,8,8,100\.00,SUPER WORD SCHOLAR\.,/);
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(classDir, { recursive: true, force: true });
  }
});
