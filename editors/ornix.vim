" ornix for Vim 9 (and Vim 8 with +job), no language server needed.
"
" Use: `:source /path/to/ornix.vim` (or put it in a plugin directory).
" Buffers read or created with a name ending in .c or .h then take their
" indentation from ornix: 'indentexpr' asks ornix for the column of the
" line with the whole buffer on its standard input, so typing Return,
" "{", "}", a label's ":" or "else", and `==`, re-indent as ornix does
" (Return re-indents a "#", case, else, label or control line before it
" breaks it);
" `=` over a motion or a Visual selection sends the whole buffer through
" ornix once, re-indenting only those lines (ornix needs the lines above
" them). Vim's own C indenting is turned off in those buffers.
"
" Settings:
"   g:ornix_program  the ornix program (default "ornix", on the path)
"
" ornix is run with a list of arguments, never through a shell.

if exists('g:loaded_ornix')
  finish
endif
let g:loaded_ornix = 1

if !exists('g:ornix_program')
  let g:ornix_program = 'ornix'
endif

" How long one run of ornix may take, in milliseconds.
let s:Timeout = 5000

" Runs argv with the buffer's lines on its standard input. Returns
" [exit status, standard output lines, standard error text]; the status
" is -1 when the program did not start or did not end in time.
function! s:Run(argv) abort
  let l:in = tempname()
  let l:out = tempname()
  let l:err = tempname()
  try
    call writefile(getline(1, '$'), l:in)
    let l:job = job_start(a:argv, {
          \ 'in_io': 'file', 'in_name': l:in,
          \ 'out_io': 'file', 'out_name': l:out,
          \ 'err_io': 'file', 'err_name': l:err,
          \ 'stoponexit': 'kill'})
    if job_status(l:job) ==# 'fail'
      return [-1, [], 'cannot run ' . a:argv[0]]
    endif
    let l:waited = 0
    while job_status(l:job) ==# 'run'
      if l:waited >= s:Timeout
        call job_stop(l:job, 'kill')
        return [-1, [], a:argv[0] . ' took longer than ' . s:Timeout . ' ms']
      endif
      sleep 1m
      let l:waited += 1
    endwhile
    let l:status = job_info(l:job).exitval
    let l:output = filereadable(l:out) ? readfile(l:out) : []
    let l:errors = filereadable(l:err) ? join(readfile(l:err), ' ') : ''
    return [l:status, l:output, l:errors]
  finally
    for l:file in [l:in, l:out, l:err]
      call delete(l:file)
    endfor
  endtry
endfunction

" The name ornix looks up settings by, and prints, for this buffer.
function! s:NameOptions() abort
  let l:name = expand('%:p')
  return empty(l:name) ? [] : ['--assume-filename=' . l:name]
endfunction

function! s:Complain(text) abort
  echohl ErrorMsg
  echomsg 'ornix: ' . a:text
  echohl None
endfunction

" 'indentexpr': the column ornix gives line v:lnum; the present one when
" ornix cannot say.
function! OrnixIndent() abort
  let l:argv = [g:ornix_program, 'indent', '--column-of', string(v:lnum)]
        \ + s:NameOptions() + ['--', '-']
  let [l:status, l:output, l:errors] = s:Run(l:argv)
  if l:status != 0 || len(l:output) != 1 || l:output[0] !~# '^\d\+$'
    call s:Complain(empty(l:errors) ? 'no column for line ' . v:lnum : l:errors)
    return -1
  endif
  return str2nr(l:output[0])
endfunction

" The `=` operator: lines '[ to '] re-indented in one run over the whole
" buffer. Only the leading blanks of those lines change.
function! OrnixEqual(type) abort
  let l:first = line("'[")
  let l:last = line("']")
  let l:argv = [g:ornix_program, 'indent', '--lines=' . l:first . ':' . l:last]
        \ + s:NameOptions() + ['--', '-']
  let [l:status, l:output, l:errors] = s:Run(l:argv)
  if l:status != 0 || len(l:output) != line('$')
    call s:Complain(empty(l:errors) ? 'cannot re-indent lines ' . l:first . ' to ' . l:last : l:errors)
    return
  endif
  for l:lnum in range(l:first, l:last)
    let l:new = l:output[l:lnum - 1]
    let l:old = getline(l:lnum)
    if l:new !=# l:old && substitute(l:new, '^[ \t]*', '', '') ==# substitute(l:old, '^[ \t]*', '', '')
      call setline(l:lnum, l:new)
    endif
  endfor
  " As Vim's own `=` leaves it: on the first line's first non-blank.
  call cursor(l:first, 1)
  normal! ^
endfunction

" Return re-indents the line it breaks first when that line is one whose
" indentation depends on what it holds: a "#" line, case or else, a label,
" or an if, while, switch or for with its parenthesised part.
let s:ElectricLine = '\v^[ \t]*(#|(case|else)|[A-Za-z0-9$_]+:([^:]|$)|(while|if|switch|for)[ \t]*\(.*\))'

function! s:Return() abort
  if !pumvisible() && getline('.') =~# s:ElectricLine
    return "\<C-F>\<CR>"
  endif
  return "\<CR>"
endfunction

function! s:EqualOperator() abort
  set operatorfunc=OrnixEqual
  return 'g@'
endfunction

" Turns Vim's C indenting off and ornix's on; again after an indent
" plugin has set up the buffer.
function! s:IndentByOrnix() abort
  setlocal nocindent nosmartindent
  setlocal indentexpr=OrnixIndent()
  setlocal indentkeys=!^F,o,O,{,},0),0],:,0#,e
endfunction

function! s:Setup() abort
  call s:IndentByOrnix()
  if exists('b:ornix_attached')
    return
  endif
  let b:ornix_attached = 1
  inoremap <buffer> <expr> <CR> <SID>Return()
  nnoremap <buffer> <expr> = <SID>EqualOperator()
  nnoremap <buffer> <expr> == <SID>EqualOperator() . '_'
  xnoremap <buffer> <expr> = <SID>EqualOperator()
  augroup ornix_buffer
    autocmd! * <buffer>
    autocmd FileType <buffer> call s:IndentByOrnix()
  augroup END
endfunction

augroup ornix
  autocmd!
  autocmd BufReadPost,BufNewFile *.c,*.h call s:Setup()
augroup END
