-- ornix lsp in a real editor: Neovim 0.7, headless, typing into C buffers.
-- Its client has no on-type formatting of its own, so each key is followed
-- by textDocument/onTypeFormatting through buf_request_sync and the edits
-- are applied to the real buffer, as a client that has the feature would.
-- Every result is compared with `ornix run` on the text before the key.
--
-- Run as: ORNIX_PROGRAM=... ORNIX_WORK=... nvim --headless -u NONE -i NONE -n
--           -c 'luafile neovim_test.lua'
-- Prints a closing "N passed, N failed" line; the exit status is 0 only
-- when nothing failed.

local ornix = assert(os.getenv('ORNIX_PROGRAM'), 'ORNIX_PROGRAM is not set')
local work = assert(os.getenv('ORNIX_WORK'), 'ORNIX_WORK is not set')
local RequestTimeout = 10000

-- The shared checks stand in tests/support/, beside this file's folder.
local here = debug.getinfo(1, 'S').source:sub(2):match('(.*/)') or './'
local checks = dofile(here .. '../support/neovim_checks.lua')
local say, check, check_equal, finish = checks.say, checks.check, checks.check_equal, checks.finish

vim.fn.mkdir(work, 'p')
vim.o.swapfile = false
vim.o.autoindent = true
vim.o.smartindent = false
vim.o.cindent = false
vim.o.expandtab = false
vim.o.tabstop = 8

-- The server -----------------------------------------------------------

local shown = {}
local exit_code
local client_id

local function start_server()
  client_id = vim.lsp.start_client({
    name = 'ornix',
    cmd = { ornix, 'lsp' },
    root_dir = work,
    handlers = {
      ['window/showMessage'] = function(_, result) table.insert(shown, result) end,
    },
    on_exit = function(code) exit_code = code end,
  })
  assert(client_id, 'cannot start ornix lsp')
end

local file_count = 0
local function open(lines)
  file_count = file_count + 1
  local path = ('%s/buffer%d.c'):format(work, file_count)
  vim.fn.writefile(lines, path)
  vim.cmd('edit! ' .. vim.fn.fnameescape(path))
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, client_id)
  assert(vim.wait(RequestTimeout, function()
    local client = vim.lsp.get_client_by_id(client_id)
    return client ~= nil and client.initialized
  end), 'the server did not initialize')
  return buf
end

local function buffer_lines(buf) return vim.api.nvim_buf_get_lines(buf, 0, -1, false) end

local function request(buf, method, params)
  local results, err = vim.lsp.buf_request_sync(buf, method, params, RequestTimeout)
  assert(results, method .. ': ' .. tostring(err))
  local answer = assert(results[client_id], method .. ': no answer')
  assert(not answer.err, method .. ': ' .. vim.inspect(answer.err))
  return answer.result
end

-- The reference ----------------------------------------------------------

-- `ornix run` on lines with the cursor at row (1-based) and byte col; the
-- lines it leaves and its cursor as {row, byte col}.
local function ornix_run(lines, row, col, command)
  file_count = file_count + 1
  local path = ('%s/reference%d.c'):format(work, file_count)
  vim.fn.writefile(lines, path)
  local column = vim.fn.strchars(lines[row]:sub(1, col)) + 1
  local out = vim.fn.system({ ornix, 'run', '--json', '--at', row .. ':' .. column, path, command })
  assert(vim.v.shell_error == 0, 'ornix run: ' .. out)
  local report = vim.fn.json_decode(out)
  local result = vim.split(report.text, '\n', true)
  if result[#result] == '' then table.remove(result) end
  local line = result[report.cursor.line]
  return result, { report.cursor.line, vim.str_byteindex(line, report.cursor.column - 1) }
end

local function ornix_indent(lines)
  file_count = file_count + 1
  local path = ('%s/reference%d.c'):format(work, file_count)
  vim.fn.writefile(lines, path)
  local out = vim.fn.system({ ornix, 'indent', path })
  assert(vim.v.shell_error == 0, 'ornix indent: ' .. out)
  local result = vim.split(out, '\n', true)
  if result[#result] == '' then table.remove(result) end
  return result
end

-- Typing ---------------------------------------------------------------

-- Called from inside Insert mode by the keys themselves, so that the
-- editor stays in Insert mode between keys as a typing user's does.
T = {}
local steps = {}
local marked

local Triggers = {
  ['<CR>'] = { ch = '\n', command = 'ORX_DoCNewline' },
  ['{'] = { ch = '{', command = 'ORX_COpen' },
  ['}'] = { ch = '}', command = 'ORX_CClose' },
}

function T.mark()
  local buf = vim.api.nvim_get_current_buf()
  local cursor = vim.api.nvim_win_get_cursor(0)
  marked = { lines = buffer_lines(buf), row = cursor[1], col = cursor[2] }
end

function T.format(index)
  local step = steps[index]
  local ok, problem = pcall(function()
    local buf = vim.api.nvim_get_current_buf()
    local params = vim.lsp.util.make_position_params(0, 'utf-16')
    params.ch = step.trigger.ch
    params.options = { tabSize = 8, insertSpaces = false }
    local edits = request(buf, 'textDocument/onTypeFormatting', params)
    vim.lsp.util.apply_text_edits(edits or {}, buf, 'utf-16')
    local want_lines, want_cursor = ornix_run(marked.lines, marked.row, marked.col, step.trigger.command)
    check_equal(step.name .. ': text', buffer_lines(buf), want_lines)
    check_equal(step.name .. ': cursor', vim.api.nvim_win_get_cursor(0), want_cursor)
  end)
  check(step.name .. ': ran', ok, tostring(problem))
end

-- The keys for one trigger key, checked as described above.
local function key(name, k)
  table.insert(steps, { name = name, trigger = assert(Triggers[k]) })
  return ('<Cmd>lua T.mark()<CR>%s<Cmd>lua T.format(%d)<CR>'):format(k, #steps)
end

local function feed(keys)
  vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes(keys, true, false, true), 'xt', false)
end

-- The client puts its cursor back only where the column fits the buffer's
-- last line, so every buffer ends in a long one.
local LastLine = '/* ---------------------------------------------------------------------------- */'

local function typing_a_function()
  local buf = open({
    '/* words.c: counts the words of a string */',
    '#include <stdio.h>',
    '',
    'static int words(const char *s)',
    '{',
    '    int n = 0;',
    '    int in = 0;',
    '}',
    LastLine,
  })
  vim.api.nvim_win_set_cursor(0, { 7, 0 })
  feed('A'
    .. key('return after a declaration', '<CR>')
    .. 'while (*s)' .. key('return after while', '<CR>')
    .. key('open brace of the loop', '{') .. key('return after the brace', '<CR>')
    .. "if (*s == ' ')" .. key('return after if', '<CR>')
    .. 'in = 0;' .. key('return after the statement under if', '<CR>')
    .. 'else' .. key('return after else', '<CR>')
    .. 'n += !in, in = 1;' .. key('return after the statement under else', '<CR>')
    .. 's++;' .. key('return after s++', '<CR>')
    .. key('close brace of the loop', '}') .. key('return after the close brace', '<CR>')
    .. 'return n;<Esc>')
  local code = {}
  for _, line in ipairs(buffer_lines(buf)) do table.insert(code, (line:gsub('^[ \t]+', ''))) end
  check_equal('typing: the code typed, line by line', { unpack(code, 7, 18) }, {
    'int in = 0;', 'while (*s)', '{', "if (*s == ' ')", 'in = 0;', 'else', 'n += !in, in = 1;',
    's++;', '}', 'return n;', '}', LastLine,
  })
end

local function typing_after_non_ascii()
  -- "é" and "☃" are one UTF-16 unit each but more bytes; "😀" is two units.
  open({
    'static const char *greeting(void)',
    '{',
    '    const char *s = "état ☃ 😀";',
    '}',
    LastLine,
  })
  vim.api.nvim_win_set_cursor(0, { 3, 0 })
  feed('A' .. key('return after non-ASCII text', '<CR>')
    .. 'if (*s) /* ☃😀 */' .. key('return after a surrogate pair', '<CR>')
    .. key('open brace after non-ASCII lines', '{')
    .. key('return after that brace', '<CR>')
    .. 'return "é";' .. key('return after a string', '<CR>')
    .. key('close brace after non-ASCII lines', '}') .. '<Esc>')
end

local function formatting_a_file()
  local messy = {
    'int main(int argc, char **argv)',
    '{',
    '  int i;',
    '        for (i = 1; i < argc; i++) {',
    'if (argv[i][0] == \'-\')',
    '  continue;',
    '   puts(argv[i]);',
    '            }',
    '      return 0;',
    '}',
  }
  local buf = open(messy)
  local want = ornix_indent(messy)
  check('formatting: the file needs it', not vim.deep_equal(want, messy))
  vim.lsp.buf.formatting_sync({ tabSize = 8, insertSpaces = false }, RequestTimeout)
  check_equal('formatting: the whole file', buffer_lines(buf), want)
end

local function a_command()
  local buf = open({ 'int x;', LastLine })
  local result = request(buf, 'ornix/command', {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = 0, character = 2 },
    command = 'ORX_UpLevel',
  })
  check_equal('ornix/command: messages', result.messages, { 'No containing cexp' })
  check('ornix/command: shown', vim.wait(RequestTimeout, function() return #shown > 0 end))
  check_equal('ornix/command: the message shown', shown[1], { type = 3, message = 'No containing cexp' })
end

local function main()
  start_server()
  for _, test in ipairs({ typing_a_function, typing_after_non_ascii, formatting_a_file, a_command }) do
    local ok, problem = xpcall(test, debug.traceback)
    check('a test ran to its end', ok, tostring(problem))
  end
  vim.lsp.stop_client(client_id)
  check('the server exited', vim.wait(RequestTimeout, function() return exit_code ~= nil end))
  check_equal('the server exited with status 0', exit_code, 0)
end

local ok, problem = xpcall(main, debug.traceback)
check('the driver ran to its end', ok, tostring(problem))
finish()
