// PhonePageAssets: the phone page's HTML, script and style, in French, phone-sized, without a framework.
#include "phone/PhonePageAssets.h"

namespace PhonePageAssets {

// Holds the text of the phone's two pages, their scripts and their shared style, which PhoneSite
// sends as they stand. A browser without a session gets the pairing page, whose script posts the
// code to /api/pair and, on success, loads "/" again, where the new cookie now selects the control
// page. The control script reads /api/state, builds its cards from the answer and posts each
// change to /api/action. Element ids and class names tie markup, scripts and style together, while
// paths and JSON field names tie the scripts to PhoneSite, so a rename has to be made on both
// sides.
const char* const PAIRING_HTML = R"HTML(<!doctype html>
<html lang="fr"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1">
<title>Tavolin – associer ce téléphone</title><link rel="stylesheet" href="/style.css"></head>
<body><main>
<h1>Tavolin</h1>
<p>Entrez le code affiché dans les réglages parents de la tablette.</p>
<form id="pair-form">
<input id="code" inputmode="numeric" autocomplete="one-time-code" maxlength="8" placeholder="12345678" aria-label="Code">
<button type="submit" id="pair-button">Associer ce téléphone</button>
</form>
<p id="pair-status" role="status"></p>
</main><script src="/pair.js"></script></body></html>
)HTML";

// The code comes from the form or from the link's fragment, and non-digits are stripped from both:
// "#12345678" leaves eight digits and is sent at once, any other length waits for the form.
// replaceState takes the fragment out of the address before sending, so a reload does not try the
// same one-time code again. A 423 reply carries the wait in seconds, rounded up (12.3 shows 13),
// with 30 shown when it is missing or zero. Refusals other than 423 and 429 all show the
// wrong-code text. location.replace keeps the pairing page out of the back history.
const char* const PAIRING_JS = R"JS('use strict';
const form = document.getElementById('pair-form');
const input = document.getElementById('code');
const status = document.getElementById('pair-status');
async function pair(code) {
  status.textContent = 'Association…';
  let reply;
  try {
    reply = await fetch('/api/pair', {method: 'POST', headers: {'Content-Type': 'application/json'},
                                      body: JSON.stringify({code: code})});
  } catch (e) { status.textContent = 'La tablette ne répond pas.'; return; }
  if (reply.ok) { location.replace('/'); return; }
  const answer = await reply.json().catch(() => ({}));
  if (reply.status === 423) status.textContent = 'Trop d’essais : réessayez dans ' + Math.ceil(answer.wait || 30) + ' s.';
  else if (reply.status === 429) status.textContent = 'Trop de demandes : patientez un instant.';
  else status.textContent = 'Code incorrect ou expiré.';
}
form.addEventListener('submit', (event) => { event.preventDefault(); pair(input.value.replace(/\D/g, '')); });
const fromLink = location.hash.replace(/\D/g, '');
if (fromLink.length === 8) {
  history.replaceState(null, '', '/');
  input.value = fromLink;
  pair(fromLink);
}
)JS";

// The page is an empty shell, the same for each paired phone: the script fills "children" with one
// card per child and writes the outcome of an action in "status". The script tag comes last in the
// body because the script looks up both elements as soon as it runs; placed before them, it would
// get null. No CSRF token is written into the markup, since it arrives with the first /api/state
// answer. PhoneSite sends this page and /control.js only to a request with a valid session, while
// /style.css goes to both kinds of visitor.
const char* const CONTROL_HTML = R"HTML(<!doctype html>
<html lang="fr"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1">
<title>Tavolin – contrôle parent</title><link rel="stylesheet" href="/style.css"></head>
<body><main>
<h1>Tavolin</h1>
<div id="children"></div>
<p id="status" role="status"></p>
</main><script src="/control.js"></script></body></html>
)HTML";

// refresh() rebuilds the cards from the tablet's state and takes the CSRF token from it; act()
// ends with it, so a refused change jumps back to the real value. The 15-second timer skips while
// a field has focus, because the rebuild would discard what is being typed. Times travel as
// minutes since midnight: "20:30" is 1230. A cleared time field gives NaN, sent as null, which
// PhoneSite refuses. weekdayOf turns Sunday's 0 into 6, the last of DAYS. The chart's scale is at
// least 60 seconds, so an empty week does not divide by zero.
const char* const CONTROL_JS = R"JS('use strict';
const DAYS = ['Lun', 'Mar', 'Mer', 'Jeu', 'Ven', 'Sam', 'Dim'];
const SVG = 'http://www.w3.org/2000/svg';
let csrf = '';
const status = document.getElementById('status');
const list = document.getElementById('children');

function el(tag, attributes, text) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
  if (text !== undefined) node.textContent = text;
  return node;
}
function svg(tag, attributes, text) {
  const node = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text !== undefined) node.textContent = text;
  return node;
}
function duration(seconds) {
  const minutes = Math.floor(seconds / 60);
  if (minutes < 60) return minutes + ' min';
  return Math.floor(minutes / 60) + ' h ' + String(minutes % 60).padStart(2, '0');
}
function hhmm(minute) { return String(Math.floor(minute / 60)).padStart(2, '0') + ':' + String(minute % 60).padStart(2, '0'); }
function minuteOf(text) { const [h, m] = text.split(':').map(Number); return h * 60 + m; }
function weekdayOf(day) {
  const date = new Date(Date.UTC(+day.slice(0, 4), +day.slice(4, 6) - 1, +day.slice(6, 8)));
  return DAYS[(date.getUTCDay() + 6) % 7];
}

async function act(child, action, fields) {
  status.textContent = '';
  let reply;
  try {
    reply = await fetch('/api/action', {method: 'POST',
      headers: {'Content-Type': 'application/json', 'X-CSRF-Token': csrf},
      body: JSON.stringify(Object.assign({child: child.id, action: action}, fields || {}))});
  } catch (e) { status.textContent = 'La tablette ne répond pas.'; return; }
  if (reply.status === 401) { location.replace('/'); return; }
  status.textContent = reply.ok ? 'C’est fait.' : 'Impossible : ' + ((await reply.json().catch(() => ({}))).error || reply.status);
  await refresh();
}

function chart(child) {
  const box = svg('svg', {viewBox: '0 0 350 150', class: 'chart', role: 'img', 'aria-label': 'La semaine'});
  const most = Math.max(60, ...child.week.map((d) => d.seconds));
  child.week.forEach((day, i) => {
    const height = Math.round(100 * day.seconds / most);
    box.append(svg('rect', {x: 10 + i * 48, y: 120 - height, width: 34, height: Math.max(height, 1), rx: 4, class: 'bar'}));
    box.append(svg('text', {x: 27 + i * 48, y: 140, 'text-anchor': 'middle'}, weekdayOf(day.day)));
    if (day.seconds >= 60) box.append(svg('text', {x: 27 + i * 48, y: 114 - height, 'text-anchor': 'middle', class: 'small'}, Math.round(day.seconds / 60)));
  });
  return box;
}

function button(label, action, onClick, kind) {
  const node = el('button', {type: 'button', 'data-action': action, class: kind || ''}, label);
  node.addEventListener('click', onClick);
  return node;
}

function section(child) {
  const card = el('section', {class: 'child', 'data-child': child.id});
  card.append(el('h2', {}, child.name));
  const left = !child.limitOn ? 'Sans limite aujourd’hui' : child.paused ? 'En pause' : duration(child.secondsLeft) + ' restantes';
  card.append(el('p', {class: 'left', 'data-field': 'left'}, left));
  const row = el('div', {class: 'row'});
  if (child.limitOn) {
    row.append(button('+15 min', 'add15', () => act(child, 'addMinutes', {minutes: 15})));
    row.append(button('+30 min', 'add30', () => act(child, 'addMinutes', {minutes: 30})));
  }
  row.append(child.paused ? button('Reprendre', 'resume', () => act(child, 'resume'), 'go')
                          : button('Pause', 'pause', () => act(child, 'pause'), 'stop'));
  card.append(row);

  card.append(el('h3', {}, 'La semaine'));
  card.append(chart(child));

  card.append(el('h3', {}, 'Heure du coucher'));
  const bed = el('div', {class: 'row'});
  const on = el('input', {type: 'checkbox', 'data-field': 'bedtimeOn'}); on.checked = child.bedtime.on;
  const from = el('input', {type: 'time', 'data-field': 'bedtimeFrom', value: hhmm(child.bedtime.from)});
  const to = el('input', {type: 'time', 'data-field': 'bedtimeTo', value: hhmm(child.bedtime.to)});
  const label = el('label', {}); label.append(on, ' Active');
  bed.append(label, from, to, button('Enregistrer', 'bedtime', () =>
    act(child, 'bedtime', {on: on.checked, from: minuteOf(from.value), to: minuteOf(to.value)})));
  card.append(bed);

  card.append(el('h3', {}, 'Minutes par jour'));
  const days = el('div', {class: 'days'});
  child.dayMinutes.forEach((minutes, weekday) => {
    const cell = el('label', {}, DAYS[weekday]);
    const field = el('input', {type: 'number', min: 0, max: 1440, inputmode: 'numeric', value: minutes, 'data-day': weekday});
    field.addEventListener('change', () => act(child, 'dayMinutes', {weekday: weekday, minutes: Number(field.value)}));
    cell.append(field);
    days.append(cell);
  });
  card.append(days);

  card.append(el('h3', {}, 'Chaînes'));
  const channels = el('ul', {class: 'channels'});
  for (const channel of child.channels) {
    const item = el('li', {});
    const shown = el('input', {type: 'checkbox', 'data-channel': channel.id}); shown.checked = channel.shown;
    shown.addEventListener('change', () => act(child, 'channel', {channel: channel.id, shown: shown.checked}));
    const name = el('label', {}); name.append(shown, ' ' + channel.name);
    item.append(name);
    channels.append(item);
  }
  card.append(channels);
  return card;
}

async function refresh() {
  let reply;
  try { reply = await fetch('/api/state'); } catch (e) { status.textContent = 'La tablette ne répond pas.'; return; }
  if (reply.status === 401) { location.replace('/'); return; }
  if (!reply.ok) return;
  const state = await reply.json();
  csrf = state.csrf;
  list.replaceChildren(...state.children.map(section));
  document.body.dataset.ready = '1';
}
refresh();
setInterval(() => { if (!document.activeElement || document.activeElement === document.body) refresh(); }, 15000);
)JS";

// One sheet serves both pages: #code and #pair-status belong to the pairing page, the cards, days,
// channels and chart to the control page. The stop and go colours are picked by the last argument
// of the control script's button(). The min-height on the status lines keeps their room while they
// are empty, so the content does not jump when a message appears. Four columns put the seven days
// on rows of four and three. The chart is stretched from its 350 by 150 viewBox, so the font sizes
// inside it scale with it and are not screen pixels.
const char* const STYLE_CSS = R"CSS(*{box-sizing:border-box}
body{margin:0;font-family:system-ui,sans-serif;background:#fdf6ec;color:#2d2a32;font-size:17px}
main{max-width:480px;margin:0 auto;padding:16px}
h1{font-size:26px;margin:4px 0 12px;color:#e0703a}
h2{font-size:22px;margin:0 0 4px}
h3{font-size:16px;margin:18px 0 6px;color:#6b6670}
section.child{background:#fff;border-radius:16px;padding:16px;margin-bottom:16px;box-shadow:0 2px 6px #0001}
.left{font-size:24px;font-weight:600;margin:4px 0 12px}
.row{display:flex;flex-wrap:wrap;gap:8px;align-items:center}
button{font:inherit;border:0;border-radius:12px;padding:12px 16px;background:#3a8ee0;color:#fff;min-height:48px}
button.stop{background:#d9455f}
button.go{background:#3aa35a}
input{font:inherit;padding:8px;border:1px solid #ccc;border-radius:8px}
input[type=checkbox]{width:22px;height:22px;vertical-align:middle}
#code{font-size:28px;letter-spacing:4px;width:100%;margin:8px 0;text-align:center}
.days{display:grid;grid-template-columns:repeat(4,1fr);gap:6px}
.days label{display:flex;flex-direction:column;font-size:14px}
.days input{width:100%}
.channels{list-style:none;padding:0;margin:0}
.channels li{padding:6px 0;border-bottom:1px solid #eee}
.chart{width:100%;height:auto}
.chart .bar{fill:#3a8ee0}
.chart text{font-size:13px;fill:#2d2a32}
.chart text.small{font-size:11px;fill:#6b6670}
#status,#pair-status{min-height:1.4em;color:#6b6670}
)CSS";

}  // namespace PhonePageAssets
