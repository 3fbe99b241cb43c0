// The teacher's page in headless chromium while a student takes a test in a second browser
// context: the printed address logs in, a CSV with a bad row is refused with nothing written,
// the mended one is written as make writes it, the live tables follow the student's name, item
// and right count and then the finished run, the results come down as CSV, and a second
// student's session is ended from the page. The program's progress reports never reach the
// student's page: neither xterm.js's buffer nor the socket's bytes hold them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  Paths, makeClassDirectory, startServer, launchBrowser, readScreen, waitForText, typeKeys, waitUntil,
  recordTerminalTraffic, JournalHeader,
} from './harness.mjs';

const Header = 'question,choice1,choice2,choice3,choice4,answer\n';
const GoodRows = 'Which word means plentiful?,scarce,abundant,narrow,hollow,2\nTERSE means?,brief,wordy,loud,fast,1\n';
const BadRows = 'Which word means plentiful?,scarce,abundant,narrow,hollow,2\nTERSE means?,brief,wordy,loud,fast,7\n';

// What `quillora-tool make` writes for the CSV file.
function toolMade(csvFile, dir) {
  const out = path.join(dir, 'MADE.TST');
  execFileSync(Paths.tool, ['make', csvFile, '-o', out]);
  return fs.readFileSync(out);
}

// The rows of a table on the teacher's page, each as its cells' texts.
function tableRows(page, id) {
  return page.$$eval(`#${id} tbody tr`, (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

async function upload(page, name, csvFile) {
  await page.$eval('#upload input[name="name"]', (input) => { input.value = ''; });
  await page.type('#upload input[name="name"]', name);
  const [fileInput] = await page.$$('#upload input[type="file"]');
  await fileInput.uploadFile(csvFile);
  await Promise.all([page.waitForNavigation(), page.click('#upload button[type="submit"]')]);
  return {
    title: await page.$eval('h1', (h) => h.textContent),
    lines: await page.$$eval('#lines li', (items) => items.map((item) => item.textContent)),
  };
}

test('a teacher follows the class from the teacher\'s page', { timeout: 110000 }, async () => {
  const classDir = makeClassDirectory();
  fs.writeFileSync(path.join(classDir, 'QUARB.CSV'), JournalHeader, { mode: 0o664 });
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-web-teacher-'));
  const server = await startServer(classDir);
  const browser = await launchBrowser();
  try {
    const teacherLine = await server.waitForLine(/^Teacher's page: /);
    const teacherUrl = teacherLine.replace("Teacher's page: ", '').trim();
    const base = teacherUrl.replace(/\?key=.*$/, '');
    assert.match(teacherUrl, /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\/teacher\/\?key=[0-9a-f]{32}$/);

    const teacherContext = await browser.createBrowserContext();
    const studentContext = await browser.createBrowserContext();
    const teacher = await teacherContext.newPage();
    const requested = [];
    const complaints = [];
    teacher.on('request', (request) => requested.push(request.url()));
    // Script errors and the content policy's refusals; failed loads are told by the responses
    // (chromium's own /favicon.ico gets the 403 of every path that is not the class's).
    teacher.on('console', (message) => {
      if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) complaints.push(message.text());
    });
    const failures = [];
    teacher.on('response', (response) => {
      if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) failures.push(`${response.status()} ${response.url()}`);
    });

    // The printed address: the key is exchanged for the cookie and leaves the address bar.
    await teacher.goto(teacherUrl);
    assert.equal(teacher.url(), base);
    assert.equal(await teacher.$eval('h1', (h) => h.textContent), "Teacher's page");
    const cookies = await teacherContext.cookies(base);
    assert.equal(cookies.length, 1);
    assert.equal(cookies[0].httpOnly, true);
    assert.equal(cookies[0].sameSite, 'Strict');
    // The student's context has no way in with the class address alone.
    const nosy = await studentContext.newPage();
    const refused = await nosy.goto(base);
    assert.equal(refused.status(), 403);
    assert.ok(!(await nosy.content()).includes('LOANWORD'));
    await nosy.close();

    // One bad row: the refusal, and nothing written.
    const badCsv = path.join(scratch, 'pair.csv');
    fs.writeFileSync(badCsv, Header + BadRows);
    const refusal = await upload(teacher, 'pair', badCsv);
    assert.equal(refusal.title, 'PAIR.TST not written');
    assert.ok(refusal.lines.some((line) => line.startsWith('pair.csv:3: ')), refusal.lines.join('\n'));
    assert.equal(fs.existsSync(path.join(classDir, 'PAIR.TST')), false);

    // Mended: written, byte for byte as make writes it.
    await Promise.all([teacher.waitForNavigation(), teacher.click('#back')]);
    const goodCsv = path.join(scratch, 'pair-mended.csv');
    fs.writeFileSync(goodCsv, Header + GoodRows);
    const written = await upload(teacher, 'pair', goodCsv);
    assert.equal(written.title, 'PAIR.TST written');
    assert.deepEqual(fs.readFileSync(path.join(classDir, 'PAIR.TST')), toolMade(goodCsv, scratch));
    await Promise.all([teacher.waitForNavigation(), teacher.click('#back')]);
    assert.ok((await teacher.content()).includes('<td>PAIR.TST</td><td>2</td><td>sound</td>'));
    await teacher.evaluate(() => { window.notReloaded = true; });
    await waitUntil(() => teacher.evaluate(() => window.quilloraTeacher && window.quilloraTeacher.snapshots > 0),
      5000, 'the live view to connect');

    // A student takes the test in a context of their own.
    const student = await studentContext.newPage();
    const { frames } = await recordTerminalTraffic(student);
    await student.goto(server.url);
    await waitForText(student, 'Open  Test  Exit');
    await typeKeys(student, ['O', 'Enter']);
    await waitForText(student, 'Name of file');
    await typeKeys(student, [...'pair', 'Enter', 'T', 'Enter']);
    await waitForText(student, 'Type in your full name');
    await typeKeys(student, [...'Ann Lee', 'Enter']);
    await waitForText(student, 'Which word means plentiful?');

    const sessionRow = async () => (await tableRows(teacher, 'sessions')).find((row) => row[1] === 'Ann Lee');
    await waitUntil(async () => {
      const row = await sessionRow();
      return row && row[2] === 'PAIR' && row[3] === '1 of 2' && row[4] === '0';
    }, 5000, 'the teacher to see Ann Lee on item 1 with 0 right');
    await typeKeys(student, ['2']);
    await waitForText(student, 'TERSE means?');
    await waitUntil(async () => {
      const row = await sessionRow();
      return row && row[3] === '2 of 2' && row[4] === '1';
    }, 5000, 'the teacher to see item 2 with 1 right');
    await typeKeys(student, ['1']);
    await waitForText(student, 'SUPER WORD SCHOLAR.');
    await waitUntil(async () => (await tableRows(teacher, 'runs')).some((row) =>
      row[1] === 'Ann Lee' && row[2] === 'PAIR' && row[3] === '2 of 2' && row[4] === '100.00'),
    8000, 'the finished run from the journal');
    assert.equal(await teacher.evaluate(() => window.notReloaded), true, 'the live view came without a reload');

    // Nothing of the reports on the student's page: the terminal's text and the raw bytes.
    const screen = (await readScreen(student)).join('\n');
    assert.ok(!screen.includes('7702') && !screen.includes('416e6e'), screen);
    const bytes = Buffer.concat(frames).toString('latin1');
    assert.ok(bytes.length > 1000, 'the socket carried the screen');
    assert.equal(bytes.indexOf('\x1b]7702'), -1);
    assert.equal(bytes.indexOf('7702;'), -1);

    // The results as CSV, as the page's links give them.
    const results = await teacher.evaluate(async (url) => {
      const answer = await fetch(url);
      return { status: answer.status, type: answer.headers.get('content-type'), text: await answer.text() };
    }, base + 'results.csv?test=PAIR');
    assert.equal(results.status, 200);
    assert.match(results.type, /^text\/csv/);
    assert.ok(results.text.includes('Ann Lee') && results.text.includes('PAIR'), results.text);
    const journal = await teacher.evaluate(async (url) => (await fetch(url)).text(), base + 'QUARB.CSV');
    assert.equal(journal, fs.readFileSync(path.join(classDir, 'QUARB.CSV'), 'utf8'));

    // A second student, ended from the page: the End form of their row.
    const second = await studentContext.newPage();
    await second.goto(server.url);
    await waitForText(second, 'Open  Test  Exit');
    const secondStart = await server.waitForLine(/session 2 start/);
    assert.ok(secondStart);
    await waitUntil(async () => (await tableRows(teacher, 'sessions')).some((row) => row[0] === '2'), 8000,
      'the second session on the page');
    await fs.promises.mkdir(Paths.output, { recursive: true });
    await teacher.screenshot({ path: path.join(Paths.output, 'web-teacher.png'), fullPage: true });
    await Promise.all([teacher.waitForNavigation(),
      teacher.$eval('#sessions tr[data-session="2"] form', (form) => form.requestSubmit())]);
    assert.equal(await teacher.$eval('h1', (h) => h.textContent), 'Session 2 ended');
    await server.waitForLine(/session 2 end: killed by signal 1 \(ended by the teacher\)/);
    await second.waitForSelector('#notice:not([hidden])', { timeout: 10000 });

    // A tablet's width: the page fits without sideways scrolling of the whole page.
    await Promise.all([teacher.waitForNavigation(), teacher.click('#back')]);
    await teacher.setViewport({ width: 768, height: 1024 });
    const overflow = await teacher.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than a tablet`);
    await teacher.screenshot({ path: path.join(Paths.output, 'web-teacher-tablet.png'), fullPage: true });

    const origin = new URL(server.url).origin;
    // data: URLs are chromium's own (the date field's icon): nothing goes out for them.
    for (const url of requested) {
      if (!url.startsWith('data:')) assert.ok(url.startsWith(origin + '/'), `a request left for ${url}`);
    }
    assert.deepEqual(complaints, [], 'no script error and no refusal by the content policy');
    assert.deepEqual(failures, [`422 ${base}upload`], 'only the refused upload failed');
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(classDir, { recursive: true, force: true });
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
