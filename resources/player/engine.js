// The play itself, as the desktop test play runs it step for step, so that the page and
// vemoc play agree line for line; and where the page's address says to start. Nothing here
// touches the page: node runs this file as it is.
(function (vemo) {
  'use strict';

  const MAX_SCENE = 100;
  // Entries in a row at one instant, without a click between them, after which a loop that
  // never waits is stopped.
  const MAX_ENTRIES_AT_ONE_INSTANT = 1000;
  // The clock's range in ms (2^53 - 1): it stops there.
  const MAX_TIME = 9007199254740991n;

  // Thrown when a play says more than its budget allows.
  class TraceTooLong extends Error {}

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

    // Whether an action takes the play out of the scene, so that no later zone hears the click.
    leaves(action) {
      switch (action.kind) {
        case 'none':
        case 'faultyJump':
        case 'midi':
        case 'wave':
          return false;
        case 'jump':
          return !!this.describe(action.target);
      }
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

  function cannotStartText(n) {
    if (n === 1) return 'シーン１に画像がないと、Miralが生成できません。';
    return 'シーン ' + n + 'に画像がないため、再生できません。';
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

  // The scene that the fragment's "from" names (1 without one): {from} or {error}.
  function startOf(params) {
    if (!params.has('from')) return {from: 1};
    const text = params.get('from');
    const from = typeof text === 'string' ? parseFrom(text) : null;
    return from === null ? {error: 'from needs a scene number from 1 to 100'} : {from: from};
  }

  Object.assign(vemo, {
    MAX_SCENE, MAX_TIME, TraceTooLong, Engine, cannotStartText, fragmentParams, startOf,
  });
})(globalThis.vemo = globalThis.vemo || {});
