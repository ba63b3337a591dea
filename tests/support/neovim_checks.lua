-- The checks the headless Neovim drivers share: counting, reporting a
-- failure with what was got and expected, the closing "N passed, N failed"
-- line with the exit status, and a watchdog so that a driver that never
-- ends does not leave the editor waiting (ORNIX_WATCHDOG milliseconds,
-- four minutes by default). Load it with dofile; it returns the functions.

local passed, failed = 0, 0
local function say(text) io.stdout:write(text .. '\n') end
local function check(name, ok, detail)
  if ok then
    passed = passed + 1
  else
    failed = failed + 1
    say('FAIL: ' .. name)
    if detail then say('  ' .. detail) end
  end
end
local function check_equal(name, got, want)
  local g, w = vim.inspect(got), vim.inspect(want)
  check(name, g == w, 'got:      ' .. g .. '\n  expected: ' .. w)
end

local function finish()
  say(('%d passed, %d failed'):format(passed, failed))
  io.stdout:flush()
  vim.cmd('cquit ' .. (failed == 0 and 0 or 1))
end

local watchdog = vim.loop.new_timer()
watchdog:start(tonumber(os.getenv('ORNIX_WATCHDOG') or '240000'), 0, vim.schedule_wrap(function()
  check('the driver finished in time', false)
  finish()
end))

return { say = say, check = check, check_equal = check_equal, finish = finish }
