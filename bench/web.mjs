// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build (build/web, made by `make web`): what the page costs to fetch, its files
// gzipped (the wasm and the JavaScript, aim: under 200 KB together), and the time from the start
// of the page's load to the start screen on its canvas in headless Chromium, each load in a
// fresh browser context (nothing cached). Needs tests/web's packages (npm ci in tests/web).
//   node bench/web.mjs [loads]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { WEB, findChromium, launch, serve } from "../tests/web/harness.mjs";

const GOAL_KB = 200;
const loads = Number(process.argv[2] || 7);

let total = 0;
for (const name of ["vrc38t.wasm", "vrc38t.js", "vrc38t-page.js", "index.html"]) {
  const bytes = fs.readFileSync(path.join(WEB, name));
  const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
  total += gzipped;
  console.log(`${name.padEnd(16)} ${(bytes.length / 1024).toFixed(1).padStart(7)} KB, gzipped ${(gzipped / 1024).toFixed(1).padStart(6)} KB`);
}
console.log(`together gzipped ${(total / 1024).toFixed(1)} KB (aim: under ${GOAL_KB} KB: ${total < GOAL_KB * 1024 ? "met" : "NOT met"})`);

const chromium = findChromium();
if (!chromium) {
  console.log("page load to the start screen: skipped, no chromium on PATH");
  process.exit(0);
}

// The time since the page's load began (performance.now()) when the program's last painted
// page first holds the start screen's prompt; polled every millisecond.
const startScreen = () => {
  if (typeof Module === "undefined" || !Module.calledRun) return false;
  const at = Module._web_painted();
  const cells = Module.HEAPU8.subarray(at, at + 4000);
  let text = "";
  for (let i = 0; i < cells.length; i += 2) text += String.fromCharCode(cells[i]);
  return text.includes("Press any key to start.") ? performance.now() : false;
};

const site = await serve();
const browser = await launch(chromium);
const times = [];
try {
  for (let i = 0; i < loads; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(site.url);
    const shown = await page.waitForFunction(startScreen, null, { polling: 1, timeout: 30000 });
    times.push(await shown.jsonValue());
    await context.close();
  }
} finally {
  await browser.close();
  site.server.close();
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`page load to the start screen: median ${median.toFixed(0)} ms over ${times.length} loads ` +
  `(fastest ${times[0].toFixed(0)} ms, slowest ${times[times.length - 1].toFixed(0)} ms)`);
