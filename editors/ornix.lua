-- ornix for Neovim (0.7 and later): C buffers get `ornix lsp` as their
-- language server, which re-indents a line as Return, "{" and "}" are
-- typed, formats the whole file when it is written, and re-indents lines
-- with `=`, `==`, `gq` or `:OrnixFormat`. Neovim's own C indenting is
-- turned off in those buffers, so only ornix decides a line's indentation.
--
-- Use: `:luafile /path/to/ornix.lua` (or `dofile(...)` from init.lua).
-- Works without any plugin or configuration (`nvim -u NONE`): it attaches
-- to every buffer read or created with a name ending in .c or .h.
--
-- Settings, read when a buffer attaches:
--   vim.g.ornix_program  the ornix program (default "ornix", on the path)
--
-- Neovim 0.7's client never sends on-type formatting requests, so the
-- three keys are mapped: each inserts its character, then asks the server
-- and applies the answer before the next key is read. The request waits
-- at most RequestTimeout milliseconds; without an answer by then the key
-- stays typed as it is.

local M = {}
package.loaded['ornix'] = M

local api = vim.api

local RequestTimeout = 500 -- per typed key, milliseconds
local FormatTimeout = 5000 -- a whole file, milliseconds

local function has(version) return vim.fn.has('nvim-' .. version) == 1 end

-- Newer versions call the client's methods with ":" and warn about ".".
local function request_sync(c, method, params, timeout, buf)
  if has('0.11') then return c:request_sync(method, params, timeout, buf) end
  return c.request_sync(method, params, timeout, buf)
end

local function is_stopped(c)
  if has('0.11') then return c:is_stopped() end
  return c.is_stopped()
end

local client_id

local function client()
  if client_id == nil then return nil end
  local c = vim.lsp.get_client_by_id(client_id)
  if c == nil or is_stopped(c) then
    client_id = nil
    return nil
  end
  return c
end

local function encoding(c) return c.offset_encoding or 'utf-16' end

local function config()
  return {
    name = 'ornix',
    cmd = { vim.g.ornix_program or 'ornix', 'lsp' },
    root_dir = vim.fn.getcwd(),
  }
end

-- Starts the server on first use and attaches buf to it; one server
-- serves every C buffer.
local function attach_client(buf)
  local c = client()
  if c ~= nil then
    vim.lsp.buf_attach_client(buf, c.id)
    return
  end
  if has('0.8') then
    client_id = vim.lsp.start(config(), { bufnr = buf })
  else
    client_id = vim.lsp.start_client(config())
    if client_id ~= nil then vim.lsp.buf_attach_client(buf, client_id) end
  end
  if client_id == nil then
    vim.notify('ornix: cannot start ' .. (vim.g.ornix_program or 'ornix') .. ' lsp', vim.log.levels.ERROR)
  end
end

-- Sends method for buf and waits for the answer; nil when there is no
-- server, no answer in time, or an error.
local function ask(buf, method, params, timeout)
  local c = client()
  if c == nil then return nil, nil end
  -- A key typed at once after the file opened waits for the server to start.
  if not c.initialized and not vim.wait(timeout, function() return c.initialized end, 5) then
    return nil, c
  end
  local answer = request_sync(c, method, params, timeout, buf)
  if answer == nil or answer.err ~= nil then return nil, c end
  return answer.result, c
end

-- Applies edits to buf and puts the cursor back at the same distance from
-- its line's end (never inside the new indentation when it stood there),
-- as ornix itself keeps the cursor.
local function apply(buf, edits, c)
  if edits == nil or #edits == 0 then return end
  local win = api.nvim_get_current_win()
  local here = api.nvim_get_current_buf() == buf
  local row, col, from_end, in_blanks
  if here then
    row, col = unpack(api.nvim_win_get_cursor(win))
    local line = api.nvim_buf_get_lines(buf, row - 1, row, false)[1] or ''
    from_end = #line - col
    in_blanks = col <= #(line:match('^[ \t]*'))
  end
  vim.lsp.util.apply_text_edits(edits, buf, encoding(c))
  if here then
    local line = api.nvim_buf_get_lines(buf, row - 1, row, false)[1] or ''
    local blanks = #(line:match('^[ \t]*'))
    local new_col = math.max(#line - from_end, 0)
    if in_blanks or new_col < blanks then new_col = math.max(new_col, blanks) end
    api.nvim_win_set_cursor(win, { row, math.min(new_col, #line) })
  end
end

-- After the key ch has been typed: re-indent as ornix does for it.
function M.typed(ch)
  local buf = api.nvim_get_current_buf()
  local c = client()
  if c == nil then return end
  local params = vim.lsp.util.make_position_params(0, encoding(c))
  params.ch = ch
  params.options = { tabSize = vim.bo[buf].tabstop, insertSpaces = vim.bo[buf].expandtab }
  local edits
  edits, c = ask(buf, 'textDocument/onTypeFormatting', params, RequestTimeout)
  if c ~= nil then apply(buf, edits, c) end
end

-- Formats lines first to last (1-based, inclusive) of buf, or the whole
-- buffer when first is nil.
function M.format(buf, first, last)
  buf = (buf == nil or buf == 0) and api.nvim_get_current_buf() or buf
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    options = { tabSize = vim.bo[buf].tabstop, insertSpaces = vim.bo[buf].expandtab },
  }
  local method = 'textDocument/formatting'
  if first ~= nil then
    method = 'textDocument/rangeFormatting'
    local last_text = api.nvim_buf_get_lines(buf, last - 1, last, false)[1] or ''
    params.range = {
      start = { line = first - 1, character = 0 },
      ['end'] = { line = last - 1, character = #last_text },
    }
    if last < api.nvim_buf_line_count(buf) then
      params.range['end'] = { line = last, character = 0 }
    end
  end
  local edits, c = ask(buf, method, params, FormatTimeout)
  if c ~= nil then apply(buf, edits, c) end
end

-- 'formatexpr': `gq` over lines formats them; text wrapped while typing
-- keeps Neovim's own formatting.
function M.formatexpr()
  if vim.fn.mode():find('^[iR]') then return 1 end
  M.format(0, vim.v.lnum, vim.v.lnum + vim.v.count - 1)
  return 0
end

-- 'operatorfunc' of `=`: the lines moved over, re-indented by ornix
-- (Neovim's own `=` would indent them as C by itself).
function M.equal()
  local first = api.nvim_buf_get_mark(0, '[')[1]
  local last = api.nvim_buf_get_mark(0, ']')[1]
  M.format(0, first, last)
  api.nvim_win_set_cursor(0, { first, 0 })
  vim.cmd('normal! ^')
end

function M.equal_operator()
  vim.o.operatorfunc = "v:lua.require'ornix'.equal"
  return 'g@'
end

-- Neovim's own indenting stays off, whatever an indent plugin set.
local function indenting_off(buf)
  local bo = vim.bo[buf]
  bo.cindent = false
  bo.smartindent = false
  bo.indentexpr = ''
end

function M.attach(buf)
  buf = (buf == nil or buf == 0) and api.nvim_get_current_buf() or buf
  if vim.b[buf].ornix_attached then return end
  vim.b[buf].ornix_attached = true
  attach_client(buf)
  indenting_off(buf)
  vim.bo[buf].formatexpr = "v:lua.require'ornix'.formatexpr()"
  local keys = { ['<CR>'] = [[\n]], ['{'] = '{', ['}'] = '}' }
  for key, ch in pairs(keys) do
    vim.keymap.set('i', key, ("%s<Cmd>lua require'ornix'.typed('%s')<CR>"):format(key, ch),
      { buffer = buf, noremap = true, silent = true })
  end
  local options = { buffer = buf, expr = true, silent = true }
  vim.keymap.set({ 'n', 'x' }, '=', M.equal_operator, options)
  vim.keymap.set('n', '==', function() return M.equal_operator() .. '_' end, options)
  local group = api.nvim_create_augroup('ornix_buffer_' .. buf, { clear = true })
  api.nvim_create_autocmd('BufWritePre', {
    group = group, buffer = buf, callback = function() M.format(buf) end,
  })
  api.nvim_create_autocmd('FileType', {
    group = group, buffer = buf, callback = function() indenting_off(buf) end,
  })
  api.nvim_buf_create_user_command(buf, 'OrnixFormat', function(command)
    M.format(buf, command.line1, command.line2)
  end, { range = '%' })
end

local group = api.nvim_create_augroup('ornix', { clear = true })
api.nvim_create_autocmd({ 'BufReadPost', 'BufNewFile' }, {
  group = group,
  pattern = { '*.c', '*.h' },
  callback = function(event) M.attach(event.buf) end,
})
-- C buffers already open when this file is sourced.
for _, buf in ipairs(api.nvim_list_bufs()) do
  if api.nvim_buf_is_loaded(buf) and api.nvim_buf_get_name(buf):match('%.[ch]$') then
    M.attach(buf)
  end
end

return M
