-- editors/ornix.lua in a real Neovim, headless: the file is sourced as a
-- user would, C buffers are opened with :edit, and keys go through
-- Neovim's own key handling (nvim_feedkeys, as typed), so the mappings,
-- the autocommands and the server are all the real ones. Each case
-- compares the buffer (or the written file) with the text expected.
--
-- Run as: ORNIX_PROGRAM=... ORNIX_SOURCE=... ORNIX_WORK=... nvim --headless
--           -u NONE -i NONE -n -c 'luafile neovim_test.lua'
-- Prints a closing "N passed, N failed" line; the exit status is 0 only
-- when nothing failed.

local ornix = assert(os.getenv('ORNIX_PROGRAM'), 'ORNIX_PROGRAM is not set')
local source = assert(os.getenv('ORNIX_SOURCE'), 'ORNIX_SOURCE is not set')
local work = assert(os.getenv('ORNIX_WORK'), 'ORNIX_WORK is not set')
local Wait = 10000

-- The shared checks stand in tests/support/, beside this file's folder.
local here = debug.getinfo(1, 'S').source:sub(2):match('(.*/)') or './'
local checks = dofile(here .. '../support/neovim_checks.lua')
local say, check, check_equal, finish = checks.say, checks.check, checks.check_equal, checks.finish

vim.fn.mkdir(work, 'p')
vim.cmd('cd ' .. vim.fn.fnameescape(work))
vim.o.swapfile = false
-- A user's usual set-up: C indenting from the runtime's indent plugin,
-- which the file must turn off for its buffers.
vim.cmd('filetype plugin indent on')
-- A folder whose project file asks for another style.
vim.fn.mkdir(work .. '/styled', 'p')
vim.fn.writefile({ '[ORNIX_INDENTER]', 'IndentLevel=2', 'BraceOffset=0', 'UseTabs=0' },
  work .. '/styled/.ornix.ini')
vim.g.ornix_program = ornix
vim.cmd('luafile ' .. vim.fn.fnameescape(source .. '/editors/ornix.lua'))

local function lines_of(buf) return vim.api.nvim_buf_get_lines(buf, 0, -1, false) end

local function server_ready()
  return vim.wait(Wait, function()
    for _, c in pairs(vim.lsp.buf_get_clients(0)) do
      if c.name == 'ornix' and c.initialized then return true end
    end
    return false
  end, 10)
end

-- Opens name (written with lines first, unless lines is nil: a new file).
local function open(name, lines)
  if lines ~= nil then vim.fn.writefile(lines, work .. '/' .. name) end
  vim.cmd('edit! ' .. vim.fn.fnameescape(work .. '/' .. name))
  check(name .. ': the server attached', server_ready())
  return vim.api.nvim_get_current_buf()
end

local function feed(keys)
  vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes(keys, true, false, true), 'xt', false)
end

-- Typing: {name, file, lines before (nil: a new file), cursor line, keys, lines after}.
local typing = {
  {
    'a loop typed into a function', 'words.c',
    {
      'static int words(const char *s)',
      '{',
      '    int n = 0, in = 0;',
      '}',
    },
    3,
    'A<CR>while (*s)<CR>{<CR>if (*s == \' \')<CR>in = 0;<CR>else<CR>n += !in, in = 1;<CR>'
      .. 's++;<CR>}<CR>return n;<Esc>',
    {
      'static int words(const char *s)',
      '{',
      '    int n = 0, in = 0;',
      '    while (*s)',
      '\t{',
      "\tif (*s == ' ')",
      '\t    in = 0;',
      '\telse',
      '\t    n += !in, in = 1;',
      '\ts++;',
      '\t}',
      '    return n;',
      '}',
    },
  },
  {
    'a new header typed from nothing', 'point.h', nil, 1,
    'istruct point<CR>{<CR>int x;<CR>int y;<CR>};<CR><CR>int dot(struct point a,<CR>struct point b);<Esc>',
    {
      'struct point',
      '{',
      '    int x;',
      '    int y;',
      '};',
      '',
      'int dot(struct point a,',
      '\tstruct point b);',
    },
  },
  {
    "typing follows the file's project file", 'styled/kr.c', nil, 1,
    'iint f(int x)<CR>{<CR>if (x)<CR>{<CR>x--;<CR>}<CR>}<Esc>',
    { 'int f(int x)', '{', '  if (x)', '  {', '    x--;', '  }', '}' },
  },
  {
    'a brace typed after text re-indents its line', 'close.c',
    {
      'int f(int x)',
      '{',
      '    if (x)',
      '\t{',
      '        x++;',
      '            x--; ',
      '}',
    },
    6,
    'A}<Esc>',
    {
      'int f(int x)',
      '{',
      '    if (x)',
      '\t{',
      '        x++;',
      '\tx--; }',
      '}',
    },
  },
}

local function typing_cases()
  for _, case in ipairs(typing) do
    local name, file, before, row, keys, after = unpack(case)
    local buf = open(file, before)
    local bo = vim.bo[buf]
    check_equal(name .. ": Neovim's own C indenting is off",
      { bo.cindent, bo.smartindent, bo.indentexpr }, { false, false, '' })
    vim.api.nvim_win_set_cursor(0, { row, 0 })
    feed(keys)
    check_equal(name, lines_of(buf), after)
  end
end

local Messy = {
  'int main(int argc, char **argv)',
  '{',
  '  int i;',
  '        for (i = 1; i < argc; i++)',
  'puts(argv[i]);',
  '      return 0;',
  '}',
}

-- Formatting: {name, keys or command, lines after}.
local formatting = {
  {
    'writing the file formats it', ':write<CR>',
    {
      'int main(int argc, char **argv)',
      '{',
      '    int i;',
      '    for (i = 1; i < argc; i++)',
      '\tputs(argv[i]);',
      '    return 0;',
      '}',
    },
  },
  {
    'gq over two lines formats only those', '4Ggqj',
    {
      'int main(int argc, char **argv)',
      '{',
      '  int i;',
      '    for (i = 1; i < argc; i++)',
      '\tputs(argv[i]);',
      '      return 0;',
      '}',
    },
  },
  {
    '= over a motion re-indents those lines only', '4G=j',
    {
      'int main(int argc, char **argv)',
      '{',
      '  int i;',
      '    for (i = 1; i < argc; i++)',
      '\tputs(argv[i]);',
      '      return 0;',
      '}',
    },
  },
  {
    '== and a Visual = re-indent their lines only (from the text above)', '3G==6GV=',
    {
      'int main(int argc, char **argv)',
      '{',
      '    int i;',
      '        for (i = 1; i < argc; i++)',
      'puts(argv[i]);',
      'return 0;',
      '}',
    },
  },
  {
    ':OrnixFormat over a range formats only it', ':3,3OrnixFormat<CR>',
    {
      'int main(int argc, char **argv)',
      '{',
      '    int i;',
      '        for (i = 1; i < argc; i++)',
      'puts(argv[i]);',
      '      return 0;',
      '}',
    },
  },
}

local function formatting_cases()
  for i, case in ipairs(formatting) do
    local name, keys, after = unpack(case)
    local file = ('messy%d.c'):format(i)
    local buf = open(file, Messy)
    feed(keys)
    check_equal(name, lines_of(buf), after)
    if keys == ':write<CR>' then
      check_equal(name .. ': on disk', vim.fn.readfile(work .. '/' .. file), after)
    end
  end
end

local function main()
  typing_cases()
  formatting_cases()
end

local ok, problem = xpcall(main, debug.traceback)
check('the driver ran to its end', ok, tostring(problem))
finish()
