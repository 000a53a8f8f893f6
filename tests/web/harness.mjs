// SPDX-License-Identifier: GPL-3.0-or-later
// The browser tests' harness: the page of build/web served on 127.0.0.1, headless Chromium
// driven by playwright-core, and a programming cable that is a fake Web Serial port whose bytes
// go to and from a simulated radio (ht880-sim) on a pseudo-terminal.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const SOURCE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const WEB = path.join(SOURCE, "build/web");
export const NATIVE = process.env.VRC38T_NATIVE_BUILD || path.join(SOURCE, "build/run");
export const DEMO_EEPROM = path.join(SOURCE, "data/demo.eep");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// Serves build/web; resolves with the server and its address.
export function serve() {
  return new Promise(resolve => {
    const server = http.createServer((req, res) => {
      const name = path.normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^\/+/, "");
      const file = path.join(WEB, name || "index.html");
      if (!file.startsWith(WEB + path.sep) || !fs.existsSync(file)) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
      fs.createReadStream(file).pipe(res);
    });
    server.listen(0, "127.0.0.1", () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// The chromium on PATH (or VRC38T_CHROMIUM), or null.
export function findChromium() {
  const wanted = process.env.VRC38T_CHROMIUM;
  if (wanted) return fs.existsSync(wanted) ? wanted : null;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return null;
}

export function launch(executablePath) {
  return chromium.launch({
    executablePath,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
}

// A simulated radio on a new pseudo-terminal, with its EEPROM (the bytes, or a file's) in a file
// of its own.
export class Radio {
  constructor(dir, name, eeprom) {
    this.eeprom = path.join(dir, name + ".eep");
    if (Buffer.isBuffer(eeprom)) fs.writeFileSync(this.eeprom, eeprom);
    else if (eeprom) fs.copyFileSync(eeprom, this.eeprom);
    this.process = spawn(path.join(NATIVE, "ht880-sim"), ["--pty", "--eeprom", this.eeprom],
      { stdio: ["ignore", "pipe", "inherit"] });
    this.ready = new Promise((resolve, reject) => {
      let out = "";
      this.process.stdout.on("data", d => {
        out += d;
        const line = out.split("\n")[0];
        if (out.includes("\n")) resolve(line.trim());
      });
      this.process.on("exit", code => reject(new Error("ht880-sim ended with " + code)));
    });
  }
  stop() { this.process.kill(); }
  image() { return fs.readFileSync(this.eeprom); }
}

// What the page's cable does, before the page's own scripts run: navigator.serial with one port
// that the user grants once (remembered across reloads, as the browser does), whose streams and
// signals the test carries to and from the radio.
const FAKE_SERIAL = () => {
  const granted = () => localStorage.getItem("fake-serial-granted") === "1";
  const port = {
    readable: null, writable: null, options: null,
    async open(options) {
      if (this.readable) throw new DOMException("The port is already open.", "InvalidStateError");
      this.options = options;
      await window.__cableOpen(options);
      this.readable = new ReadableStream({
        start: c => { window.__cableIn = bytes => c.enqueue(new Uint8Array(bytes)); },
        cancel: () => { window.__cableIn = null; },
      });
      this.writable = new WritableStream({ write: chunk => window.__cableOut(Array.from(chunk)) });
    },
    async setSignals(signals) { await window.__cableSignals(signals); },
    async close() { this.readable = this.writable = null; window.__cableIn = null; await window.__cableClose(); },
    getInfo() { return { usbVendorId: 0x0403, usbProductId: 0x6001 }; },
  };
  Object.defineProperty(navigator, "serial", {
    value: {
      async requestPort() { localStorage.setItem("fake-serial-granted", "1"); return port; },
      async getPorts() { return granted() ? [port] : []; },
    },
  });
};

// The cable between a page and a radio: the pseudo-terminal is opened once, and whatever the
// radio sends while the page's port is open goes into the port's stream.
export class Cable {
  constructor(page) {
    this.page = page;
    this.fd = -1;
    this.signals = [];
    this.opens = [];
  }
  async install() {
    await this.page.addInitScript(FAKE_SERIAL);
    await this.page.exposeFunction("__cableOpen", options => { this.opens.push(options); });
    await this.page.exposeFunction("__cableClose", () => {});
    await this.page.exposeFunction("__cableSignals", s => { this.signals.push(s); });
    await this.page.exposeFunction("__cableOut", bytes => {
      if (this.fd >= 0) fs.writeSync(this.fd, Buffer.from(bytes));
    });
  }
  // Plugs the cable into a radio (unplugging it from the one before).
  async plug(radio) {
    this.unplug();
    const device = await radio.ready;
    const fd = fs.openSync(device, fs.constants.O_RDWR | fs.constants.O_NOCTTY);
    this.fd = fd;
    const buf = Buffer.alloc(4096);
    // The radio's line is raw with no minimum: a read that finds nothing returns at once.
    const pump = () => fs.read(fd, buf, 0, buf.length, null, (err, n) => {
      if (err || this.fd !== fd) return;
      if (n === 0) {
        setTimeout(pump, 1);
        return;
      }
      const bytes = Array.from(buf.subarray(0, n));
      if (process.env.CABLE_DEBUG) console.log("cable in", bytes);
      this.page.evaluate(b => { if (window.__cableIn) window.__cableIn(b); }, bytes).catch(() => {}).then(pump);
    });
    pump();
  }
  unplug() {
    if (this.fd < 0) return;
    const fd = this.fd;
    this.fd = -1;
    setTimeout(() => fs.closeSync(fd), 20);  // after a read under way has returned
  }
}

// What the program last painted: the page's cells, then its cursor and blink phase (as
// web_painted() holds them), with the canvas's pixels when asked for; null before it started.
export async function painted(page, withPixels = false) {
  const shot = await page.evaluate(wanted => {
    if (typeof Module === "undefined" || !Module.calledRun) return null;
    const at = Module._web_painted();
    const bytes = btoa(String.fromCharCode(...Module.HEAPU8.slice(at, at + 4000 + 20)));
    if (!wanted) return { bytes };
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let pixels = "";
    for (let i = 0; i < data.length; i += 0x8000) pixels += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { bytes, pixels: btoa(pixels), width: canvas.width, height: canvas.height };
  }, withPixels);
  if (!shot) return null;
  shot.bytes = Buffer.from(shot.bytes, "base64");
  if (shot.pixels) shot.pixels = Buffer.from(shot.pixels, "base64");
  return shot;
}

export function rows(bytes) {
  const out = [];
  for (let r = 0; r < 25; r++) {
    let line = "";
    for (let c = 0; c < 80; c++) {
      const ch = bytes[(r * 80 + c) * 2];
      line += ch >= 0x20 && ch < 0x7f ? String.fromCharCode(ch) : " ";
    }
    out.push(line);
  }
  return out;
}

// Waits until the screen (its rows as text) passes the check; throws with the screen and what
// was awaited when it does not within the deadline.
async function waitScreen(page, check, awaited, ms) {
  const until = Date.now() + ms;
  let screen = [];
  while (Date.now() < until) {
    const shot = await painted(page);
    screen = shot ? rows(shot.bytes) : [];
    if (shot && check(screen)) return screen;
    await new Promise(r => setTimeout(r, 50));
  }
  throw new Error(awaited + ":\n" + screen.join("\n"));
}

// Waits until the screen shows text (on a row, or anywhere).
export function waitFor(page, text, row = -1, ms = 20000) {
  return waitScreen(page, s => (row >= 0 ? s[row].includes(text) : s.some(l => l.includes(text))),
    `"${text}" not on the screen${row >= 0 ? " at row " + row : ""}`, ms);
}

// Waits until the screen no longer shows text.
export function waitGone(page, text, ms = 20000) {
  return waitScreen(page, s => !s.some(l => l.includes(text)), `"${text}" still on the screen`, ms);
}

// The window's raster of what the page last painted (web_raster_page of the native build).
export function rasterOf(bytes, font) {
  return execFileSync(path.join(NATIVE, "web_raster_page"), [font], { input: bytes, maxBuffer: 1 << 24 });
}

export function tempDir() { return fs.mkdtempSync(path.join(os.tmpdir(), "vrc38t-web-")); }

// The program's storage: a file of drive A: as the page holds it, or null.
export function storedFile(page, file) {
  return page.evaluate(f => {
    try { return Array.from(FS.readFile(f)); } catch (e) { return null; }
  }, file);
}

// The names in a directory of the program's storage, or null.
export function storedNames(page, dir) {
  return page.evaluate(d => {
    try { return FS.readdir(d).filter(n => n !== "." && n !== ".."); } catch (e) { return null; }
  }, dir);
}

// Waits until the page has saved its storage twice more (so a change made before is in it).
export async function storageSaved(page) {
  const start = await page.evaluate(() => Module.web.syncs);
  await page.waitForFunction(s => Module.web.syncs >= s + 2, start, { timeout: 10000 });
}
