// Tones in the page: OSC 7701 ; HERTZ ; MILLISECONDS played as square waves with Web Audio,
// a change of pitch inside one tone (the alarm) without a gap. The first test uses a small
// stand-in program that also shows what the server gave it; the second the real program.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { Paths, withClass, withBrowser, waitForText, typeKeys, waitUntil } from './harness.mjs';

// Notes each oscillator the page starts: its wave, pitch, and start and stop in audio time.
function watchOscillators() {
  window.oscillatorsStarted = [];
  const start = OscillatorNode.prototype.start;
  const stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.start = function (when) {
    this.noted = { type: this.type, hertz: this.frequency.value, start: when };
    window.oscillatorsStarted.push(this.noted);
    return start.apply(this, arguments);
  };
  OscillatorNode.prototype.stop = function (when) {
    if (this.noted) this.noted.stop = when;
    return stop.apply(this, arguments);
  };
}

async function openClassPage(server, browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(watchOscillators);
  await page.goto(server.url);
  return page;
}

function close(a, b) { return Math.abs(a - b) < 1e-6; }

const ToneProgram = ['--program', path.join(process.env.QUILLORA_TEST_PROGRAMS, 'tone_program.sh')];

test('the page plays OSC tones as square waves; the program gets its terminal and keys', { timeout: 60000 }, () =>
  withClass(ToneProgram, (server) => withBrowser([], async (browser) => {
    const page = await openClassPage(server, browser);
    await waitForText(page, 'press a key');
    const shown = await waitForText(page, 'QUILLORA_TONES=');
    assert.ok(shown.some((row) => row.startsWith('QUILLORA_TONES=osc TERM=xterm-256color LANG=C.UTF-8 size=25 80')),
      shown.join('\n'));
    await typeKeys(page, ['ArrowUp']);
    await waitForText(page, 'key: 1b 5b 41');
    await waitForText(page, 'tones sent');
    await waitUntil(() => page.evaluate(() => window.oscillatorsStarted.length === 3), 3000, 'three oscillators');

    const tones = await page.evaluate(() => window.quillora.tones);
    assert.deepEqual(tones, [
      { hertz: 440, milliseconds: 125 }, { hertz: 440, milliseconds: 120 }, { hertz: 350, milliseconds: 120 },
    ]);
    const [beep, alarmHigh, alarmLow] = await page.evaluate(() => window.oscillatorsStarted);
    for (const [played, hertz, seconds] of [[beep, 440, 0.125], [alarmHigh, 440, 0.12], [alarmLow, 350, 0.12]]) {
      assert.equal(played.type, 'square');
      assert.equal(played.hertz, hertz);
      assert.ok(close(played.stop - played.start, seconds), JSON.stringify(played));
    }
    assert.ok(close(alarmLow.start, alarmHigh.stop), 'the alarm changes pitch without a gap');
    assert.ok(alarmHigh.start >= beep.stop, 'tones do not overlap');
  })));

test('a tone of the program arrives in the page as an OSC', {
  timeout: 60000,
}, () =>
  withClass([], (server) => withBrowser([], async (browser) => {
    const page = await openClassPage(server, browser);
    await waitForText(page, 'Open  Test  Exit');
    // Test with no test loaded: message 105 and its short beep, 440 Hz for 125 ms.
    await typeKeys(page, ['T', 'Enter']);
    await waitForText(page, 'No file opened yet');
    await waitUntil(() => page.evaluate(() => window.quillora.tones.length > 0), 3000, 'a tone');
    assert.deepEqual(await page.evaluate(() => window.quillora.tones), [{ hertz: 440, milliseconds: 125 }]);
    const [played] = await page.evaluate(() => window.oscillatorsStarted);
    assert.equal(played.type, 'square');
    assert.ok(close(played.stop - played.start, 0.125));
  })));
