// A whole student session in headless chromium: the page with the class code, Open a sample
// test, take it, Exit; the record in QUARB.SCR; xterm.js's screen held against libvterm's for
// the same bytes; a screenshot; the end notice and a second session from "Start again".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  Paths, withClass, withBrowser, readScreen, waitForText, waitForTextGone, typeKeys,
  processExists, waitUntil, recordTerminalTraffic, referenceScreen, readTestItems,
} from './harness.mjs';

// 80 x 25 always, as large as the window allows: inside it, and filling its width or height.
async function expectScreenFitsWindow(page, width, height) {
  await waitUntil(async () => {
    const box = await page.$eval('.xterm-screen', (element) => element.getBoundingClientRect().toJSON());
    return box.width <= width && box.height <= height && (box.width > 0.85 * width || box.height > 0.85 * height);
  }, 5000, `the screen to fit ${width} x ${height}`);
  assert.deepEqual(await page.evaluate(() => [window.quillora.terminal.cols, window.quillora.terminal.rows]), [80, 25]);
}

test('a student takes a test in the browser and the result is in the score log', { timeout: 90000 }, () =>
  withClass([], (server, classDir) => withBrowser([], async (browser) => {
    const page = await browser.newPage();
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    const { frames, sockets } = await recordTerminalTraffic(page);

    await page.goto(server.url);
    await waitForText(page, 'Open  Test  Exit');
    await expectScreenFitsWindow(page, 1100, 700);
    await page.setViewport({ width: 640, height: 420 });
    await expectScreenFitsWindow(page, 640, 420);
    await page.setViewport({ width: 1100, height: 700 });
    await expectScreenFitsWindow(page, 1100, 700);
    const firstStart = await server.waitForLine(/session 1 start \(pid (\d+)\)/);
    const firstPid = Number(/pid (\d+)/.exec(firstStart)[1]);

    await typeKeys(page, ['O', 'Enter']);
    await waitForText(page, 'LOANWORD.TST');
    await typeKeys(page, [...'loanword', 'Enter']);
    await typeKeys(page, ['T', 'Enter']);
    await waitForText(page, 'Type in your full name');
    await typeKeys(page, [...'Ann Lee', 'Enter']);

    const items = readTestItems(path.join(classDir, 'LOANWORD.TST'));
    assert.ok(items.length >= 10, 'the sample test has its items');
    for (const item of items) {
      await waitForText(page, item[0]);
      await typeKeys(page, [item[5]]);
    }
    const rated = await waitForText(page, 'SUPER WORD SCHOLAR.');
    assert.ok(rated.some((row) => row.includes(`${String(items.length).padStart(4)}  right out of${String(items.length).padStart(5)}`)),
      rated.join('\n'));

    // Both emulators must draw the same screen from the program's bytes: nothing lost, split
    // or changed on the way. The screen is still while the rating stands.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const shown = await readScreen(page);
    const reference = referenceScreen(frames, classDir);
    assert.deepEqual(shown, reference);
    fs.mkdirSync(Paths.output, { recursive: true });
    await page.screenshot({ path: path.join(Paths.output, 'web-session.png') });

    await waitForText(page, 'Open  Test  Exit', 10000);
    await waitForTextGone(page, 'SCHOLAR', 'the test box to close');
    await typeKeys(page, ['E', 'Enter']);
    await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
    const notice = await page.$eval('#notice-text', (element) => element.textContent);
    assert.equal(notice, 'The program has ended (exit code 0).');
    await server.waitForLine(/session 1 end: exit code 0 \(the program ended\)/);
    assert.equal(processExists(firstPid), false, 'the program was collected');

    const log = fs.readFileSync(path.join(classDir, 'QUARB.SCR'));
    assert.equal(log.length, 62, 'one whole record');
    assert.equal(log.subarray(1, 1 + 'Ann Lee'.length).toString('latin1'), 'Ann Lee');
    assert.equal(log.subarray(42, 42 + log[41]).toString('latin1'), 'LOANWORD');
    assert.equal(log.subarray(51, 51 + log[50]).toString('latin1'), 'TST*');
    assert.equal(log.subarray(56, 56 + log[55]).toString('latin1'), '100.00');

    // "Start again" is a new session of its own.
    await page.click('#again');
    await waitForText(page, 'Open  Test  Exit');
    const secondStart = await server.waitForLine(/session 2 start \(pid (\d+)\)/);
    const secondPid = Number(/pid (\d+)/.exec(secondStart)[1]);
    assert.notEqual(secondPid, firstPid);

    const origin = new URL(server.url).origin;
    for (const url of requested) assert.ok(url.startsWith(origin + '/'), `a request left for ${url}`);
    assert.deepEqual(sockets, [server.url.replace('http:', 'ws:') + 'tty', server.url.replace('http:', 'ws:') + 'tty']);

    // Closing the page hangs up the second session; its program ends and is collected.
    await page.close();
    await server.waitForLine(/session 2 end: killed by signal 1 \((closed by the browser|connection lost)\)/);
    await waitUntil(() => !processExists(secondPid), 5000, 'the second program to be collected');
  })));
