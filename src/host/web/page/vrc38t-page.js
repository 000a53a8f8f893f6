// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the program: the canvas it draws on, the keys it reads, the cable through Web
// Serial, the speaker, drive A: kept in the browser's storage, and data files moved in and out.
// The program runs in vrc38t.js; it reaches this page through Module.web, and everything that
// comes from outside only goes into a queue and wakes the program's one wait.
"use strict";

const DRIVE = "/vrc38t";           // the browser's storage: A/ is drive A:, config/ the settings
const DATA_DIR = DRIVE + "/A/VRC38T/DATA";
const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
const status = document.getElementById("status");

function say(text) { status.textContent = text; }

const web = {
  keys: [],       // {code, ch, mods, kind}: kind 0 down, 1 up, 2 the keyboard was lost
  rx: [],         // chunks received from the cable, not yet read
  rxBytes: 0,
  wake: null,
  syncs: 0,       // completed saves of the storage (the tests wait on it)
  running: false,

  // The program's one wait: until input comes or ms pass (ms < 0: input alone).
  wait(ms) {
    return new Promise(resolve => {
      if (this.keys.length || this.rxBytes) { resolve(1); return; }
      let timer = null;
      this.wake = () => { this.wake = null; if (timer !== null) clearTimeout(timer); resolve(1); };
      if (ms >= 0) timer = setTimeout(() => { this.wake = null; resolve(0); }, ms);
    });
  },
  poke() { if (this.wake) this.wake(); },

  paint(pixels, width, x, y, w, h) {
    const image = context.createImageData(w, h);
    for (let r = 0; r < h; r++) {
      const from = pixels + ((y + r) * width + x) * 4;
      image.data.set(Module.HEAPU8.subarray(from, from + w * 4), r * w * 4);
    }
    context.putImageData(image, x, y);
  },

  // The cable: the port the user chose ("Connect cable"), opened for each radio operation.
  port: null,
  reader: null,
  writer: null,
  reading: null,
  pending: Promise.resolve(),
  lost: "",

  async serialOpen(speed) {
    if (!this.port && navigator.serial) this.port = (await navigator.serial.getPorts())[0] || null;
    if (!this.port) return "COM1: no cable connected (press Connect cable)";
    try {
      await this.port.open({ baudRate: speed, dataBits: 8, stopBits: 2, parity: "none", flowControl: "none" });
    } catch (e) {
      return "COM1: " + e.message;
    }
    this.serialDiscard();
    this.lost = "";
    this.pending = Promise.resolve();
    this.writer = this.port.writable.getWriter();
    this.reader = this.port.readable.getReader();
    this.reading = this.readLoop(this.reader);
    return "";
  },
  async readLoop(reader) {
    try {
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        if (value && value.length) {
          this.rx.push(value);
          this.rxBytes += value.length;
          this.poke();
        }
      }
    } catch (e) {
      this.lost = e.message;
    }
  },
  async serialClose() {
    if (!this.writer) return;
    await this.pending;
    this.writer.releaseLock();
    this.writer = null;
    try { await this.reader.cancel(); } catch (e) { /* the port is gone already */ }
    await this.reading;
    this.reader.releaseLock();
    this.reader = null;
    try { await this.port.close(); } catch (e) { /* the port is gone already */ }
  },
  async serialSpeed(speed) {
    if (!this.writer) return;
    await this.serialClose();
    await this.serialOpen(speed);
  },
  // Writes and the modem lines go out in the order the program gave them.
  serialSignals(dtr, rts) {
    const port = this.port;
    if (!this.writer) return;
    this.pending = this.pending.then(() => port.setSignals({ dataTerminalReady: dtr, requestToSend: rts }))
      .catch(() => {});
  },
  serialWrite(bytes) {
    const writer = this.writer;
    if (!writer || this.lost) return -1;  // a cable pulled out fails the line, as on a PC
    this.pending = this.pending.then(() => writer.write(bytes)).catch(e => { this.lost = e.message; });
    return bytes.length;
  },
  serialRead(max) {
    const n = Math.min(max, this.rxBytes);
    const out = new Uint8Array(n);
    let at = 0;
    while (at < n) {
      const chunk = this.rx[0];
      const take = Math.min(chunk.length, n - at);
      out.set(chunk.subarray(0, take), at);
      at += take;
      if (take === chunk.length) this.rx.shift(); else this.rx[0] = chunk.subarray(take);
    }
    this.rxBytes -= n;
    return out;
  },
  serialWaiting() { return this.rxBytes; },
  serialDiscard() { this.rx = []; this.rxBytes = 0; },

  // The PC speaker: a square wave while it is on.
  audio: null,
  oscillator: null,
  gain: null,
  speaker(hz, on) {
    if (!this.audio) {
      if (!on || typeof AudioContext === "undefined") return;
      this.audio = new AudioContext();
      this.oscillator = this.audio.createOscillator();
      this.oscillator.type = "square";
      this.gain = this.audio.createGain();
      this.gain.gain.value = 0;
      this.oscillator.connect(this.gain).connect(this.audio.destination);
      this.oscillator.start();
    }
    // A context made before the user pressed anything on the page starts suspended; it may
    // run once they have.
    if (on && this.audio.state === "suspended") this.audio.resume().catch(() => {});
    this.oscillator.frequency.value = hz;
    this.gain.gain.value = on ? 0.05 : 0;
  },

  // A printed report: offered as a text file.
  reports: 0,
  print(text) {
    this.reports++;
    offer(new Blob([text], { type: "text/plain;charset=utf-8" }), "VRC38T-" + this.reports + ".txt");
  },

  stopped(why) {
    this.running = false;
    save();
    say(why ? "VRC-38T cannot start: " + why : "VRC-38T has ended. Reload the page to start it again.");
  },
};

function offer(blob, name) {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// The storage is saved a moment after the program changed it, and when the page goes away.
let saving = false;
function save() {
  if (saving || typeof FS === "undefined") return;
  saving = true;
  FS.syncfs(false, () => { saving = false; web.syncs++; });
}
setInterval(save, 1000);
addEventListener("pagehide", save);

// The whole-number scale that fits the window.
function fit() {
  const room = innerHeight - document.getElementById("bar").offsetHeight - 16;
  const scale = Math.max(1, Math.floor(Math.min(innerWidth / canvas.width, room / canvas.height)));
  canvas.style.width = canvas.width * scale + "px";
  canvas.style.height = canvas.height * scale + "px";
}
addEventListener("resize", fit);

// Keys: every key down and up of the keyboard goes to the program, none to the browser.
function modifiers(e) {
  return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
}
function queueKey(e, kind) {
  if (!web.running || e.isComposing) return;
  e.preventDefault();
  const ch = e.key.length === 1 || (e.key.length === 2 && e.key.codePointAt(0) > 0xFFFF) ? e.key.codePointAt(0) : 0;
  web.keys.push({ code: e.code, ch, mods: modifiers(e), kind });
  web.poke();
}
canvas.addEventListener("keydown", e => queueKey(e, 0));
canvas.addEventListener("keyup", e => queueKey(e, 1));
canvas.addEventListener("blur", () => { web.keys.push({ code: "", ch: 0, mods: 0, kind: 2 }); web.poke(); });

document.getElementById("connect").addEventListener("click", async () => {
  if (!navigator.serial) {
    say("This browser has no Web Serial: use Chrome, Edge or Opera.");
    return;
  }
  try {
    web.port = await navigator.serial.requestPort();
    say("Cable connected: it is COM1.");
  } catch (e) {
    say("No cable chosen.");
  }
  canvas.focus();
});

// Data files in and out of drive A:. A file comes in under its name in capitals, which must be
// a DOS name (eight characters, a dot, three), into A:\VRC38T\DATA.
const DOS_NAME = /^[A-Z0-9_$~!#%&'(){}@^`-]{1,8}(\.[A-Z0-9_$~!#%&'(){}@^`-]{1,3})?$/;
const uploader = document.getElementById("upload-file");
document.getElementById("upload").addEventListener("click", () => uploader.click());
uploader.addEventListener("change", async () => {
  const done = [];
  for (const file of uploader.files) {
    const name = file.name.toUpperCase();
    if (!DOS_NAME.test(name)) {
      say(file.name + ": not a DOS file name (at most 8 letters or digits, a dot and 3 more)");
      continue;
    }
    FS.mkdirTree(DATA_DIR);
    FS.writeFile(DATA_DIR + "/" + name, new Uint8Array(await file.arrayBuffer()));
    done.push(name);
  }
  uploader.value = "";
  if (done.length) say("Uploaded to A:\\VRC38T\\DATA: " + done.join(", "));
  save();
  canvas.focus();
});

function driveFiles(dir, out) {
  for (const name of FS.readdir(dir)) {
    if (name === "." || name === "..") continue;
    const path = dir + "/" + name;
    if (FS.isDir(FS.stat(path).mode)) driveFiles(path, out);
    else if (/\.DAT$/i.test(name)) out.push(path);
  }
  return out;
}
const list = document.getElementById("files");
document.getElementById("download").addEventListener("click", () => {
  list.replaceChildren();
  const files = driveFiles(DRIVE + "/A", []);
  if (!files.length) list.textContent = "No data files on drive A:";
  for (const path of files) {
    const b = document.createElement("button");
    b.textContent = "A:" + path.slice(DRIVE.length + 2).replaceAll("/", "\\");
    b.addEventListener("click", () => {
      offer(new Blob([FS.readFile(path)], { type: "application/octet-stream" }), path.split("/").pop());
      list.style.display = "none";
      canvas.focus();
    });
    list.appendChild(b);
  }
  list.style.display = list.style.display === "block" ? "none" : "block";
});

var Module = {
  web,
  preRun: [() => {
    FS.mkdir(DRIVE);
    FS.mount(IDBFS, {}, DRIVE);
    addRunDependency("storage");
    FS.syncfs(true, err => {
      if (err) say("The browser's storage cannot be read: drive A: starts empty.");
      removeRunDependency("storage");
    });
  }],
  onRuntimeInitialized() {
    web.running = true;
    fit();
    canvas.focus();
  },
  print: text => console.log(text),
  printErr: text => console.warn(text),
};
