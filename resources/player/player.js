// The published page: the start and end screens, the picture fitted to the window with its
// zones for the keyboard, the controls, the play's clock on the real one, and the input.
// engine.js, pictures.js and sound.js come first (index.html loads them in order).
(function (vemo) {
  'use strict';

  const {Engine, Pictures, SoundsAhead, Sound, settled, ready, sceneSounds} = vemo;

  // The page's texts, one table per language. The page speaks the first of the browser's
  // languages that it has, and the program's own where it has none of them.
  const TEXTS = {
    ja: {
      lang: 'ja',
      start: 'クリックしてスタート',
      tap: 'タップしてスタート',
      loading: function (done, total) { return '読み込み中… ' + done + ' / ' + total; },
      continueAt: function (n) { return '続きから（シーン ' + n + '）'; },
      restart: '最初から',
      goOn: 'タップして続ける',
      end: 'シナリオが終了しました。',
      loop: function (scenes) {
        return 'シーン' + scenes.map(function (n) { return ' ' + n; }).join(',') +
          'を待たずに繰り返すため、再生を止めました。';
      },
      mute: '音を消す',
      unmute: '音を出す',
      volume: '音量',
      fullscreen: '全画面',
      scene: function (n) { return 'シーン ' + n; },
      zone: function (n) { return 'ゾーン ' + n; },
      cannotLoad: function (file, offline) {
        return 'ファイルを読み込めません: ' + file + (offline ? '（オフラインです）' : '');
      },
      // As the desktop play says it.
      cannotStart: vemo.cannotStartText,
      noScenario: 'scenario.js を読み込めません。',
      // index.html's own text, which shows where no script runs.
      missing: null,
    },
    en: {
      lang: 'en',
      start: 'Click to start',
      tap: 'Tap to start',
      loading: function (done, total) { return 'Loading… ' + done + ' / ' + total; },
      continueAt: function (n) { return 'Continue (scene ' + n + ')'; },
      restart: 'Start over',
      goOn: 'Tap to continue',
      end: 'The end.',
      loop: function (scenes) {
        return 'Stopped: ' + (scenes.length > 1 ? 'scenes ' : 'scene ') + scenes.join(', ') +
          (scenes.length > 1 ? ' repeat' : ' repeats') + ' without waiting.';
      },
      mute: 'Mute',
      unmute: 'Unmute',
      volume: 'Volume',
      fullscreen: 'Full screen',
      scene: function (n) { return 'Scene ' + n; },
      zone: function (n) { return 'Zone ' + n; },
      cannotLoad: function (file, offline) {
        return 'Can\u2019t load ' + file + (offline ? ' (you are offline)' : '');
      },
      cannotStart: function (n) { return 'Can\u2019t play: scene ' + n + ' has no picture.'; },
      noScenario: 'Can\u2019t load scenario.js.',
      missing: 'This page\u2019s other files are missing. Open the whole folder it came in, not ' +
        'index.html alone (unzip a zip file first).',
    },
  };

  // "ja", "ja-JP", "en-GB" and so on: the first that is Japanese or English wins.
  function languageOf(languages) {
    for (const tag of languages) {
      const primary = String(tag).toLowerCase().split('-')[0];
      if (Object.prototype.hasOwnProperty.call(TEXTS, primary)) return primary;
    }
    return 'ja';
  }

  const T = TEXTS[languageOf(navigator.languages && navigator.languages.length ?
    navigator.languages : [navigator.language || ''])];

  // The strip beside or below the picture that holds the controls, in CSS pixels.
  const BAR = 44;
  // How long the line about a file that did not load stays.
  const NOTICE_MS = 8000;

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function message(text) {
    document.body.appendChild(element('p', 'message', text));
  }

  // The player's own choices, kept for the next visit where the browser allows it.
  const store = {
    get(key) {
      try { return window.localStorage.getItem(key); } catch (e) { return null; }
    },
    set(key, value) {
      try {
        if (value === null) window.localStorage.removeItem(key);
        else window.localStorage.setItem(key, value);
      } catch (e) { /* no storage here: the choice lasts for this visit */ }
    },
  };
  const KEY_VOLUME = 'vemo.volume';
  const KEY_MUTED = 'vemo.muted';
  // Every page of a site (and every file:// page) shares the storage: the place is the page's.
  function placeKey() {
    return 'vemo.scene:' + location.pathname;
  }

  function touchScreen() {
    const media = function (q) { return window.matchMedia && window.matchMedia(q).matches; };
    return !media('(any-pointer: fine)') && (media('(pointer: coarse)') || navigator.maxTouchPoints > 0);
  }

  // The picture pixel where a click reaches zone i of the scene: of its part inside the picture
  // that no earlier zone which leaves the scene covers, the pixel nearest the middle of that
  // part; null when no click reaches the zone.
  function reachablePixel(scene, i, engine) {
    // The pixels p with from <= p < to, as [first, end).
    const span = function (from, to, size) {
      return [Math.max(Math.ceil(from), 0), Math.min(Math.ceil(to), size)];
    };
    const zone = scene.zones[i];
    const [x0, x1] = span(zone.left, zone.right, scene.width);
    const [y0, y1] = span(zone.top, zone.bottom, scene.height);
    if (x0 >= x1 || y0 >= y1) return null;
    const over = [];
    for (let j = 0; j < i; ++j) {
      const z = scene.zones[j];
      if (!engine.leaves(z.action)) continue;
      const r = span(z.left, z.right, scene.width).concat(span(z.top, z.bottom, scene.height));
      if (r[0] < x1 && x0 < r[1] && r[2] < y1 && y0 < r[3]) over.push(r);
    }
    // The earlier zones' edges cut the part into cells, each wholly covered or not.
    const cuts = function (from, to, k) {
      const all = new Set([from, to]);
      for (const r of over)
        for (const v of [r[k], r[k + 1]])
          if (from < v && v < to) all.add(v);
      return Array.from(all).sort(function (a, b) { return a - b; });
    };
    const xs = cuts(x0, x1, 0), ys = cuts(y0, y1, 2);
    const mx = Math.floor((x0 + x1 - 1) / 2), my = Math.floor((y0 + y1 - 1) / 2);
    let best = null, distance = Infinity;
    for (let a = 0; a + 1 < xs.length; ++a) {
      for (let b = 0; b + 1 < ys.length; ++b) {
        const covered = over.some(function (r) {
          return r[0] <= xs[a] && xs[a + 1] <= r[1] && r[2] <= ys[b] && ys[b + 1] <= r[3];
        });
        if (covered) continue;
        const x = Math.min(Math.max(mx, xs[a]), xs[a + 1] - 1);
        const y = Math.min(Math.max(my, ys[b]), ys[b + 1] - 1);
        const d = (x - mx) * (x - mx) + (y - my) * (y - my);
        if (d < distance) {
          best = {x: x, y: y};
          distance = d;
        }
      }
    }
    return best;
  }

  // Calls done(loaded) once img has been loaded and decoded, or has failed.
  // The scenes that scene n can jump to.
  function nextScenes(scene, engine) {
    const next = new Set();
    for (const a of [scene.entry, scene.timer].concat(scene.zones.map(function (z) { return z.action; })))
      if (a.kind === 'jump' && engine.describe(a.target)) next.add(a.target);
    return next;
  }

  const SVG = 'http://www.w3.org/2000/svg';

  function icon(paths) {
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('aria-hidden', 'true');
    svg.setAttribute('focusable', 'false');
    for (const d of paths) {
      const path = document.createElementNS(SVG, 'path');
      path.setAttribute('d', d);
      svg.appendChild(path);
    }
    return svg;
  }

  const SPEAKER = 'M3 9h4l5-4v14l-5-4H3z';
  const ICON_SOUND = [SPEAKER, 'M15.5 9a4 4 0 0 1 0 6', 'M18 6.5a7.5 7.5 0 0 1 0 11'];
  const ICON_MUTED = [SPEAKER, 'M16 9.5l5 5', 'M21 9.5l-5 5'];
  const ICON_FULL = ['M4 9V4h5', 'M15 4h5v5', 'M20 15v5h-5', 'M9 20H4v-5'];
  const ICON_WINDOW = ['M9 4v5H4', 'M15 4v5h5', 'M20 15h-5v5', 'M4 15h5v5'];

  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  class LivePlay {
    constructor(data, from, first, offerResume) {
      // The first picture before anything else: what the page waits for is its loading.
      this.pictures = new Pictures(data.scenes, T.scene);
      if (from === 1) this.pictures.adopt(1, first);
      this.pictures.get(from);
      this.sounds = new SoundsAhead();
      this.data = data;
      this.from = from;
      this.engine = new Engine(data.scenes);
      this.sound = null;  // made by the start click, not before the first picture
      this.shown = 0;
      this.wanted = null;  // the picture the stage is to show
      this.timer = 0;
      this.started = false;
      this.t0 = 0;
      this.heldAt = null;  // while hidden: when the play's clock stopped
      this.noticeTimer = 0;
      const saved = offerResume ? Number(store.get(placeKey())) : 0;
      this.resumeAt = saved !== from && this.engine.describe(saved) ? saved : 0;
      const volume = Number(store.get(KEY_VOLUME));
      this.volume = store.get(KEY_VOLUME) !== null && volume >= 0 && volume <= 1 ? volume : 1;
      this.muted = store.get(KEY_MUTED) === '1';

      this.stage = element('div');
      this.stage.id = 'stage';
      this.stage.tabIndex = -1;
      this.stage.setAttribute('role', 'group');
      this.zones = element('div');
      this.zones.id = 'zones';
      this.stage.appendChild(this.zones);
      document.body.appendChild(this.stage);
      this.live = element('div', 'unseen');
      this.live.id = 'live';
      this.live.setAttribute('role', 'status');
      this.live.setAttribute('aria-live', 'polite');
      document.body.appendChild(this.live);
      this.makeControls();

      this.stage.addEventListener('pointerdown', (e) => this.pointer(e, true));
      this.stage.addEventListener('pointerup', (e) => this.pointer(e, false));
      // No focus, selection, drag or menu from the mouse on the picture.
      for (const type of ['mousedown', 'contextmenu', 'dragstart', 'selectstart'])
        this.stage.addEventListener(type, function (e) { e.preventDefault(); });
      window.addEventListener('resize', () => this.layout());
      // A hidden page stops the play's clock and its sound; the browser's back and forward bring
      // it back from the cache, where it goes on.
      document.addEventListener('visibilitychange', () => {
        if (document.hidden) this.hold();
        else this.release();
      });
      window.addEventListener('pagehide', () => this.hold());
      window.addEventListener('pageshow', () => { if (!document.hidden) this.release(); });

      this.show(from);
      this.startScreen();
    }

    // ---- Controls beside the picture ----

    makeControls() {
      const bar = element('div');
      bar.id = 'controls';
      const button = function (id, label, paths) {
        const b = element('button', 'control');
        b.id = id;
        b.type = 'button';
        b.setAttribute('aria-label', label);
        b.title = label;
        b.appendChild(icon(paths));
        bar.appendChild(b);
        return b;
      };
      this.muteButton = button('mute', T.mute, ICON_SOUND);
      this.muteButton.addEventListener('click', () => this.setVolume(this.volume, !this.muted));
      const slider = element('input');
      slider.id = 'volume';
      slider.type = 'range';
      slider.min = '0';
      slider.max = '100';
      slider.step = '5';
      slider.setAttribute('aria-label', T.volume);
      slider.title = T.volume;
      slider.addEventListener('input', () => this.setVolume(Number(slider.value) / 100, false));
      const holder = element('span', 'volume');
      holder.appendChild(slider);
      bar.appendChild(holder);
      this.slider = slider;
      const whole = document.documentElement;
      const full = button('fullscreen', T.fullscreen, ICON_FULL);
      full.hidden = !(document.fullscreenEnabled || document.webkitFullscreenEnabled);
      full.setAttribute('aria-pressed', 'false');
      full.addEventListener('click', function () {
        let p;
        if (fullscreenElement())
          p = (document.exitFullscreen || document.webkitExitFullscreen).call(document);
        else
          p = (whole.requestFullscreen || whole.webkitRequestFullscreen).call(whole);
        if (p && p.catch) p.catch(function () {});
      });
      const changed = function () {
        const on = !!fullscreenElement();
        full.setAttribute('aria-pressed', String(on));
        full.replaceChild(icon(on ? ICON_WINDOW : ICON_FULL), full.firstChild);
      };
      document.addEventListener('fullscreenchange', changed);
      document.addEventListener('webkitfullscreenchange', changed);
      this.controls = bar;
      document.body.appendChild(bar);
      this.setVolume(this.volume, this.muted, true);
    }

    setVolume(volume, muted, quiet) {
      this.volume = volume;
      this.muted = muted;
      const label = muted ? T.unmute : T.mute;
      const b = this.muteButton;
      if (b.getAttribute('aria-label') !== label || quiet) {
        b.setAttribute('aria-label', label);
        b.title = label;
        b.replaceChild(icon(muted ? ICON_MUTED : ICON_SOUND), b.firstChild);
      }
      this.slider.value = String(Math.round(volume * 100));
      if (this.sound) this.sound.setVolume(volume, muted);
      if (quiet) return;
      store.set(KEY_VOLUME, String(volume));
      store.set(KEY_MUTED, muted ? '1' : '0');
    }

    // ---- The start and the end ----

    startScreen() {
      let screen;
      const card = element('span', 'card');
      if (this.data.title) card.appendChild(element('span', 'title', this.data.title));
      if (this.resumeAt) {
        // Two ways in: only the buttons start.
        screen = element('div');
        const choices = element('span', 'choices');
        const go = element('button', 'choice', T.continueAt(this.resumeAt));
        go.id = 'continue';
        go.type = 'button';
        go.addEventListener('click', () => this.begin(this.resumeAt));
        const again = element('button', 'choice', T.restart);
        again.id = 'fromstart';
        again.type = 'button';
        again.addEventListener('click', () => this.begin(this.from));
        choices.appendChild(go);
        choices.appendChild(again);
        card.appendChild(choices);
        this.focusAfterPaint(go);
      } else {
        screen = element('button');
        screen.type = 'button';
        card.appendChild(element('span', 'prompt', touchScreen() ? T.tap : T.start));
        screen.addEventListener('click', () => this.begin(this.from));
        this.focusAfterPaint(screen);
      }
      screen.id = 'start';
      const progress = element('span', 'progress');
      card.appendChild(progress);
      screen.appendChild(card);
      document.body.appendChild(screen);
      this.loading(progress);
    }

    // Focused once shown, so that Enter starts; focusing now would lay out before the picture.
    focusAfterPaint(e) {
      requestAnimationFrame(function () {
        if (e.isConnected) e.focus({preventScroll: true});
      });
    }

    // What the first scene needs, counted on the start card as it comes.
    loading(line) {
      const scene = this.data.scenes[this.from];
      const sounds = Array.from(sceneSounds(scene));
      const total = 1 + sounds.length;
      let done = 0;
      const tell = function () {
        if (done >= total) line.remove();
        else line.textContent = T.loading(done, total);
      };
      const one = function () {
        ++done;
        tell();
      };
      tell();
      settled(this.pictures.get(this.from), one);
      for (const file of sounds) this.sounds.get(file, one);
    }

    begin(from) {
      const screen = document.getElementById('start');
      if (screen) screen.remove();
      this.started = true;
      this.sound = new Sound(this.data, (file) => this.failed(file));
      this.sound.setVolume(this.volume, this.muted);
      this.sound.unlock();
      this.t0 = performance.now();
      this.heldAt = null;
      this.stage.focus({preventScroll: true});
      this.apply(this.engine.start(from));
    }

    restart() {
      const over = document.getElementById('over');
      if (over) over.remove();
      this.sound.stopAll();
      this.t0 = performance.now();
      this.stage.focus({preventScroll: true});
      this.apply(this.engine.start(this.from));
    }

    finish(text) {
      clearTimeout(this.timer);
      this.zones.textContent = '';
      const end = element('div', 'over');
      end.id = 'over';
      const card = element('span', 'card');
      card.appendChild(element('span', 'text', text));
      const again = element('button', 'choice', T.restart);
      again.id = 'again';
      again.type = 'button';
      again.addEventListener('click', () => this.restart());
      card.appendChild(again);
      end.appendChild(card);
      document.body.appendChild(end);
      again.focus({preventScroll: true});
    }

    // ---- The play's clock ----

    elapsed() {
      const now = this.heldAt !== null ? this.heldAt : performance.now();
      return BigInt(Math.max(0, Math.floor(now - this.t0)));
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
      if (due === null || this.heldAt !== null) return;
      let wait = due - this.elapsed();
      if (wait < 0n) wait = 0n;
      if (wait > 2147483647n) wait = 2147483647n;
      this.timer = setTimeout(() => this.catchUp(), Number(wait));
    }

    hold() {
      if (!this.started || this.heldAt !== null) return;
      this.catchUp();
      this.heldAt = performance.now();
      clearTimeout(this.timer);
      this.sound.hold();
    }

    release() {
      if (this.heldAt === null) return;
      this.t0 += performance.now() - this.heldAt;
      this.heldAt = null;
      this.sound.release(() => this.askForTap());
      this.armTimer();
    }

    // The browser plays again only after a tap on the page.
    askForTap() {
      if (document.getElementById('goon')) return;
      const screen = element('button');
      screen.id = 'goon';
      screen.type = 'button';
      screen.appendChild(element('span', 'card', T.goOn));
      screen.addEventListener('click', () => {
        screen.remove();
        this.sound.release(() => {});
        this.stage.focus({preventScroll: true});
      });
      document.body.appendChild(screen);
      screen.focus({preventScroll: true});
    }

    // ---- Input ----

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
            over = h.kind === 'end' ? T.end : T.loop(h.scenes);
            break;
        }
      }
      if (scene) {
        this.show(scene);
        store.set(placeKey(), String(scene));
        this.say(T.scene(scene));
      }
      if (music) this.sound.play('music', music);
      if (effect) this.sound.play('effect', effect);
      if (over) {
        // A play that ended starts again from the start.
        store.set(placeKey(), null);
        this.say(over);
        this.finish(over);
      }
      this.armTimer();
    }

    say(text) {
      this.live.textContent = text;
    }

    // ---- What is shown ----

    failed(file) {
      let line = document.getElementById('notice');
      if (!line) {
        line = element('div');
        line.id = 'notice';
        line.setAttribute('role', 'alert');
        document.body.appendChild(line);
      }
      line.textContent = T.cannotLoad(file, navigator.onLine === false);
      line.hidden = false;
      clearTimeout(this.noticeTimer);
      this.noticeTimer = setTimeout(function () { line.hidden = true; }, NOTICE_MS);
    }

    // The picture before stays until the next one can be drawn whole.
    putPicture(img) {
      const put = () => {
        if (this.wanted !== img) return;
        const old = this.stage.querySelector('img');
        if (old === img) return;
        if (old) this.stage.replaceChild(img, old);
        else this.stage.insertBefore(img, this.zones);
      };
      if (this.wanted === img) return;
      this.wanted = img;
      const old = this.stage.querySelector('img');
      if (!old || ready(img)) put();
      settled(img, (loaded) => {
        if (this.wanted !== img) return;
        if (!loaded) this.failed(img.getAttribute('src'));
        put();
      });
    }

    show(n) {
      const scene = this.data.scenes[n];
      this.putPicture(this.pictures.get(n));
      this.stage.setAttribute('aria-label', T.scene(n));
      const refocus = this.zones.contains(document.activeElement);
      this.zones.textContent = '';
      if (this.started && !this.engine.stopped) {
        scene.zones.forEach((zone, i) => {
          // A zone that no click reaches gets no stop: Enter there would click another zone.
          const pixel = reachablePixel(scene, i, this.engine);
          if (!pixel) return;
          const z = element('div', 'zone');
          z.tabIndex = 0;
          z.setAttribute('role', 'button');
          z.setAttribute('aria-label', T.zone(zone.slot));
          const left = Math.max(zone.left, 0), top = Math.max(zone.top, 0);
          z.style.left = (100 * left / scene.width) + '%';
          z.style.top = (100 * top / scene.height) + '%';
          z.style.width = (100 * (Math.min(zone.right, scene.width) - left) / scene.width) + '%';
          z.style.height = (100 * (Math.min(zone.bottom, scene.height) - top) / scene.height) + '%';
          z.addEventListener('keydown', (e) => this.key(e, pixel));
          this.zones.appendChild(z);
        });
      }
      // The keyboard lands on the picture, and Tab goes on from the first zone of the new scene.
      if (refocus) this.stage.focus({preventScroll: true});
      if (this.shown !== n) {
        this.shown = n;
        this.ahead(n);
      }
      this.layout();
    }

    // Keeps the pictures and sounds of scene n and of the scenes it jumps to, loaded once n's
    // own picture is there (so that they never hold it up); lets the others go.
    ahead(n) {
      const scene = this.data.scenes[n];
      this.sounds.keep(sceneSounds(scene));
      settled(this.pictures.get(n), () => {
        if (this.shown !== n) return;
        const keep = nextScenes(scene, this.engine);
        const sounds = sceneSounds(scene);
        for (const k of keep)
          for (const file of sceneSounds(this.data.scenes[k])) sounds.add(file);
        keep.add(n);
        this.pictures.keep(keep);
        this.sounds.keep(sounds);
      });
    }

    // The picture fills the window, its aspect kept, beside or below the controls, wherever it
    // is larger. A whole factor near the fitting one is taken, so that every picture pixel is an
    // equal square; pixels stay sharp then, and whenever a picture is enlarged twice or more.
    layout() {
      const scene = this.data.scenes[this.shown];
      if (!scene) return;
      const W = window.innerWidth, H = window.innerHeight;
      const ratio = window.devicePixelRatio || 1;
      const below = Math.min(W / scene.width, (H - BAR) / scene.height);
      const beside = Math.min((W - BAR) / scene.width, H / scene.height);
      const side = beside > below;
      // Device pixels per picture pixel.
      let scale = Math.max(side ? beside : below, 1 / Math.max(scene.width, scene.height)) * ratio;
      const whole = Math.floor(scale);
      if (whole >= 1 && scale - whole <= 0.02 * scale) scale = whole;
      const w = scene.width * scale / ratio, h = scene.height * scale / ratio;
      // Centred in the window, unless that puts it over the controls.
      const left = side ? Math.min((W - w) / 2, W - BAR - w) : (W - w) / 2;
      const top = side ? (H - h) / 2 : Math.min((H - h) / 2, H - BAR - h);
      const style = this.stage.style;
      style.width = w + 'px';
      style.height = h + 'px';
      style.left = Math.round(Math.max(left, 0) * ratio) / ratio + 'px';
      style.top = Math.round(Math.max(top, 0) * ratio) / ratio + 'px';
      this.stage.classList.toggle('sharp', Number.isInteger(scale) || scale >= 2);
      this.controls.className = side ? 'beside' : 'below';
    }
  }

  function main() {
    document.documentElement.lang = T.lang;
    // The message for a page whose other files are missing: they are here.
    const missing = document.getElementById('missing');
    // Taken out at once; the live play puts it back as scene 1's picture in the same frame.
    const first = document.getElementById('first');
    if (first) first.remove();
    const data = window.VEMO_SCENARIO;
    if (!data || typeof data.scenes !== 'object') {
      if (missing) {
        if (T.missing) missing.textContent = T.missing;
        missing.classList.add('shown');
      } else {
        message(T.noScenario);
      }
      document.body.dataset.done = '1';
      return;
    }
    if (missing) missing.remove();
    const params = vemo.fragmentParams(location.hash);
    // A new fragment is a new request: the page starts again.
    window.addEventListener('hashchange', function () { location.reload(); });
    // The tests' own script, which no published page loads, plays the events of #events=.
    if (vemo.test && vemo.test(data, params)) return;
    const start = vemo.startOf(params);
    if (start.error) {
      message(start.error);
      return;
    }
    if (!new Engine(data.scenes).describe(start.from)) {
      message(T.cannotStart(start.from));
      return;
    }
    new LivePlay(data, start.from, first, !params.has('from'));
  }

  main();
})(globalThis.vemo = globalThis.vemo || {});
