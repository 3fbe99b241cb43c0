// The class page: xterm.js at 80 x 25, joined to one session of the program over a WebSocket.
// Keys go to the program as xterm.js encodes them; the program's bytes are drawn unchanged;
// its tones arrive as OSC 7701 sequences and are played as square waves.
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

  // What the page has played, for anyone who looks (newest last).
  const tonesPlayed = [];
  window.quillora = { terminal: terminal, tones: tonesPlayed };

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

  // --- Size: 80 x 25 always, the font as large as the window allows --------------------------
  function fitToWindow() {
    const screen = screenElement.querySelector('.xterm-screen');
    if (!screen) return;
    const wide = window.innerWidth * 0.98;
    const high = window.innerHeight * 0.98;
    let size = terminal.options.fontSize;
    for (let attempt = 0; attempt < 6; attempt++) {
      const scale = Math.min(wide / screen.offsetWidth, high / screen.offsetHeight);
      if (scale >= 1 && scale < 1.05) break;
      const next = Math.max(6, Math.floor(size * scale * 2) / 2);
      if (next === size) break;
      size = next;
      terminal.options.fontSize = size;
    }
    while (size > 6 && (screen.offsetWidth > wide || screen.offsetHeight > high)) {
      size -= 0.5;
      terminal.options.fontSize = size;
    }
  }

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
    fitToWindow();
    window.addEventListener('resize', fitToWindow);
    connect();
  }

  // The font must be there before xterm.js measures its cells.
  document.fonts.load('16px "Quillora Mono"').then(start, start);
})();
