// The teacher's page, live: the sessions and the finished runs follow the server's event stream
// (same origin). Without script the page is the same, as of its loading. Every text is set as
// text, never as markup.
'use strict';

(function () {
  const base = window.location.pathname.replace(/[^/]*$/, '');
  const tokenMeta = document.querySelector('meta[name="csrf-token"]');
  const sessionsBody = document.querySelector('#sessions tbody');
  const runsBody = document.querySelector('#runs tbody');
  const state = document.getElementById('live-state');
  if (!tokenMeta || !sessionsBody || !runsBody || !window.EventSource) return;
  const token = tokenMeta.getAttribute('content');

  function cell(row, text) {
    const td = document.createElement('td');
    td.textContent = text;
    row.appendChild(td);
    return td;
  }

  function endForm(session) {
    const form = document.createElement('form');
    form.method = 'post';
    form.action = base + 'end';
    form.className = 'inline';
    for (const [name, value] of [['csrf', token], ['session', String(session)]]) {
      const input = document.createElement('input');
      input.type = 'hidden';
      input.name = name;
      input.value = value;
      form.appendChild(input);
    }
    const button = document.createElement('button');
    button.type = 'submit';
    button.textContent = 'End';
    form.appendChild(button);
    return form;
  }

  function showSessions(sessions) {
    const rows = sessions.map((s) => {
      const row = document.createElement('tr');
      row.dataset.session = String(s.session);
      const started = s.test !== '' || s.count > 0;
      cell(row, String(s.session));
      cell(row, s.name);
      cell(row, s.test);
      cell(row, started ? `${s.asked} of ${s.count}` : '');
      cell(row, started ? String(s.right) : '');
      cell(row, `${s.idleSeconds} s`);
      cell(row, s.address);
      cell(row, '').appendChild(endForm(s.session));
      return row;
    });
    sessionsBody.replaceChildren(...rows);
  }

  function showRuns(runs) {
    const rows = runs.map((r) => {
      const row = document.createElement('tr');
      cell(row, r.finished);
      cell(row, r.student);
      cell(row, r.test);
      cell(row, `${r.right} of ${r.asked}`);
      cell(row, r.percent);
      cell(row, r.rating);
      return row;
    });
    runsBody.replaceChildren(...rows);
  }

  const events = new EventSource(base + 'live');
  events.onopen = () => { state.textContent = 'Live: these tables follow the class as it works.'; };
  events.onerror = () => { state.textContent = 'The live view is interrupted; it tries again by itself.'; };
  events.onmessage = (event) => {
    let snapshot;
    try { snapshot = JSON.parse(event.data); } catch { return; }
    showSessions(snapshot.sessions || []);
    showRuns(snapshot.runs || []);
    window.quilloraTeacher.snapshots += 1;
  };
  window.quilloraTeacher = { snapshots: 0 };
})();
