// The class page: xterm.js at 80 x 25, joined to one session of the program over a WebSocket.
// Keys go to the program as xterm.js encodes them, from the keyboard or from the page's key bar
// on touch screens; the program's bytes are drawn unchanged, by WebGL where the browser has it
// (box lines drawn exactly, not from the font) and by xterm.js's DOM renderer otherwise; its
// tones arrive as OSC 7701 sequences and are played as square waves.
'use strict';

(function () {
  const Columns = 80;
  const Rows = 25;
  const MaxChunkBytes = 4096;   // well under the server's message limit, even for a long paste
  const MaxToneLog = 100;
  // Tones are played this long after they arrive: the second half of the alarm comes once the
  // program has waited out the first, a little after it ended here, and still joins it.
  const ToneLeadSeconds = 0.06;

  // The PC's sixteen colours, in ANSI order (the program maps PC colours to ANSI ones).
  const PcTheme = {
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000',
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
  };

  const screenElement = document.getElementById('screen');
  const keyBar = document.getElementById('keys');
  const keysToggle = document.getElementById('toggle-keys');
  const readerToggle = document.getElementById('toggle-reader');
  const cursorLine = document.getElementById('cursor-line');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const againButton = document.getElementById('again');
  const encoder = new TextEncoder();

  const terminal = new Terminal({
    cols: Columns,
    rows: Rows,
    theme: PcTheme,
    fontFamily: '"Quillora Mono", "DejaVu Sans Mono", monospace',
    fontSize: 16,
    lineHeight: 1,
    letterSpacing: 0,
    scrollback: 0,
    cursorBlink: true,
    customGlyphs: true,   // box-drawing and block characters drawn to join exactly
    drawBoldTextInBrightColors: true,
    minimumContrastRatio: 1,
  });

  // What the page has played, for anyone who looks (newest last), and how it draws.
  const tonesPlayed = [];
  window.quillora = { terminal: terminal, tones: tonesPlayed, renderer: 'dom', fitting: false };

  // --- Tones -------------------------------------------------------------------------------
  let audio = null;
  let toneQueueEnd = 0;   // audio time when the last scheduled tone stops

  // Browsers let a page make sound only after a key or a tap: the context starts with one.
  function unlockAudio() {
    if (!audio) {
      try { audio = new AudioContext(); } catch (error) { audio = null; }
    }
    if (audio && audio.state === 'suspended') audio.resume();
  }
  document.addEventListener('keydown', unlockAudio, true);
  document.addEventListener('pointerdown', unlockAudio, true);

  // A tone that follows another without a pause (440 Hz then 350 Hz in the alarm) starts where
  // the first one stops, so the change of pitch has no gap and no overlap; a tone after a pause
  // keeps its pause.
  function playTone(hertz, milliseconds) {
    tonesPlayed.push({ hertz: hertz, milliseconds: milliseconds });
    if (tonesPlayed.length > MaxToneLog) tonesPlayed.shift();
    unlockAudio();
    if (!audio) return;
    const start = Math.max(audio.currentTime + ToneLeadSeconds, toneQueueEnd);
    const stop = start + milliseconds / 1000;
    const oscillator = audio.createOscillator();
    const volume = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hertz;
    volume.gain.value = 0.08;
    oscillator.connect(volume).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(stop);
    toneQueueEnd = stop;
  }

  // OSC 7701 ; HERTZ ; MILLISECONDS: one tone; anything else under that number is ignored.
  terminal.parser.registerOscHandler(7701, function (data) {
    const match = /^(\d{1,5});(\d{1,5})$/.exec(data);
    if (match) {
      const hertz = Number(match[1]);
      const milliseconds = Number(match[2]);
      if (hertz >= 20 && hertz <= 20000 && milliseconds >= 1 && milliseconds <= 10000) playTone(hertz, milliseconds);
    }
    return true;
  });

  // --- Drawing: WebGL draws the box-drawing characters itself, so their lines join -----------
  function useWebglIfThere() {
    if (typeof WebglAddon === 'undefined') return;
    try {
      const webgl = new WebglAddon.WebglAddon();
      webgl.onContextLoss(function () {
        webgl.dispose();
        window.quillora.renderer = 'dom';
      });
      terminal.loadAddon(webgl);
      window.quillora.renderer = 'webgl';
    } catch (error) {
      window.quillora.renderer = 'dom';   // no WebGL here: xterm.js draws with the DOM
    }
  }

  // --- Size: 80 x 25 always, the font as large as the room allows -----------------------------
  // The room is the screen's box as laid out, never more than the visual viewport: a terminal
  // still too large while it is fitted must not widen what is measured.
  function room() {
    const viewport = window.visualViewport;
    const viewWidth = Math.min(document.documentElement.clientWidth, viewport ? viewport.width : Infinity);
    const viewHeight = Math.min(document.documentElement.clientHeight, viewport ? viewport.height : Infinity);
    const portrait = viewHeight > viewWidth;
    return {
      wide: Math.min(screenElement.clientWidth, viewWidth),
      high: portrait ? viewHeight - minimumSideHeight() : Math.min(screenElement.clientHeight, viewHeight),
    };
  }

  // Upright, the buttons below the screen keep at least their own height (and the gaps and
  // margins around them).
  function minimumSideHeight() {
    const controls = document.getElementById('controls');
    return controls.offsetHeight + (keyBar.hidden ? 0 : keyBar.offsetHeight) + 30;
  }

  function screenFits() {
    const screen = screenElement.querySelector('.xterm-screen');
    const { wide, high } = room();
    return screen.offsetWidth <= wide && screen.offsetHeight <= high;
  }

  // The renderer takes a new font size on its next frame: each size tried is measured after two.
  function afterRender(then) {
    requestAnimationFrame(function () { requestAnimationFrame(then); });
  }

  // Looks for the largest font size (in quarter pixels) at which the screen fits, halving the
  // range with each size tried. A resize during the search starts a new one.
  let fitRun = 0;
  function fitToWindow() {
    if (!screenElement.querySelector('.xterm-screen')) return;
    const run = ++fitRun;
    let largest = 4, tooLarge = 96;
    window.quillora.fitting = true;
    function tryNext() {
      if (run !== fitRun) return;
      if (tooLarge - largest <= 0.25) {
        terminal.options.fontSize = largest;
        afterRender(function () { if (run === fitRun) window.quillora.fitting = false; });
        return;
      }
      const size = Math.floor((largest + tooLarge) / 2 * 4) / 4;
      terminal.options.fontSize = size;
      afterRender(function () {
        if (run !== fitRun) return;
        if (screenFits()) largest = size; else tooLarge = size;
        tryNext();
      });
    }
    tryNext();
  }

  // --- Keys for screens without a keyboard --------------------------------------------------
  // The bytes each key of the bar sends are the ones xterm.js sends for the same key: arrows
  // as ESC [ A in the normal cursor mode, ESC O A once the program asks for application mode.
  const ArrowFinals = { ArrowUp: 'A', ArrowDown: 'B', ArrowRight: 'C', ArrowLeft: 'D' };
  const KeyBytes = { Escape: '\x1b', Enter: '\r', Backspace: '\x7f' };

  function bytesOfKey(key) {
    if (ArrowFinals[key]) return (terminal.modes.applicationCursorKeysMode ? '\x1bO' : '\x1b[') + ArrowFinals[key];
    return KeyBytes[key] || key;
  }

  function showKeys(shown) {
    keyBar.hidden = !shown;
    keysToggle.setAttribute('aria-pressed', String(shown));
    keysToggle.setAttribute('aria-label', shown ? 'Hide the keys' : 'Show the keys');
    fitToWindow();
  }

  keyBar.addEventListener('click', function (event) {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    unlockAudio();
    terminal.input(bytesOfKey(button.dataset.key), true);
  });
  // A tap on a key must not take the focus from the terminal (and close the phone's keyboard).
  keyBar.addEventListener('mousedown', function (event) { event.preventDefault(); });
  keysToggle.addEventListener('click', function () { showKeys(keyBar.hidden); });

  // A tap on the screen focuses xterm.js's input, which opens the phone's own keyboard.
  screenElement.addEventListener('click', function () { terminal.focus(); });

  // --- Screen reader ------------------------------------------------------------------------
  // xterm.js reads out what the program writes; the row of the program's cursor (its focus on
  // the menu, or the answer being typed) is read out too once the screen is still.
  let cursorTimer = null;
  function announceCursorRow() {
    clearTimeout(cursorTimer);
    cursorTimer = setTimeout(function () {
      const buffer = terminal.buffer.active;
      const line = buffer.getLine(buffer.viewportY + buffer.cursorY);
      cursorLine.textContent = line ? line.translateToString(true).trim() : '';
    }, 300);
  }

  function useScreenReader(on) {
    terminal.options.screenReaderMode = on;
    readerToggle.setAttribute('aria-pressed', String(on));
    if (on) announceCursorRow();
    else cursorLine.textContent = '';
  }
  readerToggle.addEventListener('click', function () { useScreenReader(!terminal.options.screenReaderMode); });
  terminal.onWriteParsed(function () { if (terminal.options.screenReaderMode) announceCursorRow(); });

  // --- The session -------------------------------------------------------------------------
  let socket = null;
  let endNotice = null;

  function send(bytes) {
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    for (let offset = 0; offset < bytes.length; offset += MaxChunkBytes)
      socket.send(bytes.subarray(offset, offset + MaxChunkBytes));
  }

  terminal.onData(function (data) { send(encoder.encode(data)); });
  terminal.onBinary(function (data) {
    send(Uint8Array.from(data, function (c) { return c.charCodeAt(0); }));
  });

  function describeEnd(closeEvent) {
    if (endNotice) {
      if (endNotice.reason !== 'the program ended') return 'The session was ended: ' + endNotice.reason + '.';
      if (endNotice.signal !== undefined) return 'The program was stopped (signal ' + endNotice.signal + ').';
      return 'The program has ended (exit code ' + endNotice.exitCode + ').';
    }
    if (closeEvent.reason) return closeEvent.reason;
    if (closeEvent.code === 1009) return 'The session was ended: a message was too long.';
    return 'The connection to the class was lost.';
  }

  function showNotice(text) {
    noticeText.textContent = text;
    notice.hidden = false;
    againButton.focus();
  }

  function connect() {
    notice.hidden = true;
    endNotice = null;
    terminal.reset();
    const url = new URL('tty', window.location.href);
    url.protocol = url.protocol === 'https:' ? 'wss:' : 'ws:';
    url.hash = '';
    const opened = new WebSocket(url);
    opened.binaryType = 'arraybuffer';
    opened.onmessage = function (event) {
      if (typeof event.data === 'string') {
        try { endNotice = JSON.parse(event.data); } catch (error) { endNotice = null; }
      } else {
        terminal.write(new Uint8Array(event.data));
      }
    };
    opened.onclose = function (event) {
      if (socket === opened) showNotice(describeEnd(event));
    };
    socket = opened;
    terminal.focus();
  }

  againButton.addEventListener('click', connect);

  function start() {
    terminal.open(screenElement);
    useWebglIfThere();
    showKeys(window.matchMedia('(pointer: coarse)').matches);
    window.addEventListener('resize', fitToWindow);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', fitToWindow);
    connect();
  }

  // The font must be there before xterm.js measures its cells.
  document.fonts.load('16px "Quillora Mono"').then(start, start);
})();
