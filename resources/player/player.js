// The published player. It plays window.VEMO_SCENARIO as the desktop test play does: the engine
// below follows the desktop play engine step for step, so that the page's trace (the test mode,
// #events=...&from=N) and vemoc play's agree line for line.
(function () {
  'use strict';

  const MAX_SCENE = 100;
  // Entries in a row at one instant, without a click between them, after which a loop that
  // never waits is stopped.
  const MAX_ENTRIES_AT_ONE_INSTANT = 1000;
  // The clock's range in ms (2^53 - 1): it stops there.
  const MAX_TIME = 9007199254740991n;
  const INT64_MAX = 9223372036854775807n;
  // The test mode gives up on a trace longer than this rather than hang the browser.
  const MAX_TRACE_LINES = 1000000;

  const TEXT_START = 'クリックしてスタート';
  const TEXT_END = 'シナリオが終了しました。';

  class TraceTooLong extends Error {}

  // ---- The engine ---------------------------------------------------------------------------

  class Engine {
    constructor(scenes) {
      this.scenes = scenes;
      this.reset();
      this.out = null;
      this.budget = Infinity;
    }

    // The state of a play before its first scene.
    reset() {
      this.current = 0;
      this.now = 0n;
      this.pressed = false;
      this.stopped = false;
      this.timerDue = null;
      this.enteredNow = [];
    }

    describe(n) {
      if (!Number.isInteger(n) || n < 1 || n > MAX_SCENE) return null;
      return Object.prototype.hasOwnProperty.call(this.scenes, String(n)) ? this.scenes[n] : null;
    }

    emit(kind, file) {
      if (--this.budget < 0) throw new TraceTooLong();
      this.out.push({kind: kind, time: this.now, scene: this.current, file: file || ''});
    }

    moveClockTo(t) {
      if (t !== this.now) this.enteredNow = [];
      this.now = t;
    }

    stopInLoop(next) {
      // The loop is what the last entries repeat: from the last earlier entry of the scene that
      // would come next to the end.
      const from = this.enteredNow.lastIndexOf(next);
      const loop = Array.from(new Set(this.enteredNow.slice(from < 0 ? 0 : from)));
      loop.sort(function (a, b) { return a - b; });
      if (--this.budget < 0) throw new TraceTooLong();
      this.out.push({kind: 'loop', time: this.now, scene: this.current, file: '', scenes: loop});
      this.stopped = true;
      this.timerDue = null;
    }

    enter(n) {
      for (;;) {
        if (this.enteredNow.length >= MAX_ENTRIES_AT_ONE_INSTANT) {
          this.stopInLoop(n);
          return;
        }
        this.enteredNow.push(n);
        this.current = n;
        this.timerDue = null;
        this.emit('scene');
        const scene = this.scenes[n];
        if (scene.entry.kind === 'jump' && this.describe(scene.entry.target)) {
          n = scene.entry.target;
          continue;
        }
        if (this.run(scene.entry)) return;
        if (scene.timer.kind !== 'none')
          this.timerDue = this.now + 100n * BigInt(Math.max(scene.time, 0));
        return;
      }
    }

    // Runs an action of the scene shown; true when the scene was left or the play stopped.
    run(action) {
      switch (action.kind) {
        case 'none':
        case 'faultyJump':
          return false;
        case 'jump':
          if (!this.describe(action.target)) return false;
          this.enter(action.target);
          return true;
        case 'midi':
          this.emit('midi', action.file);
          return false;
        case 'wave':
          this.emit('wave', action.file);
          return false;
      }
      // 'end', and whatever a newer file may hold that this page does not know.
      this.emit('end');
      this.stopped = true;
      this.timerDue = null;
      return true;
    }

    collect(step) {
      const out = [];
      this.out = out;
      try {
        step();
      } finally {
        this.out = null;
      }
      return out;
    }

    start(n) {
      if (!this.describe(n)) return [];
      return this.collect(() => {
        this.reset();
        this.enter(n);
      });
    }

    press() {
      // The flag belongs to the whole play: a release in the next scene still completes the click.
      if (!this.stopped && this.current !== 0) this.pressed = true;
      return [];
    }

    release(x, y) {
      if (this.stopped || !this.pressed) return [];
      this.pressed = false;
      // A click is the player's doing: what it enters starts a new row of entries.
      this.enteredNow = [];
      return this.collect(() => {
        const scene = this.scenes[this.current];
        let inZone = false;
        for (const zone of scene.zones) {
          if (!(zone.left <= x && x < zone.right && zone.top <= y && y < zone.bottom)) continue;
          inZone = true;
          if (zone.sound) this.emit('wave', zone.sound);
          if (this.run(zone.action)) break;
        }
        if (!inZone && !this.stopped && scene.outOfZoneSound)
          this.emit('wave', scene.outOfZoneSound);
      });
    }

    pass(ms) {
      const room = MAX_TIME - this.now;
      const end = this.now + (ms < 0n ? 0n : ms > room ? room : ms);
      return this.collect(() => {
        while (!this.stopped && this.timerDue !== null && this.timerDue <= end) {
          this.moveClockTo(this.timerDue);
          this.timerDue = null;
          this.run(this.scenes[this.current].timer);
        }
        this.moveClockTo(end);
      });
    }
  }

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

  function cannotStartText(n) {
    if (n === 1) return 'シーン１に画像がないと、Miralが生成できません。';
    return 'シーン ' + n + 'に画像がないため、再生できません。';
  }

  // ---- The events of the test mode, read as vemoc play reads --events ------------------------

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
        if (event.ms > MAX_TIME - clock)
          return {error: "the waits pass the clock's end (" + MAX_TIME + ' ms) at: ' + item};
        clock += event.ms;
      }
      events.push(event);
    }
    return {events: events};
  }

  // The scene to start in, as vemoc play reads --from.
  function parseFrom(text) {
    if (!/^[ \t\n\v\f\r]*[+-]?[0-9]+$/.test(text)) return null;
    const n = Number(text.trim());
    return n >= 1 && n <= MAX_SCENE ? n : null;
  }

  // "events=click%2010,20;wait%20500&from=3": the fragment's values, decoded.
  function fragmentParams(hash) {
    const params = new Map();
    const text = hash.charAt(0) === '#' ? hash.slice(1) : hash;
    if (text === '') return params;
    for (const part of text.split('&')) {
      const eq = part.indexOf('=');
      const key = eq < 0 ? part : part.slice(0, eq);
      const value = eq < 0 ? '' : part.slice(eq + 1);
      let decoded;
      try {
        decoded = decodeURIComponent(value);
      } catch (e) {
        decoded = {error: 'not URL-encoded text: ' + value};
      }
      params.set(key, decoded);
    }
    return params;
  }

  // Where to start and, in the test mode, what to feed: {from, events} or {error}.
  function readRequest(params) {
    const request = {from: 1, events: null};
    if (params.has('from')) {
      const from = params.get('from');
      request.from = typeof from === 'string' ? parseFrom(from) : null;
      if (request.from === null) return {error: 'from needs a scene number from 1 to 100'};
    }
    if (params.has('events')) {
      const text = params.get('events');
      if (typeof text !== 'string') return {error: 'events: ' + text.error};
      const parsed = parseEvents(text);
      if (parsed.error) return {error: 'events: ' + parsed.error};
      request.events = parsed.events;
    }
    return request;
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

  // ---- The page -----------------------------------------------------------------------------

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function message(text) {
    document.body.appendChild(element('p', 'message', text));
  }

  // Pictures by scene, loaded and decoded ahead of the jumps that show them.
  class Pictures {
    constructor(scenes) {
      this.scenes = scenes;
      this.images = new Map();
    }

    // The page's own element of scene 1's picture, already on its way, or nothing.
    adopt(n, img) {
      const scene = this.scenes[n];
      if (!img || !scene || img.getAttribute('src') !== scene.picture) return;
      img.removeAttribute('id');
      img.width = scene.width;
      img.height = scene.height;
      this.images.set(n, img);
    }

    get(n) {
      let img = this.images.get(n);
      if (!img) {
        const scene = this.scenes[n];
        img = new Image(scene.width, scene.height);
        img.alt = 'シーン ' + n;
        img.draggable = false;
        img.decoding = 'sync';
        img.src = scene.picture;
        if (img.decode) img.decode().catch(function () {});
        this.images.set(n, img);
      }
      return img;
    }

    // Keeps the pictures of scene n and of the scenes it jumps to, loaded once n's own picture
    // is there (so that they never hold it up); lets the others go.
    aheadOf(n, engine) {
      this.shown = n;
      const img = this.get(n);
      const more = () => {
        if (this.shown !== n) return;
        const keep = new Set([n]);
        const scene = this.scenes[n];
        const actions = [scene.entry, scene.timer].concat(scene.zones.map((z) => z.action));
        for (const a of actions)
          if (a.kind === 'jump' && engine.describe(a.target)) keep.add(a.target);
        for (const k of Array.from(this.images.keys()))
          if (!keep.has(k)) this.images.delete(k);
        for (const k of keep) this.get(k);
      };
      if (img.complete) {
        more();
      } else {
        img.addEventListener('load', more, {once: true});
        img.addEventListener('error', more, {once: true});
      }
    }
  }

  // One music and one sound effect at a time, each on its own element, as the test play mixes.
  class Sound {
    constructor(data) {
      // In the document (hidden, as audio without controls is), where a test can find them.
      this.music = element('audio');
      this.music.id = 'music';
      this.effect = element('audio');
      this.effect.id = 'effect';
      for (const el of [this.music, this.effect]) {
        el.preload = 'auto';
        document.body.appendChild(el);
      }
      this.files = {music: null, effect: null};
      this.firsts = firstFiles(data);
    }

    play(channel, file) {
      const el = this[channel];
      el.muted = false;
      el.dataset.wanted = '1';
      if (this.files[channel] !== file) {
        this.files[channel] = file;
        el.src = file;
      } else {
        try { el.currentTime = 0; } catch (e) { /* not loaded yet: it starts at 0 anyway */ }
      }
      const p = el.play();
      if (p) p.catch(function () {});
    }

    stopAll() {
      for (const el of [this.music, this.effect]) {
        el.pause();
        delete el.dataset.wanted;
      }
    }

    // Some browsers let an element play later only when it played once inside the user's click.
    unlock() {
      for (const channel of ['music', 'effect']) {
        const el = this[channel], file = this.firsts[channel];
        if (!file || this.files[channel]) continue;
        this.files[channel] = file;
        el.src = file;
        el.muted = true;
        const p = el.play();
        const quiet = function () {
          if (!el.dataset.wanted) el.pause();
          el.muted = false;
        };
        if (p) p.then(quiet, quiet);
      }
    }
  }

  function firstFiles(data) {
    const firsts = {music: null, effect: null};
    const note = function (channel, file) { if (file && !firsts[channel]) firsts[channel] = file; };
    for (const key of Object.keys(data.scenes)) {
      const s = data.scenes[key];
      const actions = [s.entry, s.timer];
      for (const z of s.zones) {
        note('effect', z.sound);
        actions.push(z.action);
      }
      note('effect', s.outOfZoneSound);
      for (const a of actions) {
        if (a.kind === 'midi') note('music', a.file);
        if (a.kind === 'wave') note('effect', a.file);
      }
    }
    return firsts;
  }

  // The integer pixel of zone that a keyboard click uses: the middle one of the zone's part
  // inside the picture, so that a mouse could click it too; null when the mouse cannot.
  function keyboardPixel(zone, width, height) {
    const span = function (from, to, size) {
      const first = Math.ceil(Math.max(from, 0));
      const last = Math.ceil(Math.min(to, size)) - 1;
      return first <= last ? Math.floor((first + last) / 2) : null;
    };
    const x = span(zone.left, zone.right, width), y = span(zone.top, zone.bottom, height);
    return x === null || y === null ? null : {x: x, y: y};
  }

  class LivePlay {
    constructor(data, from, first) {
      // The first picture before anything else: what the page waits for is its loading.
      this.pictures = new Pictures(data.scenes);
      if (from === 1) this.pictures.adopt(1, first);
      this.pictures.get(from);
      this.data = data;
      this.from = from;
      this.engine = new Engine(data.scenes);
      this.sound = null;  // made by the start click, not before the first picture
      this.shown = 0;
      this.timer = 0;
      this.started = false;
      this.t0 = 0;

      this.stage = element('div');
      this.stage.id = 'stage';
      this.stage.tabIndex = -1;
      this.zones = element('div');
      this.zones.id = 'zones';
      this.stage.appendChild(this.zones);
      document.body.appendChild(this.stage);

      this.stage.addEventListener('pointerdown', (e) => this.pointer(e, true));
      this.stage.addEventListener('pointerup', (e) => this.pointer(e, false));
      // No focus, selection, drag or menu from the mouse on the picture.
      for (const type of ['mousedown', 'contextmenu', 'dragstart', 'selectstart'])
        this.stage.addEventListener(type, function (e) { e.preventDefault(); });
      window.addEventListener('resize', () => this.layout());

      this.show(from);
      this.startScreen();
    }

    startScreen() {
      const button = element('button');
      button.id = 'start';
      button.type = 'button';
      const card = element('span', 'card');
      if (this.data.title) card.appendChild(element('span', 'title', this.data.title));
      card.appendChild(element('span', 'prompt', TEXT_START));
      button.appendChild(card);
      button.addEventListener('click', () => {
        button.remove();
        this.begin();
      });
      document.body.appendChild(button);
      // Focused once shown, so that Enter starts; focusing now would lay out before the picture.
      requestAnimationFrame(() => {
        if (button.isConnected) button.focus({preventScroll: true});
      });
    }

    begin() {
      this.started = true;
      this.sound = new Sound(this.data);
      this.sound.unlock();
      this.t0 = performance.now();
      this.stage.focus({preventScroll: true});
      this.apply(this.engine.start(this.from));
    }

    elapsed() {
      return BigInt(Math.max(0, Math.floor(performance.now() - this.t0)));
    }

    catchUp() {
      const elapsed = this.elapsed();
      if (elapsed > this.engine.now) this.apply(this.engine.pass(elapsed - this.engine.now));
      // A timer that woke a moment early waits again for the rest.
      this.armTimer();
    }

    armTimer() {
      clearTimeout(this.timer);
      const due = this.engine.timerDue;
      if (due === null) return;
      let wait = due - this.elapsed();
      if (wait < 0n) wait = 0n;
      if (wait > 2147483647n) wait = 2147483647n;
      this.timer = setTimeout(() => this.catchUp(), Number(wait));
    }

    // Picture pixels under the pointer, as the run time's window reports them.
    pictureXY(e) {
      const rect = this.stage.getBoundingClientRect();
      const scene = this.data.scenes[this.shown];
      return {
        x: Math.floor((e.clientX - rect.left) * scene.width / rect.width),
        y: Math.floor((e.clientY - rect.top) * scene.height / rect.height),
      };
    }

    pointer(e, down) {
      if (!this.started || !e.isPrimary || e.button !== 0) return;
      if (down) {
        try { this.stage.setPointerCapture(e.pointerId); } catch (err) { /* released meanwhile */ }
      }
      const p = this.pictureXY(e);
      this.catchUp();
      this.apply(down ? this.engine.press(p.x, p.y) : this.engine.release(p.x, p.y));
    }

    key(e, pixel) {
      if (e.key !== 'Enter' && e.key !== ' ' && e.key !== 'Spacebar') return;
      e.preventDefault();
      if (e.repeat || !this.started) return;
      this.catchUp();
      this.apply(this.engine.press(pixel.x, pixel.y));
      this.apply(this.engine.release(pixel.x, pixel.y));
    }

    apply(happenings) {
      let scene = 0, music = null, effect = null, over = null;
      for (const h of happenings) {
        switch (h.kind) {
          case 'scene':
            scene = h.scene;
            break;
          // A sound without a file plays nothing and cuts nothing.
          case 'midi':
            if (h.file) music = h.file;
            break;
          case 'wave':
            if (h.file) effect = h.file;
            break;
          case 'end':
          case 'loop':
            // All sound stops, the sounds of this same instant included.
            music = effect = null;
            this.sound.stopAll();
            over = h.kind === 'end' ? TEXT_END :
              'シーン' + h.scenes.map(function (n) { return ' ' + n; }).join(',') +
              'を待たずに繰り返すため、再生を止めました。';
            break;
        }
      }
      if (scene) this.show(scene);
      if (music) this.sound.play('music', music);
      if (effect) this.sound.play('effect', effect);
      if (over) this.finish(over);
      this.armTimer();
    }

    show(n) {
      const scene = this.data.scenes[n];
      const img = this.pictures.get(n);
      const old = this.stage.querySelector('img');
      if (old !== img) {
        if (old) this.stage.replaceChild(img, old);
        else this.stage.insertBefore(img, this.zones);
      }
      const refocus = this.zones.contains(document.activeElement);
      this.zones.textContent = '';
      if (this.started && !this.engine.stopped) {
        for (const zone of scene.zones) {
          const pixel = keyboardPixel(zone, scene.width, scene.height);
          if (!pixel) continue;
          const z = element('div', 'zone');
          z.tabIndex = 0;
          z.setAttribute('role', 'button');
          z.setAttribute('aria-label', 'ゾーン ' + zone.slot);
          const left = Math.max(zone.left, 0), top = Math.max(zone.top, 0);
          z.style.left = (100 * left / scene.width) + '%';
          z.style.top = (100 * top / scene.height) + '%';
          z.style.width = (100 * (Math.min(zone.right, scene.width) - left) / scene.width) + '%';
          z.style.height = (100 * (Math.min(zone.bottom, scene.height) - top) / scene.height) + '%';
          z.addEventListener('keydown', (e) => this.key(e, pixel));
          this.zones.appendChild(z);
        }
      }
      // Tab then goes on from the first zone of the new scene.
      if (refocus) this.stage.focus({preventScroll: true});
      if (this.shown !== n) {
        this.shown = n;
        this.pictures.aheadOf(n, this.engine);
      }
      this.layout();
    }

    finish(text) {
      clearTimeout(this.timer);
      this.zones.textContent = '';
      this.stage.focus({preventScroll: true});
      const end = element('div', 'over');
      end.id = 'over';
      end.appendChild(element('span', 'card', text));
      document.body.appendChild(end);
    }

    // The picture as large as the window allows, its aspect kept; enlarged by whole device
    // pixels so that every picture pixel is drawn as an equal square.
    layout() {
      const scene = this.data.scenes[this.shown];
      if (!scene) return;
      const W = window.innerWidth, H = window.innerHeight;
      const ratio = window.devicePixelRatio || 1;
      let scale = Math.min(W * ratio / scene.width, H * ratio / scene.height);
      const enlarged = scale >= 1;
      if (enlarged) scale = Math.floor(scale);
      const w = scene.width * scale / ratio, h = scene.height * scale / ratio;
      const style = this.stage.style;
      style.width = w + 'px';
      style.height = h + 'px';
      style.left = Math.round((W - w) / 2 * ratio) / ratio + 'px';
      style.top = Math.round((H - h) / 2 * ratio) / ratio + 'px';
      this.stage.classList.toggle('enlarged', enlarged);
    }
  }

  function runTest(data, request) {
    document.body.classList.add('test');
    const trace = element('pre');
    trace.id = 'trace';
    let lines;
    if (request.error) {
      lines = ['error: ' + request.error];
    } else {
      const engine = new Engine(data.scenes);
      if (!engine.describe(request.from)) {
        lines = ['error: ' + cannotStartText(request.from)];
      } else {
        engine.budget = MAX_TRACE_LINES;
        try {
          lines = playEvents(engine, request.from, request.events).map(happeningLine);
        } catch (e) {
          if (!(e instanceof TraceTooLong)) throw e;
          lines = ['error: the trace is longer than ' + MAX_TRACE_LINES + ' lines'];
        }
        // The scene the events end in, for an author who looks at the page.
        if (engine.current) {
          const img = new Pictures(data.scenes).get(engine.current);
          img.className = 'last';
          document.body.appendChild(img);
        }
      }
    }
    trace.textContent = lines.join('\n') + '\n';
    document.body.appendChild(trace);
    document.body.dataset.done = '1';
  }

  function main() {
    // Taken out at once; the live play puts it back as scene 1's picture in the same frame.
    const first = document.getElementById('first');
    if (first) first.remove();
    const data = window.VEMO_SCENARIO;
    if (!data || typeof data.scenes !== 'object') {
      message('scenario.js を読み込めません。');
      document.body.dataset.done = '1';
      return;
    }
    const request = readRequest(fragmentParams(location.hash));
    // A new fragment is a new request: the page starts again.
    window.addEventListener('hashchange', function () { location.reload(); });
    if (request.error || request.events) {
      runTest(data, request);
      return;
    }
    if (!new Engine(data.scenes).describe(request.from)) {
      message(cannotStartText(request.from));
      return;
    }
    new LivePlay(data, request.from, first);
  }

  main();
})();
