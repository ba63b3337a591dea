// The time ornix lsp takes to answer a Return typed at the end of a
// 5,000-line function, from the request leaving the peer to its answer
// arriving. Two peers take turns in one run: vscode-languageserver-protocol
// (what editors built on it see) and a bare one that writes and reads the
// Content-Length frames itself (the server and the pipe, with little of
// the peer's own time). Run by hand, after building the ornix program and
// installing the peer's packages (npm ci in tests/lsp):
//
//   node bench/lsp_latency.js build/ornix [ROUNDS]
//
// ROUNDS (default 3,000) per peer: the 99th percentile of a thousand rests on
// ten rounds, too few on a machine that runs in slow stretches.
'use strict';

const { spawn } = require('child_process');
const path = require('path');
const rpc = require(path.join(__dirname, '../tests/lsp/node_modules/vscode-languageserver-protocol/node'));

const FunctionLines = 5000;
const WarmUpRounds = 200;
const Turns = 3;
const ornix = process.argv[2];
const rounds = Number(process.argv[3] || 3000);
if (!ornix) {
  console.error('usage: node bench/lsp_latency.js ORNIX [ROUNDS]');
  process.exit(2);
}

function sample() {
  const lines = ['int big(int x)', '{', '    int total = 0;'];
  for (let i = 0; lines.length < FunctionLines - 2; i++) {
    if (i % 10 === 0) lines.push(`    if (x > ${i}) {`, `        total += x * ${i};`, '    }');
    else lines.push(`    total += x ^ ${i}; /* step ${i} */`);
  }
  lines.push('    return total;', '}', '');
  return lines;
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// A peer over vscode-languageserver-protocol.
function libraryPeer() {
  const child = spawn(ornix, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  connection.listen();
  return {
    request: (method, params) => connection.sendRequest(method, params),
    notify: (method, params) => connection.sendNotification(method, params),
  };
}

// A peer that frames the messages itself.
function barePeer() {
  const child = spawn(ornix, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const waiting = new Map();
  let nextId = 1;
  let input = Buffer.alloc(0);
  child.stdout.on('data', (chunk) => {
    input = Buffer.concat([input, chunk]);
    for (;;) {
      const headerEnd = input.indexOf('\r\n\r\n');
      if (headerEnd < 0) return;
      const length = Number(/Content-Length: *(\d+)/i.exec(input.subarray(0, headerEnd).toString())[1]);
      if (input.length < headerEnd + 4 + length) return;
      const message = JSON.parse(input.subarray(headerEnd + 4, headerEnd + 4 + length).toString());
      input = input.subarray(headerEnd + 4 + length);
      const done = waiting.get(message.id);
      if (done) {
        waiting.delete(message.id);
        done(message.result);
      }
    }
  });
  const send = (message) => {
    const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }));
    child.stdin.write(Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]));
  };
  return {
    request: (method, params) => new Promise((resolve) => {
      const id = nextId++;
      waiting.set(id, resolve);
      send({ id, method, params });
    }),
    notify: (method, params) => send({ method, params }),
  };
}

async function open(peer) {
  await peer.request('initialize', { processId: process.pid, rootUri: null, capabilities: {} });
  peer.notify('initialized', {});
  const lines = sample();
  const uri = 'file:///bench/big.c';
  peer.notify('textDocument/didOpen', {
    textDocument: { uri, languageId: 'c', version: 1, text: lines.join('\n') },
  });
  const line = lines.indexOf('    return total;');
  return { peer, uri, line, end: { line, character: lines[line].length }, version: 1 };
}

// Times `count` Returns; each is taken back afterwards, so that every
// round sees the same function.
async function returns(session, count, times) {
  const { peer, uri, line, end } = session;
  for (let round = 0; round < count; round++) {
    peer.notify('textDocument/didChange', {
      textDocument: { uri, version: ++session.version },
      contentChanges: [{ range: { start: end, end }, text: '\n' }],
    });
    const start = process.hrtime.bigint();
    const edits = await peer.request('textDocument/onTypeFormatting', {
      textDocument: { uri }, position: { line: line + 1, character: 0 }, ch: '\n',
      options: { tabSize: 8, insertSpaces: false },
    });
    const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
    if (edits.length === 0) throw new Error('the Return was not formatted');
    if (times) times.push(elapsed);
    peer.notify('textDocument/didChange', {
      textDocument: { uri, version: ++session.version },
      contentChanges: [{ range: { start: end, end: { line: line + 1, character: 0 } }, text: '' }],
    });
  }
}

async function main() {
  const peers = { 'vscode-languageserver-protocol': libraryPeer(), 'bare framing': barePeer() };
  const sessions = {};
  const times = {};
  for (const [name, peer] of Object.entries(peers)) {
    sessions[name] = await open(peer);
    await returns(sessions[name], WarmUpRounds, null);
    times[name] = [];
  }
  // The peers take turns, so that a busy moment weighs on both.
  for (let turn = 0; turn < Turns; turn++) {
    for (const name of Object.keys(peers)) {
      await returns(sessions[name], Math.ceil(rounds / Turns), times[name]);
    }
  }
  console.log(`Return at the end of a ${FunctionLines}-line function, ${rounds} rounds per peer:`);
  for (const [name, list] of Object.entries(times)) {
    list.sort((a, b) => a - b);
    console.log(`  ${name.padEnd(31)} median ${percentile(list, 50).toFixed(3)} ms, ` +
      `99th percentile ${percentile(list, 99).toFixed(3)} ms, max ${list[list.length - 1].toFixed(3)} ms`);
  }
  for (const { peer } of Object.values(sessions)) {
    await peer.request('shutdown');
    peer.notify('exit');
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
