// The page's sound: one music and one sound effect at a time, as the test play mixes, and the
// sounds of the scenes one jump away fetched ahead.
(function (vemo) {
  'use strict';

  // The sound files that scene n may play.
  function sceneSounds(scene) {
    const files = new Set();
    const add = function (file) { if (file) files.add(file); };
    for (const a of [scene.entry, scene.timer].concat(scene.zones.map(function (z) { return z.action; })))
      if (a.kind === 'midi' || a.kind === 'wave') add(a.file);
    for (const z of scene.zones) add(z.sound);
    add(scene.outOfZoneSound);
    return files;
  }

  // Sounds fetched ahead into the browser's cache, each by an element of its own, so that the
  // sound of a jump starts at once.
  class SoundsAhead {
    constructor() {
      this.audio = new Map();
    }

    // Calls done() once file can play, has failed, or the browser will not fetch it before a tap.
    get(file, done) {
      let a = this.audio.get(file);
      if (!a) {
        a = new Audio();
        a.preload = 'auto';
        a.src = file;
        this.audio.set(file, a);
      }
      if (done) {
        if (a.readyState >= 2 || a.error) {
          done();
        } else {
          let called = false;
          const once = function () {
            if (!called) done();
            called = true;
          };
          for (const type of ['loadeddata', 'error', 'suspend', 'stalled'])
            a.addEventListener(type, once, {once: true});
        }
      }
      return a;
    }

    keep(files) {
      for (const [file, a] of Array.from(this.audio)) {
        if (files.has(file)) continue;
        a.removeAttribute('src');
        a.load();
        this.audio.delete(file);
      }
      for (const file of files) this.get(file);
    }
  }

  // One music and one sound effect at a time, each on its own element, as the test play mixes.
  class Sound {
    constructor(data, failed) {
      // In the document (hidden, as audio without controls is), where a test can find them.
      this.music = document.createElement('audio');
      this.music.id = 'music';
      this.effect = document.createElement('audio');
      this.effect.id = 'effect';
      for (const el of [this.music, this.effect]) {
        el.preload = 'auto';
        el.addEventListener('error', function () {
          if (el.getAttribute('src')) failed(el.getAttribute('src'));
        });
        document.body.appendChild(el);
      }
      this.files = {music: null, effect: null};
      this.firsts = firstFiles(data);
      this.volume = 1;
      this.muted = false;
    }

    setVolume(volume, muted) {
      this.volume = volume;
      this.muted = muted;
      for (const el of [this.music, this.effect]) {
        el.volume = volume;
        if (!el.dataset.unlocking) el.muted = muted;
      }
    }

    play(channel, file) {
      const el = this[channel];
      delete el.dataset.unlocking;
      el.muted = this.muted;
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
        delete el.dataset.held;
      }
    }

    // While the page is hidden: what plays is held, to go on where it was.
    hold() {
      for (const el of [this.music, this.effect]) {
        if (el.dataset.wanted && !el.paused && !el.ended) {
          el.dataset.held = '1';
          el.pause();
        }
      }
    }

    // Goes on with what was held; calls refused() when the browser wants a tap first.
    release(refused) {
      for (const el of [this.music, this.effect]) {
        if (!el.dataset.held) continue;
        delete el.dataset.held;
        const p = el.play();
        if (p) {
          p.catch(function (e) {
            if (e && e.name === 'NotAllowedError') {
              el.dataset.held = '1';
              refused();
            }
          });
        }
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
        el.dataset.unlocking = '1';
        const p = el.play();
        const quiet = () => {
          if (!el.dataset.unlocking) return;
          delete el.dataset.unlocking;
          if (!el.dataset.wanted) el.pause();
          el.muted = this.muted;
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


  Object.assign(vemo, {sceneSounds, SoundsAhead, Sound});
})(globalThis.vemo = globalThis.vemo || {});
