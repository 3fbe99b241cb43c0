// The page on phones, tablets and a desktop, in chromium's device emulation: nothing wider than
// the screen, the whole 80 x 25 screen in view, the key bar on touch screens with the bytes of
// the keys it stands for, a whole test taken with taps, the box lines drawn in straight lines by
// WebGL, the DOM renderer where WebGL is missing, and the screen-reader mode. Screenshots of
// every device go to the output folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  Paths, withClass, withBrowser, readScreen, waitForText, waitForTextGone, waitUntil, waitForFit, readTestItems,
} from './harness.mjs';
import { decodePng } from './png.mjs';

const MobileAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/156.0 Mobile Safari/537.36';

const Devices = [
  { name: 'phone-portrait', width: 390, height: 844, scale: 3, touch: true },
  { name: 'phone-landscape', width: 844, height: 390, scale: 3, touch: true },
  { name: 'tablet-portrait', width: 768, height: 1024, scale: 2, touch: true },
  { name: 'desktop', width: 1920, height: 1080, scale: 1, touch: false },
];

const TestKeys = ['Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter', 'Backspace', '1', '2', '3', '4'];

// Runs body(page) with the class page open on the device, in a browser of its own that is
// closed however body ends. chromium's emulated scale factor leaves WebGL's canvas at one pixel
// per CSS pixel; the browser's own scale factor gives the canvas the device's pixels, as a
// phone does.
function withDevice(device, server, extraArgs, body) {
  return withBrowser([`--force-device-scale-factor=${device.scale}`, ...extraArgs], async (browser) => {
    const page = await browser.newPage();
    await page.emulate({
      viewport: {
        width: device.width, height: device.height, deviceScaleFactor: device.scale,
        isMobile: device.touch, hasTouch: device.touch, isLandscape: device.width > device.height,
      },
      userAgent: device.touch ? MobileAgent : await browser.userAgent(),
    });
    await page.goto(server.url);
    await waitForText(page, 'Open  Test  Exit');
    return await body(page);
  });
}

// Where everything stands on the page, in CSS pixels.
function measure(page) {
  return page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    return {
      viewport: { width: window.visualViewport.width, height: window.visualViewport.height },
      scrollWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
      bodyScrollWidth: document.body.scrollWidth,
      screen: box(document.querySelector('.xterm-screen')),
      size: [window.quillora.terminal.cols, window.quillora.terminal.rows],
      renderer: window.quillora.renderer,
      keysShown: !document.getElementById('keys').hidden,
      keys: [...document.querySelectorAll('#keys button')].map((button) => ({
        label: button.getAttribute('aria-label'), key: button.dataset.key, ...box(button),
      })),
      toggles: [...document.querySelectorAll('#controls button')].map(box),
    };
  });
}

function assertFits(layout, device) {
  const where = device.name;
  assert.equal(layout.scrollWidth, layout.clientWidth, `${where}: the page scrolls sideways`);
  assert.equal(layout.bodyScrollWidth, layout.clientWidth, `${where}: the body is wider than the screen`);
  assert.deepEqual(layout.size, [80, 25], where);
  const { screen, viewport } = layout;
  assert.ok(screen.left >= 0 && screen.top >= 0 && screen.right <= viewport.width + 0.5 &&
    screen.bottom <= viewport.height + 0.5, `${where}: the screen ${JSON.stringify(screen)} leaves the viewport`);
  if (device.height > device.width) {
    assert.ok(screen.width >= 0.94 * viewport.width, `${where}: upright, the screen takes the width (${screen.width})`);
    for (const key of layout.keysShown ? layout.keys : [])
      assert.ok(key.top >= screen.bottom, `${where}: the key ${key.label} is not below the screen`);
  } else {
    assert.ok(screen.width >= 0.5 * viewport.width, `${where}: the screen is too small (${screen.width})`);
  }
  for (const item of [...(layout.keysShown ? layout.keys : []), ...layout.toggles]) {
    assert.ok(item.width >= 44 && item.height >= 44, `${where}: a button of ${item.width} x ${item.height}`);
    assert.ok(item.right <= viewport.width + 0.5 && item.bottom <= viewport.height + 0.5, `${where}: a button out of view`);
  }
}

async function tap(page, key) {
  await page.tap(`#keys button[data-key="${key}"]`);
  await new Promise((resolve) => setTimeout(resolve, 60));
}

// A tap on the screen gives the focus to the terminal, which opens a phone's keyboard; text
// typed there is what the keyboard types.
async function typeOnScreenKeyboard(page, text) {
  await page.tap('#screen');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'xterm-helper-textarea');
  await page.keyboard.type(text, { delay: 20 });
}

// Open, Test, the answers and Exit with taps on the key bar; only the file's and the student's
// names come from the screen keyboard.
async function takeTestWithTaps(page, classDir, student) {
  await tap(page, 'Enter');
  await waitForText(page, '║  Open║');
  await tap(page, 'Enter');
  await waitForText(page, 'Name of file to open or create:');
  await typeOnScreenKeyboard(page, 'loanword');
  await tap(page, 'Enter');
  await waitForTextGone(page, 'Name of file', 'the Open to end');
  await tap(page, 'ArrowRight');
  await tap(page, 'Enter');
  await waitForText(page, '║  Test║');
  await tap(page, 'Enter');
  await waitForText(page, 'Type in your full name');
  await typeOnScreenKeyboard(page, student);
  await tap(page, 'Enter');
  for (const item of readTestItems(path.join(classDir, 'LOANWORD.TST'))) {
    await waitForText(page, item[0]);
    await tap(page, item[5]);
  }
  await waitForText(page, 'SUPER WORD SCHOLAR.');
  await waitForTextGone(page, 'SCHOLAR', 'the rating to close');
  await tap(page, 'ArrowRight');
  await tap(page, 'ArrowRight');
  await tap(page, 'Enter');
  await waitForText(page, '║  Exit║');
  await tap(page, 'Enter');
  await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
  assert.equal(await page.$eval('#notice-text', (element) => element.textContent), 'The program has ended (exit code 0).');
}

test('the page fits phones, tablets and a desktop, and a whole test is taken with taps', { timeout: 150000 }, () =>
  withClass([], async (server, classDir) => {
    fs.mkdirSync(Paths.output, { recursive: true });
    let records = 0;
    for (const device of Devices) {
      await withDevice(device, server, [], async (page) => {
        await waitForFit(page);
        const layout = await measure(page);
        assert.equal(layout.renderer, 'webgl', device.name);
        assert.equal(layout.keysShown, device.touch, `${device.name}: the key bar is shown on touch screens only`);
        assertFits(layout, device);
        assert.deepEqual(layout.keys.map((key) => key.key).sort(), [...TestKeys].sort());
        for (const key of layout.keys) assert.ok(key.label, `the key ${key.key} has a name for screen readers`);
        await page.screenshot({ path: path.join(Paths.output, `device-${device.name}.png`) });

        if (device.touch) {
          await takeTestWithTaps(page, classDir, `Tap ${device.name}`);
          records++;
          assert.equal(fs.statSync(path.join(classDir, 'QUARB.SCR')).size, 62 * records, 'one whole record per test');
        } else {
          // Where there is a keyboard the bar is hidden, and one button shows it.
          await page.click('#toggle-keys');
          await waitUntil(async () => (await measure(page)).keysShown, 2000, 'the key bar');
          await waitForFit(page);
          assertFits(await measure(page), device);
          await page.screenshot({ path: path.join(Paths.output, `device-${device.name}-keys.png`) });
        }
      });
    }
  }));

test('each key of the bar sends the bytes xterm.js sends for that key, in both cursor modes', { timeout: 60000 }, () =>
  // The program echoes what it gets: no key changes anything on its screen.
  withClass(['--program', path.join(process.env.QUILLORA_TEST_PROGRAMS, 'stress_program.sh')], (server) =>
    withBrowser([], async (browser) => {
      const page = await browser.newPage();
      await page.goto(server.url);
      await waitForText(page, 'ready');
      await page.evaluate(() => {
        window.keyBytes = [];
        window.quillora.terminal.onData((data) => window.keyBytes.push(data));
      });
      await page.keyboard.type('e');
      await page.click('#toggle-keys');
      const sent = async (press) => {
        await page.evaluate(() => { window.keyBytes = []; });
        await press();
        return page.evaluate(() => window.keyBytes.join(''));
      };
      for (const applicationMode of [false, true]) {
        await page.evaluate((on) => window.quillora.terminal.write(on ? '\x1b[?1h' : '\x1b[?1l'), applicationMode);
        await waitUntil(() => page.evaluate((on) => window.quillora.terminal.modes.applicationCursorKeysMode === on,
          applicationMode), 2000, 'the cursor mode');
        for (const key of TestKeys) {
          await page.focus('.xterm-helper-textarea');
          const fromKeyboard = await sent(() => page.keyboard.press(key));
          const fromBar = await sent(() => page.click(`#keys button[data-key="${key}"]`));
          assert.ok(fromKeyboard.length > 0, `${key}: xterm.js sent nothing`);
          assert.equal(JSON.stringify(fromBar), JSON.stringify(fromKeyboard), `${key}, application cursor mode ${applicationMode}`);
        }
      }
      const arrows = await sent(() => page.click('#keys button[data-key="ArrowUp"]'));
      assert.equal(arrows, '\x1bOA', 'the last mode was the application mode');
    })));

// The columns of pixels in the colour of a box line within one cell's width, on every pixel row
// of the rows given: one set for all of them means straight lines with no steps and no gaps.
function lineColumnsByPixelRow(picture, screen, scale, column, rows) {
  const cellWidth = screen.width / 80, cellHeight = screen.height / 25;
  const left = Math.round((screen.left + column * cellWidth) * scale);
  const right = Math.round((screen.left + (column + 1) * cellWidth) * scale);
  const found = new Map();
  for (const row of rows) {
    const top = Math.round((screen.top + row * cellHeight) * scale);
    const bottom = Math.round((screen.top + (row + 1) * cellHeight) * scale);
    for (let y = top; y < bottom; y++) {
      const columns = [];
      for (let x = left; x < right; x++) {
        const [r, g, b] = picture.pixel(x, y);
        if (g > 160 && b > 160 && r < 200) columns.push(x);   // the box's bright cyan
      }
      found.set(y, columns.join(','));
    }
  }
  return found;
}

async function boxBorderFaults(page, name) {
  const file = path.join(Paths.output, `box-lines-${name}.png`);
  await page.screenshot({ path: file });
  const picture = decodePng(fs.readFileSync(file));
  const { screen, width } = await page.evaluate(() => ({
    screen: document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(), width: window.innerWidth,
  }));
  const rows = await readScreen(page);
  const top = rows.findIndex((row) => row.includes('╔') && row.includes('╗') && row.indexOf('╗') - row.indexOf('╔') > 60);
  const bottom = rows.findIndex((row, index) => index > top && row.includes('╚'));
  assert.ok(top >= 0 && bottom > top + 5, `no test box on the screen:\n${rows.join('\n')}`);
  const faults = [];
  for (const column of [rows[top].indexOf('╔'), rows[top].indexOf('╗')]) {
    const inside = [];
    for (let row = top + 1; row < bottom; row++) if (rows[row][column] === '║') inside.push(row);
    assert.ok(inside.length >= 5, `the border at column ${column + 1} is not a line of ║`);
    const byPixelRow = lineColumnsByPixelRow(picture, screen, picture.width / width, column, inside);
    const shapes = new Set(byPixelRow.values());
    if (shapes.size !== 1 || [...shapes][0] === '') {
      const counts = new Map();
      for (const shape of byPixelRow.values()) counts.set(shape, (counts.get(shape) || 0) + 1);
      faults.push(`column ${column + 1}: ${[...counts].map(([shape, count]) => `x=${shape || 'none'} on ${count} pixel rows`).join('; ')}`);
    }
  }
  return faults;
}

test('the test box is drawn in straight lines on every row', { timeout: 90000 }, (t) =>
  withClass([], async (server) => {
    const noWebgl = ['--disable-webgl'];
    for (const [device, renderer, extraArgs] of [[Devices[3], 'webgl', []], [Devices[0], 'webgl', []],
      [Devices[2], 'webgl', []], [Devices[3], 'dom', noWebgl], [Devices[0], 'dom', noWebgl], [Devices[2], 'dom', noWebgl]]) {
      await withDevice(device, server, extraArgs, async (page) => {
        assert.equal(await page.evaluate(() => window.quillora.renderer), renderer, 'WebGL, or the fallback without it');
        await page.keyboard.type('O');
        await page.keyboard.press('Enter');
        await waitForText(page, 'Name of file to open or create:');
        await page.keyboard.type('loanword');
        await page.keyboard.press('Enter');
        await page.keyboard.type('T');
        await page.keyboard.press('Enter');
        await waitForText(page, 'Type in your full name');
        await page.keyboard.type('Box Lines');
        await page.keyboard.press('Enter');
        await waitForText(page, 'Correct answer is?');
        await waitForFit(page);
        await new Promise((resolve) => setTimeout(resolve, 300));
        const faults = await boxBorderFaults(page, `${device.name}-${renderer}`);
        if (renderer === 'webgl') assert.deepEqual(faults, [], `${device.name}: the borders are not straight`);
        else t.diagnostic(`the DOM renderer (the fallback), ${device.name}: ${faults.length ? faults.join(' | ') : 'straight'}`);
      });
    }
  }));

test('the screen-reader mode reads out the row of the program\'s cursor', { timeout: 60000 }, () =>
  withClass([], (server) => withDevice(Devices[3], server, [], async (page) => {
    await page.click('#toggle-reader');
    assert.equal(await page.evaluate(() => window.quillora.terminal.options.screenReaderMode), true);
    assert.equal(await page.$eval('#toggle-reader', (button) => button.getAttribute('aria-pressed')), 'true');
    await page.waitForSelector('.xterm-accessibility-tree', { timeout: 5000 });
    await page.focus('.xterm-helper-textarea');
    await page.keyboard.type('O');
    await page.keyboard.press('Enter');
    await waitForText(page, 'Name of file to open or create:');
    await waitUntil(() => page.$eval('#cursor-line', (line) => line.textContent.includes('Name of file to open or create:')),
      5000, 'the cursor row to be read out');
    assert.equal(await page.$eval('#cursor-line', (line) => line.getAttribute('aria-live')), 'polite');
    await page.click('#toggle-reader');
    assert.equal(await page.evaluate(() => window.quillora.terminal.options.screenReaderMode), false);
  })));
