// The page of `tagdeck serve`: a table of the folder's files, read as the server sends them,
// and an editor for the selected ones. Only the rows in view are drawn.
"use strict";

const token = new URLSearchParams(location.search).get("token") || "";
const headers = { "X-TagDeck-Token": token };

const columns = [
  { key: "file", label: "Path" },
  { key: "TAGv2Title", label: "Title" },
  { key: "TAGv2Artist", label: "Artist" },
  { key: "TAGv2Album", label: "Album" },
  { key: "TAGv2Track", label: "Track" },
  { key: "TAGv2Created", label: "Year" },
  { key: "TAGv2Genre", label: "Genre" },
  { key: "length", label: "Length", value: (r) => r.Mp3FileLenght || r.WAVLenght, number: (r) => Number(r.Mp3FileLenghtInSeconds || r.WAVLenghtInSeconds) },
  { key: "bitrate", label: "Bit rate", value: (r) => r.Mp3Bitrate || (r.WAVBitrate ? String(r.WAVBitrate) : ""), number: (r) => Number(r.Mp3Bitrate || r.WAVBitrate) },
  { key: "TAGv1Exists", label: "RE3v1", value: (r) => (r.TAGv1Exists ? "yes" : "") },
];
const tagV2Fields = [
  ["TAGv2Title", "Title"], ["TAGv2Artist", "Artist"], ["TAGv2Album", "Album"], ["TAGv2Track", "Track"],
  ["TAGv2Created", "Year"], ["TAGv2Genre", "Genre"], ["TAGv2Comment", "Comment"], ["TAGv2Composer", "Composer"],
  ["TAGv2OriginalArtist", "Original artist"], ["TAGv2Copyright", "Copyright"], ["TAGv2Url", "URL"],
  ["TAGv2EncodedBy", "Encoded by"],
];
const tagV1Fields = [
  ["TAGv1Title", "Title"], ["TAGv1Artist", "Artist"], ["TAGv1Album", "Album"], ["TAGv1Created", "Year"],
  ["TAGv1Comment", "Comment"], ["TAGv1GenreIndex", "Genre code"],
];
const copied = ["Title", "Artist", "Album", "Created", "Comment"];

const state = { files: [], unreadable: [], byPath: new Map(), loaded: false, view: [], sort: { key: "file", up: true }, filter: "", selected: new Set(), cursor: -1, anchor: -1 };
const $ = (id) => document.getElementById(id);
const cellText = (column, record) => String(column.value ? column.value(record) : record[column.key] ?? "");
const isWav = (path) => /\.wav$/i.test(path);

// --- the table ----------------------------------------------------------------------------

function rowHeight() {
  return parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--row")) *
         parseFloat(getComputedStyle(document.documentElement).fontSize);
}

function buildHead() {
  for (const column of columns) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = column.label;
    button.dataset.key = column.key;
    button.setAttribute("role", "columnheader");
    button.addEventListener("click", () => sortBy(column.key));
    $("head").appendChild(button);
  }
}

function sortBy(key) {
  state.sort = { key, up: state.sort.key === key ? !state.sort.up : true };
  refreshView();
}

function compare(a, b) {
  const column = columns.find((c) => c.key === state.sort.key);
  const order = state.sort.up ? 1 : -1;
  if (column.number) return order * ((column.number(a) || 0) - (column.number(b) || 0) || a.file.localeCompare(b.file));
  return order * (cellText(column, a).localeCompare(cellText(column, b), undefined, { numeric: true }) || a.file.localeCompare(b.file));
}

function matches(record) {
  if (!state.filter) return true;
  return ["file", "TAGv2Title", "TAGv2Artist", "TAGv2Album", "TAGv2Genre", "TAGv1Title", "TAGv1Artist"]
    .some((key) => String(record[key] ?? "").toLowerCase().includes(state.filter));
}

function refreshView() {
  const cursorPath = state.view[state.cursor]?.file;
  state.view = state.files.filter(matches).sort(compare);
  state.cursor = cursorPath ? state.view.findIndex((r) => r.file === cursorPath) : -1;
  for (const button of $("head").children) {
    button.setAttribute("aria-sort", button.dataset.key === state.sort.key ? (state.sort.up ? "ascending" : "descending") : "none");
  }
  $("spacer").style.height = `${state.view.length * rowHeight()}px`;
  if (state.loaded) showCount();
  drawRows();
}

function drawRows() {
  const viewport = $("viewport");
  const height = rowHeight();
  const first = Math.max(0, Math.floor(viewport.scrollTop / height) - 5);
  const last = Math.min(state.view.length, Math.ceil((viewport.scrollTop + viewport.clientHeight) / height) + 5);
  const rows = $("rows");
  rows.style.transform = `translateY(${first * height}px)`;
  rows.replaceChildren(...state.view.slice(first, last).map((record, offset) => rowFor(record, first + offset)));
}

function rowFor(record, index) {
  const row = document.createElement("div");
  row.className = "row" + (index === state.cursor ? " cursor" : "");
  row.setAttribute("role", "row");
  row.setAttribute("aria-selected", state.selected.has(record.file) ? "true" : "false");
  row.setAttribute("aria-rowindex", String(index + 1));
  for (const column of columns) {
    const cell = document.createElement("span");
    cell.setAttribute("role", "gridcell");
    cell.textContent = cellText(column, record);
    cell.title = cell.textContent;
    row.appendChild(cell);
  }
  row.addEventListener("click", (event) => clickRow(index, event));
  return row;
}

// --- selection ----------------------------------------------------------------------------

function selectRange(from, to) {
  const [low, high] = from < to ? [from, to] : [to, from];
  for (let i = low; i <= high; i++) state.selected.add(state.view[i].file);
}

function clickRow(index, event) {
  const path = state.view[index].file;
  if (event.shiftKey && state.anchor >= 0) {
    if (!event.ctrlKey && !event.metaKey) state.selected.clear();
    selectRange(state.anchor, index);
  } else if (event.ctrlKey || event.metaKey) {
    state.selected.has(path) ? state.selected.delete(path) : state.selected.add(path);
    state.anchor = index;
  } else {
    state.selected = new Set([path]);
    state.anchor = index;
  }
  state.cursor = index;
  $("viewport").focus();
  selectionChanged();
}

function moveCursor(to, extend) {
  if (!state.view.length) return;
  state.cursor = Math.max(0, Math.min(state.view.length - 1, to));
  if (extend) {
    if (state.anchor < 0) state.anchor = state.cursor;
    state.selected.clear();
    selectRange(state.anchor, state.cursor);
    selectionChanged();
  } else {
    state.anchor = state.cursor;
  }
  const height = rowHeight();
  const viewport = $("viewport");
  const top = state.cursor * height;
  if (top < viewport.scrollTop) viewport.scrollTop = top;
  if (top + height > viewport.scrollTop + viewport.clientHeight) viewport.scrollTop = top + height - viewport.clientHeight;
  drawRows();
}

function keyOnTable(event) {
  const page = Math.max(1, Math.floor($("viewport").clientHeight / rowHeight()) - 1);
  const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page };
  if (event.key in moves) {
    moveCursor((state.cursor < 0 ? -1 : state.cursor) + moves[event.key], event.shiftKey);
  } else if (event.key === "Home" || event.key === "End") {
    moveCursor(event.key === "Home" ? 0 : state.view.length - 1, event.shiftKey);
  } else if (event.key === " " && state.cursor >= 0) {
    const path = state.view[state.cursor].file;
    state.selected.has(path) ? state.selected.delete(path) : state.selected.add(path);
    selectionChanged();
  } else if (event.key === "Enter" && state.cursor >= 0) {
    state.selected = new Set([state.view[state.cursor].file]);
    selectionChanged();
    $("form").querySelector("input:not([disabled])")?.focus();
  } else if (event.key === "a" && (event.ctrlKey || event.metaKey)) {
    state.selected = new Set(state.view.map((r) => r.file));
    selectionChanged();
  } else if (event.key === "Escape") {
    state.selected.clear();
    selectionChanged();
  } else {
    return;
  }
  event.preventDefault();
}

// --- the editor ---------------------------------------------------------------------------

function buildEditor() {
  for (const [fieldset, fields] of [["v2", tagV2Fields], ["v1", tagV1Fields]]) {
    for (const [key, label] of fields) {
      const wrapper = document.createElement("label");
      const input = document.createElement("input");
      input.name = key;
      input.id = `field-${key}`;
      if (key === "TAGv1GenreIndex") Object.assign(input, { type: "number", min: 0, max: 255 });
      input.addEventListener("input", () => input.classList.add("touched"));
      wrapper.append(label, input);
      $(fieldset).appendChild(wrapper);
    }
  }
}

function selectedRecords() {
  return [...state.selected].map((path) => state.byPath.get(path)).filter(Boolean);
}

function selectionChanged() {
  drawRows();
  const records = selectedRecords();
  $("nothing").hidden = records.length > 0;
  $("form").hidden = records.length === 0;
  if (!records.length) return;
  $("selection").textContent = records.length === 1 ? records[0].file : `${records.length} files`;
  const readOnly = records.every((r) => isWav(r.file));
  $("readonly").hidden = !readOnly;
  for (const input of $("form").querySelectorAll("fieldset input")) {
    const values = new Set(records.filter((r) => !isWav(r.file)).map((r) => String(r[input.name] ?? "")));
    const mixed = values.size > 1;
    input.value = mixed ? "" : [...values][0] ?? "";
    input.placeholder = mixed ? "(mixed: left as they are unless typed)" : "";
    input.classList.toggle("mixed", mixed);
    input.classList.remove("touched");
    input.disabled = readOnly;
  }
  for (const button of $("form").querySelectorAll("button")) button.disabled = readOnly;
  const badge = $("badge");
  badge.hidden = records.length !== 1 || isWav(records[0].file);
  if (!badge.hidden) {
    badge.src = `/api/badge?path=${encodeURIComponent(records[0].file)}&token=${token}`;
    badge.alt = `Badge of ${records[0].file}`;
  }
  const list = $("properties");
  list.replaceChildren();
  if (records.length === 1) {
    for (const [key, value] of Object.entries(records[0])) {
      const term = document.createElement("dt");
      term.textContent = key;
      const detail = document.createElement("dd");
      detail.textContent = String(value);
      list.append(term, detail);
    }
  }
}

let pendingCopy = Promise.resolve();

// The copy's rules are the server's: the form's values of one tag go there, and what the
// copy gives the other tag comes back into the form.
async function copyFields(from, to) {
  const values = {};
  for (const [name] of from === "v2" ? tagV2Fields : tagV1Fields) {
    const input = $(`field-${name}`);
    if (input.classList.contains("mixed") && !input.classList.contains("touched")) continue;
    if (name === "TAGv1GenreIndex") {
      if (input.value !== "") values[name] = Number(input.value);
    } else {
      values[name] = input.value;
    }
  }
  const response = await fetch("/api/copy", {
    method: "POST",
    headers: { ...headers, "Content-Type": "application/json" },
    body: JSON.stringify({ direction: `${from}-to-${to}`, values }),
  });
  if (!response.ok) {
    addResult(`Copy failed: the server answered ${response.status}`, "error");
    return;
  }
  // A field mixed among the files and not typed stays mixed in the other tag too.
  for (const text of copied) {
    const source = $(`field-TAG${from}${text}`);
    const target = $(`field-TAG${to}${text}`);
    target.placeholder = source.placeholder;
    target.classList.toggle("mixed", source.classList.contains("mixed"));
    if (!(source.name in values)) target.value = "";
  }
  for (const [name, value] of Object.entries(await response.json())) {
    const target = $(`field-${name}`);
    target.value = String(value);
    target.classList.add("touched");
  }
}

// The records a save sends: every typed field for every selected MP3 file, with the
// version each was listed at, so a file changed since is not overwritten blindly.
function editsToSend() {
  const typed = [...$("form").querySelectorAll("fieldset input.touched")];
  return selectedRecords().filter((r) => !isWav(r.file)).map((record) => {
    const edit = { file: record.file, version: record.version };
    // The genre code goes into both tags, as `save --genre` puts it.
    for (const input of typed) {
      if (input.name !== "TAGv1GenreIndex") edit[input.name] = input.value;
      else if (input.value !== "") edit.genre = input.value;
    }
    return edit;
  });
}

async function save(event) {
  event.preventDefault();
  $("save").disabled = true;
  const results = $("results");
  results.replaceChildren();
  // A copy still on its way fills fields that the save must send.
  await pendingCopy;
  const edits = editsToSend();
  if (!edits.length) {
    $("save").disabled = false;
    return;
  }
  $("resultsTitle").hidden = false;
  try {
    const response = await fetch("/api/apply", {
      method: "POST",
      headers: { ...headers, "Content-Type": "application/x-ndjson" },
      body: edits.map((e) => JSON.stringify(e)).join("\n") + "\n",
    });
    if (!response.ok) throw new Error(`the server answered ${response.status}`);
    for (const line of (await response.text()).split("\n").filter(Boolean)) showResult(JSON.parse(line));
  } catch (error) {
    addResult(`Save failed: ${error.message}`, "error");
  }
  $("save").disabled = false;
  refreshView();
  selectionChanged();
}

function addResult(text, kind) {
  const item = document.createElement("li");
  item.textContent = text;
  if (kind) item.className = kind;
  $("results").appendChild(item);
}

function showResult(result) {
  if (result.error) {
    addResult(`${result.file}: error ${result.error.number}: ${result.error.description}`, "error");
  } else {
    addResult(`${result.file}: ${result.changed ? "saved" : "unchanged"}`);
    for (const w of result.warnings) addResult([w.file, w.property, w.detail].filter(Boolean).join(": "), "warning");
  }
  if (result.record) replaceRecord(result.record);
}

function replaceRecord(record) {
  const old = state.byPath.get(record.file);
  if (old) Object.assign(old, record);
}

function showCount() {
  const shown = state.view.length === state.files.length ? "" : `${state.view.length} of `;
  const unreadable = state.unreadable.map((record) => `${record.file}: ${record.error.description}`).join("; ");
  $("status").textContent = `${shown}${state.files.length} files` + (unreadable ? `; cannot read ${unreadable}` : "");
}

// --- loading ------------------------------------------------------------------------------

async function load() {
  const response = await fetch("/api/files", { headers });
  if (!response.ok) {
    $("status").textContent = `The server answered ${response.status}.`;
    return;
  }
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let pending = "";
  let lastRefresh = performance.now();
  for (;;) {
    const { done, value } = await reader.read();
    pending += decoder.decode(value || new Uint8Array(), { stream: !done });
    const lines = pending.split("\n");
    pending = done ? "" : lines.pop();
    const first = !state.files.length;
    for (const line of lines.filter(Boolean)) {
      const record = JSON.parse(line);
      if (record.error) {
        state.unreadable.push(record);  // a folder that cannot be opened
        continue;
      }
      state.files.push(record);
      state.byPath.set(record.file, record);
    }
    if (first && state.files.length) refreshView();  // the first rows at once
    $("status").textContent = `Reading the folder… ${state.files.length} files`;
    if (done) break;
    // Sorting the whole table for every piece that arrives would cost more than reading it.
    if (performance.now() - lastRefresh > 500) {
      refreshView();
      lastRefresh = performance.now();
    }
  }
  state.loaded = true;
  refreshView();
}

window.addEventListener("DOMContentLoaded", () => {
  buildHead();
  buildEditor();
  $("viewport").addEventListener("scroll", drawRows);
  $("viewport").addEventListener("keydown", keyOnTable);
  window.addEventListener("resize", drawRows);
  $("search").addEventListener("input", (event) => {
    state.filter = event.target.value.trim().toLowerCase();
    refreshView();
  });
  $("v2to1").addEventListener("click", () => (pendingCopy = copyFields("v2", "v1")));
  $("v1to2").addEventListener("click", () => (pendingCopy = copyFields("v1", "v2")));
  $("form").addEventListener("submit", save);
  load();
});
