// The time ornix lsp takes to answer a Return typed at the end of a
// 5,000-line function, from the request leaving the peer to its answer
// arriving. Run by hand, after building the ornix program and installing
// the peer's packages (npm ci in tests/lsp):
//
//   node bench/lsp_latency.js build/ornix [ROUNDS]
'use strict';

const { spawn } = require('child_process');
const path = require('path');
const rpc = require(path.join(__dirname, '../tests/lsp/node_modules/vscode-languageserver-protocol/node'));

const FunctionLines = 5000;
const WarmUpRounds = 200;
const ornix = process.argv[2];
const rounds = Number(process.argv[3] || 1000);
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

async function main() {
  const child = spawn(ornix, ['lsp'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  connection.listen();
  await connection.sendRequest('initialize', { processId: process.pid, rootUri: null, capabilities: {} });
  connection.sendNotification('initialized', {});
  const lines = sample();
  const uri = 'file:///bench/big.c';
  connection.sendNotification('textDocument/didOpen', {
    textDocument: { uri, languageId: 'c', version: 1, text: lines.join('\n') },
  });
  const line = lines.indexOf('    return total;');
  const end = { line, character: lines[line].length };
  let version = 1;
  const times = [];
  for (let round = 0; round < WarmUpRounds + rounds; round++) {
    // The client inserts the line break, then asks; afterwards the text is
    // put back so that every round sees the same function.
    connection.sendNotification('textDocument/didChange', {
      textDocument: { uri, version: ++version },
      contentChanges: [{ range: { start: end, end }, text: '\n' }],
    });
    const start = process.hrtime.bigint();
    const edits = await connection.sendRequest('textDocument/onTypeFormatting', {
      textDocument: { uri }, position: { line: line + 1, character: 0 }, ch: '\n',
      options: { tabSize: 8, insertSpaces: false },
    });
    const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
    if (round === 0 && edits.length === 0) throw new Error('the Return was not formatted');
    if (round >= WarmUpRounds) times.push(elapsed);
    connection.sendNotification('textDocument/didChange', {
      textDocument: { uri, version: ++version },
      contentChanges: [{ range: { start: end, end: { line: line + 1, character: 0 } }, text: '' }],
    });
  }
  times.sort((a, b) => a - b);
  console.log(`Return at the end of a ${FunctionLines}-line function, ${rounds} rounds:`);
  console.log(`  median ${percentile(times, 50).toFixed(3)} ms, 99th percentile ${percentile(times, 99).toFixed(3)} ms, ` +
    `max ${times[times.length - 1].toFixed(3)} ms`);
  await connection.sendRequest('shutdown');
  connection.sendNotification('exit');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
