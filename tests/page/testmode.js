// The page's test mode, which only the tests load (never published): index.html#events=...&from=N
// plays the events in the form of vemoc play --events on a clock of its own, at once and without
// sound, and shows the trace as vemoc play prints it. It needs engine.js (and pictures.js in a
// page) by the time the page starts; node runs it beside engine.js alone.
(function (vemo) {
  'use strict';

  const INT64_MAX = 9223372036854775807n;
  // A trace longer than this is given up rather than hang the browser.
  const MAX_TRACE_LINES = 1000000;

  function happeningLine(h) {
    const line = h.time.toString() + ' ';
    switch (h.kind) {
      case 'scene':
        return line + 'scene ' + h.scene;
      case 'midi':
        return line + 'midi "' + h.file + '"';
      case 'wave':
        return line + 'wave "' + h.file + '"';
      case 'end':
        return line + 'end';
    }
    return line + 'loop' + h.scenes.map(function (n) { return ' ' + n; }).join('');
  }

  // ---- The events, read as vemoc play reads --events ------------------------------------------

  function trim(s) {
    return s.replace(/^[ \t]+|[ \t]+$/g, '');
  }

  // As the C library's strtod, to the end of the text: decimal or hexadecimal, finite, and not
  // out of range (a result that underflows inexactly counts as out of range there too).
  const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
  const HEXADECIMAL = /^([+-]?)0[xX]([0-9a-fA-F]*)(?:\.([0-9a-fA-F]*))?(?:[pP]([+-]?\d+))?$/;
  const SMALLEST_NORMAL = 2.2250738585072014e-308;

  // A hexadecimal number, rounded as strtod rounds it; null where strtod reports a range error.
  function hexValue(m) {
    const fraction = m[3] || '';
    if (m[2] + fraction === '') return null;
    const sign = m[1] === '-' ? -1 : 1;
    let mantissa = BigInt('0x' + m[2] + fraction);
    if (mantissa === 0n) return sign * 0;
    let exponent = (m[4] ? Number(m[4]) : 0) - 4 * fraction.length;
    while (!(mantissa & 1n)) {
      mantissa >>= 1n;
      exponent += 1;
    }
    const bits = mantissa.toString(2).length;
    const top = bits + exponent;  // the value lies in [2^(top-1), 2^top)
    if (top > 1024 || top <= -1074) return null;
    if (top - 1 < -1022) {
      // Subnormal: in range only when it is exact.
      return exponent >= -1074 ? sign * Number(mantissa) * Math.pow(2, exponent) : null;
    }
    if (bits > 53) {
      const shift = BigInt(bits - 53);
      const rest = mantissa & ((1n << shift) - 1n), half = 1n << (shift - 1n);
      mantissa >>= shift;
      if (rest > half || (rest === half && (mantissa & 1n))) mantissa += 1n;
      exponent += bits - 53;
      if (mantissa === 1n << 53n && top === 1024) return null;
    }
    // Two steps, so that neither power of two leaves the double's range.
    const half = Math.trunc(exponent / 2);
    return sign * Number(mantissa) * Math.pow(2, half) * Math.pow(2, exponent - half);
  }

  function parseNumber(s) {
    const text = trim(s).replace(/^[ \t\n\v\f\r]+/, '');
    if (text === '') return null;
    let value;
    if (DECIMAL.test(text)) {
      value = Number(text);
      const mantissa = text.replace(/[eE].*$/, '');
      if (Math.abs(value) < SMALLEST_NORMAL && /[1-9]/.test(mantissa)) return null;
    } else {
      const m = HEXADECIMAL.exec(text);
      if (!m) return null;
      value = hexValue(m);
      if (value === null) return null;
    }
    return Number.isFinite(value) ? value : null;
  }

  function parseMilliseconds(s) {
    const text = trim(s);
    if (text === '' || !/^[0-9]+$/.test(text)) return null;
    const ms = BigInt(text);
    return ms > INT64_MAX ? null : ms;
  }

  // Reads "click X,Y; press X,Y; release X,Y; wait MS": a list of events, or {error}.
  function parseEvents(text) {
    const events = [];
    let clock = 0n;
    for (const raw of text.split(';')) {
      const item = trim(raw);
      if (item === '') continue;
      const blank = item.search(/[ \t]/);
      const word = blank < 0 ? item : item.slice(0, blank);
      const rest = blank < 0 ? '' : item.slice(blank);
      let event = null;
      if (word === 'wait') {
        const ms = parseMilliseconds(rest);
        if (ms !== null) event = {what: 'wait', ms: ms};
      } else if (word === 'click' || word === 'press' || word === 'release') {
        const comma = rest.indexOf(',');
        const x = comma < 0 ? null : parseNumber(rest.slice(0, comma));
        const y = comma < 0 ? null : parseNumber(rest.slice(comma + 1));
        if (x !== null && y !== null) event = {what: word, x: x, y: y};
      }
      if (!event)
        return {error: 'not an event (click X,Y, press X,Y, release X,Y or wait MS): ' + item};
      if (event.what === 'wait') {
        if (event.ms > vemo.MAX_TIME - clock)
          return {error: "the waits pass the clock's end (" + vemo.MAX_TIME + ' ms) at: ' + item};
        clock += event.ms;
      }
      events.push(event);
    }
    return {events: events};
  }

  function playEvents(engine, start, events) {
    const all = engine.start(start);
    const add = function (more) { for (const h of more) all.push(h); };
    for (const e of events) {
      switch (e.what) {
        case 'click':
          add(engine.press(e.x, e.y));
          add(engine.release(e.x, e.y));
          break;
        case 'press':
          add(engine.press(e.x, e.y));
          break;
        case 'release':
          add(engine.release(e.x, e.y));
          break;
        case 'wait':
          add(engine.pass(e.ms));
          break;
      }
    }
    return all;
  }

  // The trace that the fragment's events give, one line a happening or one error line; also the
  // scene they end in (0 for none).
  function traceOf(scenes, params) {
    const start = vemo.startOf(params);
    if (start.error) return {lines: ['error: ' + start.error], current: 0};
    let events = [];
    if (params.has('events')) {
      const text = params.get('events');
      if (typeof text !== 'string') return {lines: ['error: events: ' + text.error], current: 0};
      const parsed = parseEvents(text);
      if (parsed.error) return {lines: ['error: events: ' + parsed.error], current: 0};
      events = parsed.events;
    }
    const engine = new vemo.Engine(scenes);
    if (!engine.describe(start.from))
      return {lines: ['error: ' + vemo.cannotStartText(start.from)], current: 0};
    engine.budget = MAX_TRACE_LINES;
    try {
      return {lines: playEvents(engine, start.from, events).map(happeningLine),
              current: engine.current};
    } catch (e) {
      if (!(e instanceof vemo.TraceTooLong)) throw e;
      return {lines: ['error: the trace is longer than ' + MAX_TRACE_LINES + ' lines'],
              current: engine.current};
    }
  }

  // Takes the page over when the fragment has events or a wrong start; the page under the
  // trace shows the picture of the scene the events end in.
  function test(data, params) {
    if (!params.has('events') && !vemo.startOf(params).error) return false;
    const result = traceOf(data.scenes, params);
    document.body.classList.add('test');
    if (result.current) {
      const img = new vemo.Pictures(data.scenes).get(result.current);
      img.className = 'last';
      document.body.appendChild(img);
    }
    const trace = document.createElement('pre');
    trace.id = 'trace';
    trace.textContent = result.lines.join('\n') + '\n';
    document.body.appendChild(trace);
    document.body.dataset.done = '1';
    return true;
  }

  Object.assign(vemo, {parseEvents, traceOf, test});
})(globalThis.vemo = globalThis.vemo || {});
