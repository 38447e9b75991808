// Plays published pages' test mode under node, without a browser: the page's own engine.js and
// scenario-*.js, as index.html names them, beside testmode.js. Reads one request a line on
// standard input, {"folder": PUBLISHED_FOLDER, "fragment": "events=...&from=N"}, and answers
// each with one line, {"lines": [...]} (the trace) or {"fault": "..."}.
'use strict';

const fs = require('fs');
const path = require('path');
const readline = require('readline');
const vm = require('vm');

const testMode = fs.readFileSync(path.join(__dirname, 'testmode.js'), 'utf8');
const pages = new Map();

// The folder's scenes and engine in a context of their own, as a page's window holds them.
function load(folder) {
  let page = pages.get(folder);
  if (page) return page;
  const html = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  const context = vm.createContext({});
  vm.runInContext('var window = globalThis;', context);
  for (const stem of ['scenario', 'engine']) {
    const m = new RegExp('<script src="(' + stem + '-[0-9a-f]{16}\\.js)"').exec(html);
    if (!m) throw new Error('index.html names no ' + stem + '.js');
    const file = path.join(folder, m[1]);
    vm.runInContext(fs.readFileSync(file, 'utf8'), context, {filename: file});
  }
  vm.runInContext(testMode, context, {filename: 'testmode.js'});
  page = context;
  pages.set(folder, page);
  return page;
}

function answer(request) {
  const context = load(request.folder);
  context.request = request.fragment;
  return vm.runInContext(
    'vemo.traceOf(window.VEMO_SCENARIO.scenes, vemo.fragmentParams(request)).lines', context);
}

const input = readline.createInterface({input: process.stdin});
input.on('line', function (line) {
  let reply;
  try {
    reply = {lines: Array.from(answer(JSON.parse(line)))};
  } catch (e) {
    reply = {fault: String(e && e.stack || e)};
  }
  process.stdout.write(JSON.stringify(reply) + '\n');
});
