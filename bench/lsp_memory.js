// The language server's memory: formatting one big document, and a client
// that never answers the server's workspace/applyEdit requests. Reads the
// server's peak (VmHWM) and resident (VmRSS) sizes from /proc; the peak is
// reset (clear_refs) before each measured step, so that each step's peak is
// its own. The document is copies of a small carelessly indented function.
// Run by hand, after building the ornix program:
//
//   node bench/lsp_memory.js build/ornix [MB] [UNANSWERED]
//
// MB (default 50) is the document's size, UNANSWERED (default 20,000) the
// number of executeCommand requests whose edits the client never applies.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');

const ornix = process.argv[2];
const megabytes = Number(process.argv[3] || 50);
const unanswered = Number(process.argv[4] || 20000);
if (!ornix) {
  console.error('usage: node bench/lsp_memory.js ORNIX [MB] [UNANSWERED]');
  process.exit(2);
}

const Unit = `/* Counts the words of s that are longer than limit. */
static int
count_long_words(const char *s, int limit)
{
int count = 0, length = 0;
for (; *s != '\\0'; s++)
{
if (*s == ' ' || *s == '\\t')
{
        if (length > limit)
count++;
length = 0;
}
  else
length++;
}
return count + (length > limit);
}
`;

function document() {
  return Unit.repeat(Math.ceil((megabytes * 1e6) / Unit.length));
}

// A peer that frames the messages itself and leaves requests unanswered.
function peer() {
  const child = spawn(ornix, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const waiting = new Map();
  let nextId = 1;
  // Chunks not yet taken, and the body length of the message they begin
  // with once its header is read: a big answer is joined once, when whole.
  let chunks = [];
  let total = 0;
  let need = -1;
  const stats = { notifications: 0, requests: 0, largest: 0 };
  const take = (body) => {
    stats.largest = Math.max(stats.largest, body.length);
    const message = JSON.parse(body.toString());
    if (message.method !== undefined) {
      if (message.id !== undefined) stats.requests++;
      else stats.notifications++;
      return;
    }
    const done = waiting.get(message.id);
    if (done) {
      waiting.delete(message.id);
      done(message);
    }
  };
  child.stdout.on('data', (chunk) => {
    chunks.push(chunk);
    total += chunk.length;
    for (;;) {
      if (need < 0) {
        const head = chunks.length > 1 ? Buffer.concat(chunks, total) : chunks[0];
        const headerEnd = head.indexOf('\r\n\r\n');
        if (headerEnd < 0) {
          chunks = [head];
          return;
        }
        need = Number(/Content-Length: *(\d+)/i.exec(head.subarray(0, headerEnd).toString())[1]);
        chunks = [head.subarray(headerEnd + 4)];
        total = chunks[0].length;
      }
      if (total < need) return;
      const all = chunks.length > 1 ? Buffer.concat(chunks, total) : chunks[0];
      const body = all.subarray(0, need);
      chunks = [all.subarray(need)];
      total = chunks[0].length;
      need = -1;
      take(body);
    }
  });
  const send = (message) => {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }));
    child.stdin.write(Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]));
  };
  return {
    pid: child.pid,
    stats,
    request: (method, params) => new Promise((resolve) => {
      const id = nextId++;
      waiting.set(id, resolve);
      send({ id, method, params });
    }),
    notify: (method, params) => send({ method, params }),
  };
}

function status(pid) {
  const text = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (name) => Number(new RegExp(`^${name}:\\s*(\\d+) kB`, 'm').exec(text)[1]);
  return { peak: kb('VmHWM'), resident: kb('VmRSS') };
}

function resetPeak(pid) {
  fs.writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;

// The server gives freed memory back after it has answered a large
// request; an answer to a request of no cost after it says that is done.
const settle = (server) => server.request('bench/settle', {});

async function main() {
  const server = peer();
  await server.request('initialize', {
    processId: process.pid, rootUri: null, capabilities: { workspace: { applyEdit: true } },
  });
  server.notify('initialized', {});
  const idle = status(server.pid);
  console.log(`started: resident ${mb(idle.resident)}`);

  const text = document();
  const bytes = Buffer.byteLength(text);
  const uri = 'file:///bench/big.c';
  resetPeak(server.pid);
  server.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'c', version: 1, text } });
  // An answer to a request after it says the document is in.
  await server.request('ornix/command', {
    textDocument: { uri }, position: { line: 0, character: 0 }, command: 'ORX_UpLevel',
  });
  await settle(server);
  const opened = status(server.pid);
  console.log(`didOpen of ${(bytes / 1e6).toFixed(1)} MB: peak ${mb(opened.peak)}, ` +
    `then resident ${mb(opened.resident)}`);

  resetPeak(server.pid);
  let started = process.hrtime.bigint();
  const answer = await server.request('textDocument/formatting', {
    textDocument: { uri }, options: { tabSize: 8, insertSpaces: false },
  });
  let seconds = Number(process.hrtime.bigint() - started) / 1e9;
  await settle(server);
  const formatted = status(server.pid);
  console.log(`formatting: ${answer.result.length} edits, answer ${(server.stats.largest / 1e6).toFixed(1)} MB, ` +
    `${seconds.toFixed(1)} s; peak ${mb(formatted.peak)} ` +
    `(${((formatted.peak * 1024) / bytes).toFixed(2)} x the document), then resident ${mb(formatted.resident)}`);

  await server.request('shutdown');
  server.notify('exit');

  // A fresh server, so that what the unanswered requests hold shows.
  const waiter = peer();
  await waiter.request('initialize', {
    processId: process.pid, rootUri: null, capabilities: { workspace: { applyEdit: true } },
  });
  waiter.notify('initialized', {});
  // One function of a few hundred carelessly indented lines: each answer
  // the server holds lists an edit a line.
  const small = Unit.replace(/\{\n/, `{\n${'int unused;\n'.repeat(200)}`);
  const smallUri = 'file:///bench/small.c';
  waiter.notify('textDocument/didOpen', {
    textDocument: { uri: smallUri, languageId: 'c', version: 1, text: small },
  });
  const position = { line: 5, character: 0 };
  await waiter.request('ornix/command', { textDocument: { uri: smallUri }, position, command: 'ORX_UpLevel' });
  const before = status(waiter.pid);
  started = process.hrtime.bigint();
  for (let i = 0; i < unanswered; i++) {
    waiter.request('workspace/executeCommand', {
      command: 'ORX_IndentFunction', arguments: [{ textDocument: { uri: smallUri }, position }],
    });
  }
  // The client never applies the edits. A request after them says they
  // are all in.
  await waiter.request('ornix/command', { textDocument: { uri: smallUri }, position, command: 'ORX_UpLevel' });
  seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const waiting = status(waiter.pid);
  console.log(`${unanswered} executeCommand requests, ${waiter.stats.requests} applyEdit requests ` +
    `never answered, ${seconds.toFixed(1)} s: resident ${mb(waiting.resident)}, ` +
    `${mb(waiting.resident - before.resident)} more than before them`);
  await waiter.request('shutdown');
  waiter.notify('exit');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
