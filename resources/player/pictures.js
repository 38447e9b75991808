// The scenes' pictures: loaded and decoded ahead of the jumps that show them, so that a jump
// shows its picture at once.
(function (vemo) {
  'use strict';

  // Calls done(loaded) once img has been loaded and decoded, or has failed.
  function settled(img, done) {
    const loaded = function () {
      if (!(img.naturalWidth > 0)) done(false);
      else if (!img.decode) done(true);
      else img.decode().then(function () { done(true); }, function () { done(true); });
    };
    if (img.complete) {
      loaded();
    } else {
      img.addEventListener('load', loaded, {once: true});
      img.addEventListener('error', loaded, {once: true});
    }
  }

  function ready(img) {
    return img.complete && img.naturalWidth > 0;
  }

  // Pictures by scene; name(n) gives scene n's picture its text.
  class Pictures {
    constructor(scenes, name) {
      this.scenes = scenes;
      this.name = name;
      this.images = new Map();
    }

    // The page's own element of scene 1's picture, already on its way, or nothing.
    adopt(n, img) {
      const scene = this.scenes[n];
      if (!img || !scene || img.getAttribute('src') !== scene.picture) return;
      img.removeAttribute('id');
      if (this.name) img.alt = this.name(n);
      img.width = scene.width;
      img.height = scene.height;
      this.images.set(n, img);
    }

    get(n) {
      let img = this.images.get(n);
      if (!img) {
        const scene = this.scenes[n];
        img = new Image(scene.width, scene.height);
        if (this.name) img.alt = this.name(n);
        img.draggable = false;
        img.decoding = 'sync';
        img.src = scene.picture;
        if (img.decode) img.decode().catch(function () {});
        this.images.set(n, img);
      }
      return img;
    }

    // Keeps the pictures of the scenes named, and lets the others go.
    keep(scenes) {
      for (const k of Array.from(this.images.keys()))
        if (!scenes.has(k)) this.images.delete(k);
      for (const k of scenes) this.get(k);
    }
  }

  Object.assign(vemo, {settled, ready, Pictures});
})(globalThis.vemo = globalThis.vemo || {});
