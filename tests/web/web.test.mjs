// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build in headless Chromium: the screen as the window draws it, the PC keyboard's
// Alt tap, a read and a write of a simulated radio through the cable, drive A: kept across a
// reload, and a data file downloaded as it was saved.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {
  Cable, DEMO_EEPROM, Radio, SOURCE, findChromium, launch, painted, rasterOf, rows, serve, storageSaved,
  storedFile, storedNames, tempDir, waitFor, waitGone,
} from "./harness.mjs";

const FONT = path.join(SOURCE, "build/web-build/font.bin");
const DATA_FILE = "/vrc38t/A/VRC38T/DATA/VRC38T.DAT";
const BACKUP_DIR = "/vrc38t/A/VRC38T/BACKUP";
const TUNING_VALUES = 0x3D8;  // a write takes the radio's data below, not the tuning values
const LIMIT = 120000;  // a test that hangs fails after two minutes
const chromiumPath = findChromium();
const skip = !chromiumPath ? "no chromium on PATH (scripts/setup --test installs it)" :
  !fs.existsSync(path.join(SOURCE, "build/web/vrc38t.wasm")) ? "build/web is not built (make web)" : false;

describe("the program in the browser", { skip }, () => {
  let browser, site, dir;
  before(async () => {
    site = await serve();
    browser = await launch(chromiumPath);
    dir = tempDir();
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });

  // A fresh page (its own storage) with the cable in it, at the start screen.
  async function open() {
    const context = await browser.newContext();
    const page = await context.newPage();
    const cable = new Cable(page);
    await cable.install();
    await page.goto(site.url);
    await waitFor(page, "Press any key to start.");
    await page.locator("#screen").focus();
    return { context, page, cable };
  }

  async function toMainScreen(page) {
    await page.keyboard.press("Enter");
    await waitFor(page, "Arrows:Move  Alt:Menu", 24);
  }

  async function tapAlt(page) {
    await page.keyboard.down("Alt");
    await page.keyboard.up("Alt");
  }

  // Program > the item of the letter, from the main screen.
  async function programItem(page, letter) {
    await tapAlt(page);
    await waitFor(page, "Enter:Select", 24);
    for (let i = 0; i < 6 && !rows((await painted(page)).bytes)[2].includes("Read from radio"); i++) {
      await page.keyboard.press("ArrowRight");
      await new Promise(r => setTimeout(r, 100));
    }
    await waitFor(page, "Read from radio", 2);
    await page.keyboard.press(letter);
  }

  async function connect(page) {
    await page.click("#connect");
    await page.waitForFunction(() => document.getElementById("status").textContent.includes("COM1"));
    await page.locator("#screen").focus();
  }

  // Connects the cable to the radio and reads it from the main screen, up to its channels shown.
  async function readRadio(page, cable, radio) {
    await cable.plug(radio);
    await connect(page);
    await toMainScreen(page);
    await programItem(page, "r");
    await waitFor(page, "Read data from the radio.");
    await page.keyboard.press("Enter");
    await waitFor(page, "Done reading the radio data.", -1, 60000);
    await page.keyboard.press("Enter");
    await waitFor(page, "146.52", 7);
  }

  test("the start screen on the canvas is the window's raster of the same page", { timeout: LIMIT }, async () => {
    const { context, page } = await open();
    const shot = await painted(page, true);
    assert.match(rows(shot.bytes).join("\n"), /VRC-38T/);
    const expected = rasterOf(shot.bytes, FONT);
    assert.equal(shot.width * shot.height * 4, expected.length);
    assert.ok(shot.pixels.equals(expected), "the canvas differs from the window's raster");
    await context.close();
  });

  test("a lone tap of Alt opens the menu bar, and Esc closes it", { timeout: LIMIT }, async () => {
    const { context, page } = await open();
    await toMainScreen(page);
    await tapAlt(page);
    const screen = await waitFor(page, "Enter:Select", 24);
    assert.match(screen[2], /Load/);
    await page.keyboard.press("Escape");
    await waitFor(page, "Arrows:Move  Alt:Menu", 24);
    await context.close();
  });

  test("the radio is read through the cable and written back to another radio", { timeout: LIMIT }, async () => {
    const { context, page, cable } = await open();
    const demo = new Radio(dir, "demo", DEMO_EEPROM);
    // A radio of the same model and destination with no channels and tuning values of its own.
    const other = fs.readFileSync(DEMO_EEPROM);
    other.fill(0xFF, 0, TUNING_VALUES - 8);
    other.fill(0x44, TUNING_VALUES + 8, TUNING_VALUES + 16);
    const second = new Radio(dir, "second", other);
    try {
      await readRadio(page, cable, demo);
      // The read left its backup in A:\VRC38T\BACKUP.
      const backups = await storedNames(page, BACKUP_DIR);
      assert.equal(backups?.length, 1, "no backup of the read");
      const backup = await storedFile(page, BACKUP_DIR + "/" + backups[0]);
      assert.ok(Buffer.from(backup.slice(50)).equals(demo.image()), "the backup holds the radio's EEPROM");
      // The port was opened as the radio's line is, and its modem lines were set.
      assert.deepEqual(cable.opens[0], { baudRate: 9600, dataBits: 8, stopBits: 2, parity: "none", flowControl: "none" });
      assert.ok(cable.signals.some(s => s.dataTerminalReady === true && s.requestToSend === false));

      await cable.plug(second);
      await programItem(page, "w");
      await waitFor(page, "Write data to the radio.");
      await page.keyboard.press("Enter");
      await waitFor(page, "Done writing the PC data.", -1, 60000);
      await page.keyboard.press("Enter");
      // The edit data are what was read from the first radio; the tuning values stay the second's.
      const written = second.image();
      assert.ok(written.subarray(0, TUNING_VALUES).equals(demo.image().subarray(0, TUNING_VALUES)),
        "the second radio holds the edit data read from the first");
      assert.ok(written.subarray(TUNING_VALUES).equals(other.subarray(TUNING_VALUES)),
        "the second radio keeps its own tuning values");
    } finally {
      cable.unplug();
      demo.stop();
      second.stop();
      await context.close();
    }
  });

  test("F4 saves to drive A: in the browser's storage, a reload keeps it, and Download gives it back", { timeout: LIMIT }, async () => {
    const { context, page, cable } = await open();
    const demo = new Radio(dir, "saved", DEMO_EEPROM);
    try {
      await readRadio(page, cable, demo);
      await page.keyboard.press("F4");
      await waitFor(page, "Save file name : VRC38T.DAT");
      await page.keyboard.press("Enter");
      await waitGone(page, "Save file name");
      await waitGone(page, "Please wait");  // the main screen again: the save has ended
      const saved = await storedFile(page, DATA_FILE);
      assert.ok(saved, "F4 left no data file");
      assert.equal(saved.length, 1074);
      assert.ok(Buffer.from(saved.slice(50)).equals(demo.image()), "the data file holds the radio's EEPROM");
      await storageSaved(page);

      await page.reload();
      await waitFor(page, "Press any key to start.");
      assert.deepEqual(await storedFile(page, DATA_FILE), saved);

      await page.click("#download");
      const [download] = await Promise.all([
        page.waitForEvent("download"),
        page.locator("#files button", { hasText: "VRC38T.DAT" }).click(),
      ]);
      assert.equal(download.suggestedFilename(), "VRC38T.DAT");
      assert.ok(fs.readFileSync(await download.path()).equals(Buffer.from(saved)));
    } finally {
      cable.unplug();
      demo.stop();
      await context.close();
    }
  });
});
