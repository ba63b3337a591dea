// ornix lsp driven by a protocol peer (vscode-languageserver-protocol):
// position encodings, CRLF documents, incremental sync, the commands,
// project files, lifecycle errors and malformed input. What the server
// answers is checked against what `ornix run` and `ornix indent` make of the
// same text.
//
// usage: node peer_test.js ORNIX WORKDIR
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const rpc = require('vscode-languageserver-protocol/node');

const [ornix, work] = process.argv.slice(2);
if (!ornix || !work) {
  console.error('usage: node peer_test.js ORNIX WORKDIR');
  process.exit(2);
}

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
  } else {
    failed++;
    console.log(`FAIL: ${name}`);
    if (detail !== undefined) console.log(`  ${detail}`);
  }
}
function checkEqual(name, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  check(name, a === e, `got:      ${a}\n  expected: ${e}`);
}

// ---- Text and positions as a client keeps them ----

// Units of one code point in an encoding.
function units(codePoint, encoding) {
  if (encoding === 'utf-8') return Buffer.byteLength(String.fromCodePoint(codePoint));
  return codePoint > 0xffff ? 2 : 1;
}

// Line starts (JavaScript string indices) by the protocol's line breaks.
function lineStarts(text) {
  const starts = [0];
  for (let i = 0; i < text.length; i++) {
    if (text[i] === '\r' && text[i + 1] === '\n') i++;
    if (text[i] === '\n' || text[i] === '\r') starts.push(i + 1);
  }
  return starts;
}

function offsetAt(text, position, encoding) {
  const starts = lineStarts(text);
  if (position.line >= starts.length) return text.length;
  let at = starts[position.line];
  let left = position.character;
  while (at < text.length && text[at] !== '\n' && text[at] !== '\r' && left > 0) {
    const cp = text.codePointAt(at);
    left -= units(cp, encoding);
    at += cp > 0xffff ? 2 : 1;
  }
  return at;
}

function positionAt(text, offset, encoding) {
  const starts = lineStarts(text);
  let line = 0;
  while (line + 1 < starts.length && starts[line + 1] <= offset) line++;
  let character = 0;
  for (let at = starts[line]; at < offset;) {
    const cp = text.codePointAt(at);
    character += units(cp, encoding);
    at += cp > 0xffff ? 2 : 1;
  }
  return { line, character };
}

// Applies edits as an editor does, moving a cursor along with the text
// before it. Every edit must lie wholly on one side of the cursor and none
// be a pure insertion at it, where editors disagree.
function applyEdits(text, edits, encoding, cursor) {
  const spans = edits.map((e) => ({
    start: offsetAt(text, e.range.start, encoding),
    end: offsetAt(text, e.range.end, encoding),
    newText: e.newText,
  }));
  spans.sort((a, b) => a.start - b.start);
  let sided = true;
  for (let i = 0; i < spans.length; i++) {
    const s = spans[i];
    if (i > 0 && spans[i - 1].end > s.start) sided = false;
    if (cursor !== undefined && s.start < cursor && s.end > cursor) sided = false;
    if (cursor !== undefined && s.start === cursor && s.end === cursor) sided = false;
  }
  let out = text;
  let moved = cursor;
  for (let i = spans.length - 1; i >= 0; i--) {
    const s = spans[i];
    out = out.slice(0, s.start) + s.newText + out.slice(s.end);
    if (cursor !== undefined && s.end <= cursor) moved += s.newText.length - (s.end - s.start);
  }
  return { text: out, cursor: moved, sided };
}

// ---- The reference: the ornix program on the same text ----

let fileCount = 0;
function writeSample(text) {
  const file = path.join(work, `sample${++fileCount}.c`);
  fs.writeFileSync(file, text);
  return file;
}

// `ornix run --json` with the cursor at a string index of text; the text it
// leaves and the string index of its cursor.
function ornixRun(text, cursor, command) {
  const before = text.slice(0, cursor);
  const line = before.split('\n').length;
  const lineText = before.slice(before.lastIndexOf('\n') + 1);
  const column = [...lineText].length + 1;
  const out = execFileSync(ornix, ['run', '--json', '--at', `${line}:${column}`, writeSample(text), command]);
  const report = JSON.parse(out.toString());
  const lines = report.text.split('\n');
  let at = 0;
  for (let i = 0; i < report.cursor.line - 1; i++) at += lines[i].length + 1;
  at += [...lines[report.cursor.line - 1]].slice(0, report.cursor.column - 1).join('').length;
  return { text: report.text, cursor: at, messages: report.messages, errors: report.errors };
}

function ornixIndent(text) {
  return execFileSync(ornix, ['indent', writeSample(text)]).toString();
}

// ---- A server and a document in it ----

function startServer() {
  const child = spawn(ornix, ['lsp'], { stdio: ['pipe', 'pipe', 'pipe'] });
  child.stdin.on('error', () => {});
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const connection = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin),
  );
  const shown = [];
  connection.onNotification('window/showMessage', (p) => shown.push(p));
  connection.onError(() => {});
  connection.listen();
  return { child, connection, exited, shown, stderr: () => stderr };
}

async function initialize(server, capabilities) {
  const result = await server.connection.sendRequest('initialize', {
    processId: process.pid,
    rootUri: null,
    capabilities,
  });
  server.connection.sendNotification('initialized', {});
  server.encoding = result.capabilities.positionEncoding;
  return result;
}

async function stopServer(server) {
  await server.connection.sendRequest('shutdown');
  server.connection.sendNotification('exit');
  const code = await server.exited;
  server.connection.dispose();
  return code;
}

class Document {
  constructor(server, name, text) {
    this.server = server;
    this.uri = `file://${work}/${name}`;
    this.text = text;
    this.version = 1;
    server.connection.sendNotification('textDocument/didOpen', {
      textDocument: { uri: this.uri, languageId: 'c', version: 1, text },
    });
  }

  // Replaces start..end (string indices) as a typing client would report it.
  change(start, end, newText) {
    const enc = this.server.encoding;
    const range = { start: positionAt(this.text, start, enc), end: positionAt(this.text, end, enc) };
    this.text = this.text.slice(0, start) + newText + this.text.slice(end);
    this.server.connection.sendNotification('textDocument/didChange', {
      textDocument: { uri: this.uri, version: ++this.version },
      contentChanges: [{ range, text: newText }],
    });
  }

  // Applies a server's edits here and reports them back as changes.
  apply(edits, cursor) {
    const result = applyEdits(this.text, edits, this.server.encoding, cursor);
    const enc = this.server.encoding;
    const ordered = [...edits].sort(
      (a, b) => offsetAt(this.text, b.range.start, enc) - offsetAt(this.text, a.range.start, enc));
    if (ordered.length > 0) {
      this.server.connection.sendNotification('textDocument/didChange', {
        textDocument: { uri: this.uri, version: ++this.version },
        contentChanges: ordered.map((e) => ({ range: e.range, text: e.newText })),
      });
    }
    this.text = result.text;
    return result;
  }

  request(method, params) {
    return this.server.connection.sendRequest(method, { textDocument: { uri: this.uri }, ...params });
  }

  position(offset) {
    return positionAt(this.text, offset, this.server.encoding);
  }
}

const TriggerCommands = { '\n': 'ORX_DoCNewline', '{': 'ORX_COpen', '}': 'ORX_CClose' };

// Types key (and, after a line break, the client's own blanks) at cursor,
// asks for on-type formatting and applies the answer; checks text and
// cursor against `ornix run` on the text before the key.
async function typeKey(name, doc, cursor, key, clientBlanks = '') {
  const untyped = doc.text;
  const lineBreak = key === '\n' && untyped.includes('\r\n') ? '\r\n' : key;
  const inserted = lineBreak + clientBlanks;
  doc.change(cursor, cursor, inserted);
  const at = cursor + inserted.length;
  const edits = await doc.request('textDocument/onTypeFormatting', {
    position: doc.position(at),
    ch: key,
    options: { tabSize: 8, insertSpaces: false },
  });
  const got = doc.apply(edits, at);
  const want = ornixRun(untyped, cursor, TriggerCommands[key]);
  check(`${name}: edits on one side of the cursor`, got.sided, JSON.stringify(edits));
  checkEqual(`${name}: text`, got.text, want.text);
  checkEqual(`${name}: cursor`, doc.position(got.cursor), doc.position(want.cursor));
  return { edits, cursor: got.cursor };
}

const Sample = [
  '/* Counts the blanks in a string. */',
  '#include <stdio.h>',
  '',
  'static int count(const char *s)',
  '{',
  '    int n = 0;',
  '    while (*s) {',
  '        if (*s == \' \')',
  '            n++;',
  '        s++;',
  '    }',
  '    return n;',
  '}',
  '',
].join('\n');

const Messy = [
  'int main(void)',
  '{',
  '  int i;',
  '        for (i = 0; i < 3; i++) {',
  'printf("%d\\n", i);',
  '   }',
  '      return 0;',
  '}',
  '',
].join('\n');

// ---- The checks ----

async function encodings() {
  for (const offer of [['utf-8', 'utf-16'], ['utf-16'], undefined]) {
    const server = startServer();
    const general = offer ? { positionEncodings: offer } : undefined;
    const result = await initialize(server, { general });
    const expected = offer && offer.includes('utf-8') ? 'utf-8' : 'utf-16';
    const label = `offer ${JSON.stringify(offer)}`;
    checkEqual(`${label}: negotiated`, result.capabilities.positionEncoding, expected);
    // Non-ASCII text before the cursor on the same line and on earlier ones.
    const text = Sample.replace('int n = 0;', 'int n = 0; /* état: ☃ 😀 */')
      .replace('/* Counts', '/* Compte 😀 — counts');
    const doc = new Document(server, 'enc.c', text);
    const end = doc.text.indexOf('😀 */') + '😀 */'.length;
    await typeKey(`${label}: return after non-ASCII`, doc, end, '\n', '    ');
    const brace = doc.text.indexOf('return n;');
    await typeKey(`${label}: brace after non-ASCII line`, doc, brace, '{');
    // A surrogate pair on the line of the cursor, before it.
    const close = doc.text.indexOf('    }');
    doc.change(close, close + 5, '/*😀*/ ');
    await typeKey(`${label}: close brace after a surrogate pair`, doc, close + 7, '}');
    checkEqual(`${label}: exit status`, await stopServer(server), 0);
  }
}

async function crlf() {
  const server = startServer();
  await initialize(server, {});
  const text = Sample.replace(/\n/g, '\r\n');
  const doc = new Document(server, 'crlf.c', text);
  const end = doc.text.indexOf('int n = 0;') + 'int n = 0;'.length;
  const typed = await typeKey('crlf: return', doc, end, '\n', '    ');
  check('crlf: no bare line break in the edits',
    typed.edits.every((e) => !/(^|[^\r])\n/.test(e.newText)), JSON.stringify(typed.edits));
  check('crlf: every line break still CRLF', !/(^|[^\r])\n/.test(doc.text));
  const open = doc.text.indexOf('    return n;');
  await typeKey('crlf: open brace', doc, open, '{');

  const messy = new Document(server, 'messy-crlf.c', Messy.replace(/\n/g, '\r\n'));
  const edits = await messy.request('textDocument/formatting', { options: { tabSize: 8, insertSpaces: false } });
  messy.apply(edits);
  checkEqual('crlf: formatting', messy.text, ornixIndent(Messy).replace(/\n/g, '\r\n'));
  checkEqual('crlf: exit status', await stopServer(server), 0);
}

async function formatting() {
  const server = startServer();
  await initialize(server, { general: { positionEncodings: ['utf-16'] } });
  const doc = new Document(server, 'messy.c', Messy);
  const options = { tabSize: 8, insertSpaces: false };
  const expected = ornixIndent(Messy);
  check('formatting: the sample needs it', expected !== Messy);
  const edits = await doc.request('textDocument/formatting', { options });
  check('formatting: only blanks change',
    edits.every((e) => /^[ \t]*$/.test(e.newText)) && edits.every((e) => e.range.start.line === e.range.end.line),
    JSON.stringify(edits));
  doc.apply(edits);
  checkEqual('formatting: text', doc.text, expected);
  checkEqual('formatting: again changes nothing', await doc.request('textDocument/formatting', { options }), []);

  // Lines 3 to 5 of the file (0-based 2..4), given as whole lines.
  const ranged = new Document(server, 'ranged.c', Messy);
  const rangeEdits = await ranged.request('textDocument/rangeFormatting', {
    range: { start: { line: 2, character: 3 }, end: { line: 5, character: 0 } },
    options,
  });
  ranged.apply(rangeEdits);
  const want = Messy.split('\n').map((line, i) => (i >= 2 && i <= 4 ? expected.split('\n')[i] : line)).join('\n');
  checkEqual('range formatting: only its lines', ranged.text, want);
  checkEqual('range formatting: exit status', await stopServer(server), 0);
}

async function profile() {
  // The settings come from the profile, as the library reads it at start-up.
  const config = process.env.XDG_CONFIG_HOME;
  const file = path.join(config, 'ornix.INI');
  const saved = fs.existsSync(file) ? fs.readFileSync(file) : null;
  const defaults = ornixIndent(Messy);
  fs.mkdirSync(config, { recursive: true });
  fs.writeFileSync(file, '[ORNIX_INDENTER]\nIndentLevel=2\nTabSize=2\n');
  try {
    const expected = ornixIndent(Messy);
    check('profile: the settings matter', expected !== defaults);
    const server = startServer();
    await initialize(server, {});
    const doc = new Document(server, 'profile.c', Messy);
    doc.apply(await doc.request('textDocument/formatting', { options: { tabSize: 8, insertSpaces: true } }));
    checkEqual('profile: formatting follows it', doc.text, expected);
    await stopServer(server);
  } finally {
    if (saved) fs.writeFileSync(file, saved);
    else fs.unlinkSync(file);
  }
}

async function projectFile() {
  // A project file beside the document decides, whatever the client's
  // options say; the server notices when it changes, and a faulty one
  // fails the request with its file and line.
  const dir = path.join(work, 'project');
  const ini = path.join(dir, '.ornix.ini');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(ini, '[ORNIX_INDENTER]\nStyle=llvm\n');
  const styled = (...args) => execFileSync(ornix, ['indent', ...args, writeSample(Messy)]).toString();
  const llvm = styled('--style', 'llvm');
  const linux = styled('--style', 'linux', '--set', 'CaseOffset=0');
  check('project file: the styles differ', llvm !== linux && llvm !== ornixIndent(Messy));
  const server = startServer();
  await initialize(server, {});
  const doc = new Document(server, 'project/p.c', Messy);
  const format = async () => applyEdits(doc.text,
    await doc.request('textDocument/formatting', { options: { tabSize: 3, insertSpaces: false } }),
    server.encoding).text;
  checkEqual('project file: formatting follows it, not the options', await format(), llvm);
  fs.writeFileSync(ini, '; changed while the server runs\n[ORNIX_INDENTER]\nStyle=linux\nCaseOffset=0\n');
  checkEqual('project file: a change is picked up', await format(), linux);
  fs.writeFileSync(ini, '[ORNIX_INDENTER]\nIndentLevel=99\n');
  let failure = null;
  try {
    await format();
  } catch (error) {
    failure = error;
  }
  checkEqual('project file: a faulty one fails the request',
    failure && [failure.code, failure.message], [-32803, `${ini}:2: IndentLevel must be 0 to 64`]);
  fs.unlinkSync(ini);
  checkEqual('project file: gone, the user profile applies again', await format(), ornixIndent(Messy));
  checkEqual('project file: exit status', await stopServer(server), 0);
}

async function typing() {
  const server = startServer();
  await initialize(server, {});
  const doc = new Document(server, 'typing.c', Sample);
  // A new statement after the loop, a block under it, and its end.
  let at = doc.text.indexOf('    }\n') + '    }'.length;
  await typeKey('typing: return after a block', doc, at, '\n', '    ');
  at = doc.text.indexOf('\n    return n;');
  doc.change(at, at, 'if (n > 9)');
  at += 'if (n > 9)'.length;
  at = (await typeKey('typing: return after an if', doc, at, '\n')).cursor;
  at = (await typeKey('typing: open brace', doc, at, '{')).cursor;
  at = (await typeKey('typing: return after the brace', doc, at, '\n', '\t\t\t')).cursor;
  doc.change(at, at, 'n = 9;');
  at = (await typeKey('typing: return after a statement', doc, at + 6, '\n')).cursor;
  await typeKey('typing: close brace', doc, at, '}');
  at = doc.text.indexOf('        if (*s');
  await typeKey('typing: return at a line start', doc, at, '\n');
  const label = doc.text.indexOf('    return n;');
  doc.change(label, label, 'done:\n');
  await typeKey('typing: return after a label', doc, label + 'done:'.length, '\n', '    ');
  checkEqual('typing: nothing to do for other characters',
    await doc.request('textDocument/onTypeFormatting', { position: doc.position(3), ch: ';', options: {} }), []);
  checkEqual('typing: nothing when the key is not before the cursor',
    await doc.request('textDocument/onTypeFormatting', { position: doc.position(3), ch: '}', options: {} }), []);
  checkEqual('typing: exit status', await stopServer(server), 0);
}

// An off region: formatting leaves its lines as ornix indent does, and a
// Return typed in it starts the new line at the blanks of the line above.
async function offRegions() {
  const server = startServer();
  await initialize(server, {});
  const text = 'int f(void)\n{\nint a;\n/* ornix off */\n  int t[] = { 1,\n\t\t2 };\n/* ornix on */\nint b;\n}\n';
  const doc = new Document(server, 'off.c', text);
  doc.apply(await doc.request('textDocument/formatting', { options: { tabSize: 8, insertSpaces: false } }));
  checkEqual('off region: formatting as ornix indent', doc.text, ornixIndent(text));
  check('off region: formatting leaves its lines', doc.text.includes('/* ornix off */\n  int t[] = { 1,\n\t\t2 };\n'), doc.text);
  const cursor = doc.text.indexOf(' 1,') + ' 1,'.length;
  doc.change(cursor, cursor, '\n');
  const edits = await doc.request('textDocument/onTypeFormatting', {
    position: doc.position(cursor + 1),
    ch: '\n',
    options: { tabSize: 8, insertSpaces: false },
  });
  const got = doc.apply(edits, cursor + 1);
  checkEqual('off region: return copies the blanks above', got.text.slice(cursor, cursor + 4), '\n  \n');
  checkEqual('off region: exit status', await stopServer(server), 0);
}

async function commands() {
  const server = startServer();
  const init = await initialize(server, { workspace: { applyEdit: true } });
  const listed = init.capabilities.executeCommandProvider.commands;
  check('commands: listed', listed.includes('ORX_ForwardCexp') && listed.includes('ORX_KillCexp') &&
    !listed.includes('ORX_Configure'), JSON.stringify(listed));
  const doc = new Document(server, 'cmd.c', Sample);
  const call = doc.text.indexOf('count(');
  for (const [command, name] of [['ORX_ForwardCexp', 'forward'], ['orx_backwardcexp', 'backward, any case'],
    ['ORX_UpLevel', 'up level'], ['ORX_DoCIndent', 'tab'], ['ORX_KillCexp', 'kill cexp'],
    ['ORX_EndOfDefun', 'end of defun'], ['ORX_IndentFunction', 'indent function']]) {
    const at = command === 'orx_backwardcexp' ? call + 'count'.length : call + 2;
    const result = await doc.request('ornix/command', { position: doc.position(at), command });
    const want = ornixRun(doc.text, at, command);
    const after = applyEdits(doc.text, result.edits, server.encoding);
    checkEqual(`command ${name}: text`, after.text, want.text);
    checkEqual(`command ${name}: position`, result.position, positionAt(want.text, want.cursor, server.encoding));
    checkEqual(`command ${name}: messages`, [result.messages, result.errors], [want.messages, want.errors]);
  }
  const shownBefore = server.shown.length;
  const outside = await doc.request('ornix/command', { position: { line: 0, character: 0 }, command: 'ORX_UpLevel' });
  checkEqual('command: message', outside.messages, ['No containing cexp']);
  checkEqual('command: message shown', server.shown.slice(shownBefore), [{ type: 3, message: 'No containing cexp' }]);
  // A thousand nested parentheses show "Nesting too deep" once per level
  // on every line parsed: one notification, each text once with its count.
  const deep = new Document(server, 'deep.c',
    `int f(void)\n{\n  x = ${'('.repeat(1000)}1${')'.repeat(1000)};\n  y = 2;\n}\n`);
  const deepRun = ornixRun(deep.text, deep.text.indexOf('y ='), 'ORX_IndentFunction');
  for (const [name, ask] of [
    ['indent function', () => deep.request('ornix/command', { position: deep.position(deep.text.indexOf('y =')), command: 'ORX_IndentFunction' })],
    ['formatting', () => deep.request('textDocument/formatting', { options: {} })]]) {
    const before = server.shown.length;
    const answer = await ask();
    const shown = server.shown.slice(before);
    checkEqual(`nesting too deep, ${name}: one notification`, shown.length, 1);
    const lines = shown.length === 1 ? shown[0].message.split('\n') : [];
    check(`nesting too deep, ${name}: the first text with its count`, /^Nesting too deep: 64: \(\d+ times\)$/.test(lines[0]), lines[0]);
    checkEqual(`nesting too deep, ${name}: the rest counted`, lines.length === 11 && /^and \d+ other messages$/.test(lines[10]), true);
    if (name === 'indent function') {
      const distinct = new Set(deepRun.messages);
      checkEqual('nesting too deep: the answer holds each text once', answer.messages.length, distinct.size);
      check('nesting too deep: the answer is small', JSON.stringify(answer).length < 100000, JSON.stringify(answer).length);
    }
  }
  for (const command of ['ORX_Configure', 'ORX_NoSuch', '']) {
    const error = await doc.request('ornix/command', { position: doc.position(0), command }).then(() => null, (e) => e);
    checkEqual(`command '${command}' refused`, error && error.code, -32602);
  }
  const notOpen = await server.connection.sendRequest('ornix/command', {
    textDocument: { uri: 'file:///nowhere.c' }, position: { line: 0, character: 0 }, command: 'ORX_UpLevel',
  }).then(() => null, (e) => e);
  checkEqual('command on a closed document refused', notOpen && notOpen.code, -32602);

  // workspace/executeCommand applies its edits through workspace/applyEdit.
  let applied = null;
  server.connection.onRequest('workspace/applyEdit', (params) => {
    applied = params;
    return { applied: true };
  });
  const at = doc.text.indexOf('return n;');
  const want = ornixRun(doc.text, at, 'ORX_KillCexp');
  const result = await server.connection.sendRequest('workspace/executeCommand', {
    command: 'ORX_KillCexp',
    arguments: [{ textDocument: { uri: doc.uri }, position: doc.position(at) }],
  });
  check('executeCommand: edit sent', applied !== null && applied.edit.changes[doc.uri] !== undefined);
  if (applied) checkEqual('executeCommand: edit', applyEdits(doc.text, applied.edit.changes[doc.uri], server.encoding).text, want.text);
  checkEqual('executeCommand: answer', result.position, positionAt(want.text, want.cursor, server.encoding));
  checkEqual('commands: exit status', await stopServer(server), 0);
}

async function lifecycle() {
  {
    const server = startServer();
    const early = await server.connection.sendRequest('textDocument/formatting', {
      textDocument: { uri: 'file:///a.c' }, options: {},
    }).then(() => null, (e) => e);
    checkEqual('before initialize: refused', early && early.code, -32002);
    await initialize(server, {});
    const again = await server.connection.sendRequest('initialize', { processId: null, rootUri: null, capabilities: {} })
      .then(() => null, (e) => e);
    checkEqual('second initialize: refused', again && again.code, -32600);
    const unknown = await server.connection.sendRequest('textDocument/hover', {
      textDocument: { uri: 'file:///a.c' }, position: { line: 0, character: 0 },
    }).then(() => null, (e) => e);
    checkEqual('unknown method', unknown && unknown.code, -32601);
    const badParams = await server.connection.sendRequest('textDocument/formatting', { options: {} })
      .then(() => null, (e) => e);
    checkEqual('missing textDocument', badParams && badParams.code, -32602);
    server.connection.sendNotification('textDocument/didChange', { textDocument: { uri: 'file:///nothing.c' } });
    server.connection.sendNotification('$/unknownNotification', {});
    checkEqual('shutdown', await server.connection.sendRequest('shutdown'), null);
    const late = await server.connection.sendRequest('textDocument/formatting', {
      textDocument: { uri: 'file:///a.c' }, options: {},
    }).then(() => null, (e) => e);
    checkEqual('after shutdown: refused', late && late.code, -32600);
    server.connection.sendNotification('exit');
    checkEqual('exit after shutdown: status 0', await server.exited, 0);
    server.connection.dispose();
  }
  {
    const server = startServer();
    await initialize(server, {});
    server.connection.sendNotification('exit');
    checkEqual('exit without shutdown: status 1', await server.exited, 1);
    server.connection.dispose();
  }
  const ended = await rawSession(frame({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: {} } }));
  checkEqual('end of input without exit: status 1', ended.code, 1);
}

// The raw wire: bad frames and bad JSON, every byte of the output checked.
function rawSession(bytes) {
  return new Promise((resolve) => {
    const child = spawn(ornix, ['lsp'], { stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [];
    let err = '';
    child.stdout.on('data', (d) => out.push(d));
    child.stderr.on('data', (d) => (err += d));
    child.on('exit', (code) => resolve({ code, stdout: Buffer.concat(out), stderr: err }));
    child.stdin.end(bytes);
  });
}

function frame(body) {
  const b = Buffer.isBuffer(body) ? body : Buffer.from(typeof body === 'string' ? body : JSON.stringify(body));
  return Buffer.concat([Buffer.from(`Content-Length: ${b.length}\r\n\r\n`), b]);
}

// Splits output into frames; null when any byte is not part of one.
function parseFrames(buffer) {
  const messages = [];
  let at = 0;
  while (at < buffer.length) {
    const end = buffer.indexOf('\r\n\r\n', at);
    if (end < 0) return null;
    const match = /^Content-Length: (\d+)$/.exec(buffer.slice(at, end).toString());
    if (!match) return null;
    const length = Number(match[1]);
    const body = buffer.slice(end + 4, end + 4 + length);
    if (body.length !== length) return null;
    messages.push(JSON.parse(body.toString()));
    at = end + 4 + length;
  }
  return messages;
}

async function malformed() {
  const init = { jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: {} } };
  const bytes = Buffer.concat([
    frame(init),
    frame('{"jsonrpc": "2.0", "id": 2, "method": '),  // cut short
    Buffer.from('Content-Type: text/plain\r\n\r\n'),
    Buffer.from('Content-Length: many\r\n\r\n{"jsonrpc":"2.0","id":3,"method":"shutdown"}'),
    frame('[1, 2]'),
    frame({ jsonrpc: '1.0', id: 4, method: 'shutdown' }),
    frame({ jsonrpc: '2.0', id: { no: 1 }, method: 'shutdown' }),
    frame({ jsonrpc: '2.0', id: 5 }),
    frame(Buffer.from([0x7b, 0x22, 0xff, 0x22, 0x7d])),  // not UTF-8
    // 60,000 arrays deep, 120 KB: refused, and the server stays up.
    frame(`{"jsonrpc":"2.0","id":7,"method":"ornix/command","params":${'['.repeat(60000)}${']'.repeat(60000)}}`),
    frame({ jsonrpc: '2.0', id: 8, method: 'ornix/command', params: {} }),
    frame({ jsonrpc: '2.0', id: 6, method: 'shutdown' }),
    frame({ jsonrpc: '2.0', method: 'exit' }),
  ]);
  const session = await rawSession(bytes);
  checkEqual('malformed: exit status after shutdown', session.code, 0);
  const messages = parseFrames(session.stdout);
  check('malformed: standard output holds only frames', messages !== null, session.stdout.toString());
  if (!messages) return;
  const answers = messages.map((m) => [m.id === undefined ? 'none' : m.id, m.error ? m.error.code : 'result']);
  checkEqual('malformed: answers', answers, [
    [1, 'result'],
    [null, -32700],  // cut-short JSON
    [null, -32600],  // an array
    [4, -32600],     // jsonrpc 1.0
    [null, -32600],  // an object for an id
    [5, -32600],     // neither method nor result
    [null, -32700],  // not UTF-8
    [null, -32700],  // nested too deep
    [8, -32602],     // answered after it
    [6, 'result'],
  ]);
  check('malformed: bad headers logged', /bad message header: bad Content-Length 'many'/.test(session.stderr) &&
    /header without Content-Length/.test(session.stderr) &&
    /malformed message: nested deeper than 64 levels/.test(session.stderr), session.stderr);
}

// A client that never answers the server's requests to apply edits: the
// server keeps only the newest 64, and answers the command of each one it
// forgets.
async function unanswered() {
  const uri = `file://${work}/unanswered.c`;
  const count = 70;
  const frames = [
    frame({ jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: { workspace: { applyEdit: true } } } }),
    frame({ jsonrpc: '2.0', method: 'textDocument/didOpen', params: { textDocument: { uri, languageId: 'c', version: 1, text: 'int f()\n{\nx;\n}\n' } } }),
  ];
  for (let i = 0; i < count; i++) {
    frames.push(frame({ jsonrpc: '2.0', id: 100 + i, method: 'workspace/executeCommand',
      params: { command: 'ORX_IndentFunction', arguments: [{ textDocument: { uri }, position: { line: 2, character: 0 } }] } }));
  }
  frames.push(frame({ jsonrpc: '2.0', id: 2, method: 'shutdown' }), frame({ jsonrpc: '2.0', method: 'exit' }));
  const session = await rawSession(Buffer.concat(frames));
  const messages = parseFrames(session.stdout) || [];
  const asked = messages.filter((m) => m.method === 'workspace/applyEdit').length;
  const failed = messages.filter((m) => m.error && m.error.code === -32803).map((m) => m.id);
  checkEqual('unanswered: every edit asked for', asked, count);
  checkEqual('unanswered: the oldest commands answered as failed', failed, [100, 101, 102, 103, 104, 105]);
  const forgotten = session.stderr.split('\n').filter((line) => /forgetting ornix-\d+/.test(line));
  checkEqual('unanswered: a log line for the first, second and fourth forgotten', forgotten.length, 3);
  check('unanswered: the log says how many', /forgetting ornix-4: .* \(4 forgotten so far\)/.test(forgotten[2]), forgotten[2]);
}

async function main() {
  fs.mkdirSync(work, { recursive: true });
  for (const step of [lifecycle, malformed, unanswered, encodings, crlf, formatting, profile, projectFile, typing, offRegions, commands]) {
    try {
      await step();
    } catch (error) {
      check(`${step.name}: ran to the end`, false, error && error.stack ? error.stack : String(error));
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

// A hung server or a broken pipe must end the test with its closing line.
function abort(why) {
  console.log(`FAIL: ${why}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}
setTimeout(() => abort('timed out'), 120000).unref();
process.on('uncaughtException', (error) => abort(error && error.stack ? error.stack : String(error)));
process.on('unhandledRejection', (error) => abort(error && error.stack ? error.stack : String(error)));

main();
