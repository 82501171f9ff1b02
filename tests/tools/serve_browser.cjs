// Drives the page of `tagdeck serve` in headless Chromium: the table fills, sorts and
// filters; one row and then three rows are edited and saved; the files on disk are checked
// with `tagdeck read --json`. Usage: node serve_browser.cjs ADDRESS
"use strict";

const assert = require("node:assert");
const { execFileSync } = require("node:child_process");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const address = process.argv[2];
const music = process.env.MUSIC;

function onDisk(relative, property) {
  const line = execFileSync(process.env.TAGDECK, ["read", "--json", path.join(music, relative)], { encoding: "utf8" });
  return JSON.parse(line)[property];
}

async function rowTexts(page, column) {
  return page.$$eval("#rows .row", (rows, c) => rows.map((row) => row.children[c].textContent), column);
}

async function saveAndWait(page, count) {
  await page.click("#save");
  await page.waitForFunction((n) => document.querySelectorAll("#results li").length >= n, {}, count);
  return page.$$eval("#results li", (items) => items.map((item) => item.textContent));
}

async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.type(selector, text);
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--window-size=1400,900"],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 900 });
    const problems = [];
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("console", (message) => message.type() === "error" && problems.push(message.text()));

    // The page is watched from outside: its rows, its status line, the network.
    const started = Date.now();
    await page.goto(address);
    await page.waitForSelector("#rows .row", { timeout: 600000 });
    const firstRows = Date.now() - started;
    await page.waitForFunction(() => /^\d+ files$/.test(document.getElementById("status").textContent), { timeout: 600000 });
    const allRows = Date.now() - started;
    await page.waitForNetworkIdle();
    const total = await page.$eval("#status", (s) => s.textContent);
    console.log(`loaded: ${total}; first rows after ${firstRows} ms, all after ${allRows} ms`);
    const drawn = (await rowTexts(page, 0)).length;
    assert.ok(drawn > 0 && drawn < 100, `only the rows in view are drawn (${drawn})`);

    // Sorting: the title column, twice for descending.
    await page.click("#head button[data-key=TAGv2Title]");
    await page.click("#head button[data-key=TAGv2Title]");
    assert.deepStrictEqual((await rowTexts(page, 1)).slice(0, 4), ["Song 4", "Song 3", "Song 2", "Song 1"]);

    // Filtering.
    await page.type("#search", "song");
    assert.strictEqual((await rowTexts(page, 0)).length, 4);
    assert.strictEqual(await page.$eval("#status", (s) => s.textContent), `4 of ${total}`);

    // One row: the first one, by the keyboard.
    await page.focus("#viewport");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    assert.strictEqual(await page.$eval("#selection", (h) => h.textContent), "album00/track00000.mp3");
    await page.waitForSelector("#badge:not([hidden])");
    await typeInto(page, "#field-TAGv2Title", "Edited in the page");
    await page.click("#v2to1");
    const oneResult = await saveAndWait(page, 1);
    assert.deepStrictEqual(oneResult, ["album00/track00000.mp3: saved"]);
    assert.strictEqual(onDisk("album00/track00000.mp3", "TAGv2Title"), "Edited in the page");
    assert.strictEqual(onDisk("album00/track00000.mp3", "TAGv1Title"), "Edited in the page");
    assert.strictEqual(onDisk("album00/track00000.mp3", "TAGv2Artist"), "Band");

    // The copy goes by the library's rules: an RE3v1 genre code with a name gives RE3v2
    // that name (the page once copied no genre that way).
    await typeInto(page, "#field-TAGv1GenreIndex", "8");
    await page.click("#v1to2");
    await page.waitForFunction(() => document.getElementById("field-TAGv2Genre").value === "Jazz");
    assert.deepStrictEqual(await saveAndWait(page, 1), ["album00/track00000.mp3: saved"]);
    assert.strictEqual(onDisk("album00/track00000.mp3", "TAGv2Genre"), "Jazz");
    assert.strictEqual(onDisk("album00/track00000.mp3", "TAGv1GenreIndex"), 8);

    // Three rows: click, then shift-click; the artist differs across them and stays.
    await typeInto(page, "#search", "album0");
    await page.click("#head button[data-key=file]");
    // Rows are drawn anew on every change, so each is found again.
    await page.click("#rows .row:nth-child(9)");
    await page.keyboard.down("Shift");
    await page.click("#rows .row:nth-child(11)");
    await page.keyboard.up("Shift");
    assert.strictEqual(await page.$eval("#selection", (h) => h.textContent), "3 files");
    assert.ok(await page.$eval("#field-TAGv2Artist", (i) => i.classList.contains("mixed")), "artist shows as mixed");
    assert.ok(await page.$eval("#badge", (b) => b.hidden), "no badge for several files");
    await typeInto(page, "#field-TAGv2Album", "Three at once");
    const threeResults = await saveAndWait(page, 3);
    assert.strictEqual(threeResults.filter((r) => r.endsWith(": saved")).length, 3, threeResults.join("; "));
    for (const name of ["album00/track00008.mp3", "album00/track00009.mp3", "album01/track00010.mp3"]) {
      assert.strictEqual(onDisk(name, "TAGv2Album"), "Three at once", name);
    }
    assert.strictEqual(onDisk("album00/track00009.mp3", "TAGv2Artist"), "Band");
    assert.strictEqual(onDisk("album01/track00010.mp3", "TAGv2Artist"), "");
    assert.strictEqual(onDisk("album01/track00011.mp3", "TAGv2Album"), "");
    // The table shows what was read back.
    assert.ok((await rowTexts(page, 3)).includes("Three at once"));

    await page.screenshot({ path: process.env.SCREENSHOT });
    assert.deepStrictEqual(problems, []);
    console.log("page test passed; screenshot " + process.env.SCREENSHOT);
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
