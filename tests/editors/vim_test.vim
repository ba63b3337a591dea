" editors/ornix.vim in a real Vim without a language server: the file is
" sourced as a user would, C files are opened with :edit, and keys are
" typed through Vim's own key handling (feedkeys with the 'x' flag), so
" 'indentexpr', 'indentkeys' and the mappings are all the real ones. Each
" case compares the buffer with the text expected.
"
" Run as: ORNIX_PROGRAM=... ORNIX_SOURCE=... ORNIX_WORK=... ORNIX_REPORT=...
"           vim -es -N -u NONE -i NONE -n -S vim_test.vim
" Writes its checks and a closing "N passed, N failed" line to
" $ORNIX_REPORT; the exit status is 0 only when nothing failed.

let s:passed = 0
let s:failed = 0
let s:report = []

function! s:Check(name, ok, ...) abort
  if a:ok
    let s:passed += 1
  else
    let s:failed += 1
    call add(s:report, 'FAIL: ' . a:name)
    if a:0 > 0
      call extend(s:report, map(split(a:1, "\n"), '"  " . v:val'))
    endif
  endif
endfunction

function! s:CheckEqual(name, got, want) abort
  call s:Check(a:name, a:got ==# a:want,
        \ 'got:      ' . string(a:got) . "\nexpected: " . string(a:want))
endfunction

let s:work = $ORNIX_WORK
call mkdir(s:work, 'p')
execute 'cd' fnameescape(s:work)
set noswapfile nobackup nowritebackup
set tabstop=8 shiftwidth=8 noexpandtab
" A user's usual set-up: C indenting from the runtime's indent plugin,
" which the file must turn off for its buffers.
filetype plugin indent on
" A folder whose project file asks for another style.
call mkdir(s:work . '/styled', 'p')
call writefile(['[ORNIX_INDENTER]', 'IndentLevel=2', 'BraceOffset=0', 'UseTabs=0'],
      \ s:work . '/styled/.ornix.ini')
let g:ornix_program = $ORNIX_PROGRAM
execute 'source' fnameescape($ORNIX_SOURCE . '/editors/ornix.vim')

function! s:Open(name, lines) abort
  if type(a:lines) == v:t_list
    call writefile(a:lines, s:work . '/' . a:name)
  endif
  execute 'edit!' fnameescape(s:work . '/' . a:name)
  call s:CheckEqual(a:name . ": Vim's own C indenting is off, ornix's on",
        \ [&l:cindent, &l:smartindent, &l:indentexpr], [0, 0, 'OrnixIndent()'])
endfunction

function! s:Type(keys) abort
  call feedkeys(a:keys, 'xt')
endfunction

" Typing: [name, file, lines before (0: a new file), cursor line, keys, lines after].
let s:typing = [
      \ ['a loop typed into a function', 'words.c',
      \  ['static int words(const char *s)',
      \   '{',
      \   '    int n = 0, in = 0;',
      \   '}'],
      \  3,
      \  "A\rwhile (*s)\r{\rif (*s == ' ')\rin = 0;\relse\rn += !in, in = 1;\rs++;\r}\rreturn n;\<Esc>",
      \  ['static int words(const char *s)',
      \   '{',
      \   '    int n = 0, in = 0;',
      \   '    while (*s)',
      \   "\t{",
      \   "\tif (*s == ' ')",
      \   "\t    in = 0;",
      \   "\telse",
      \   "\t    n += !in, in = 1;",
      \   "\ts++;",
      \   "\t}",
      \   '    return n;',
      \   '}']],
      \ ['a new header typed from nothing', 'point.h', 0, 1,
      \  "istruct point\r{\rint x;\rint y;\r};\r\rint dot(struct point a,\rstruct point b);\<Esc>",
      \  ['struct point',
      \   '{',
      \   '    int x;',
      \   '    int y;',
      \   '};',
      \   '',
      \   'int dot(struct point a,',
      \   "\tstruct point b);"]],
      \ ["typing follows the file's project file", 'styled/kr.c', 0, 1,
      \  "iint f(int x)\r{\rif (x)\r{\rx--;\r}\r}\<Esc>",
      \  ['int f(int x)', '{', '  if (x)', '  {', '    x--;', '  }', '}']],
      \ ['a brace typed after text re-indents its line', 'close.c',
      \  ['int f(int x)',
      \   '{',
      \   '    if (x)',
      \   "\t{",
      \   '        x++;',
      \   '            x--; ',
      \   '}'],
      \  6,
      \  "A}\<Esc>",
      \  ['int f(int x)',
      \   '{',
      \   '    if (x)',
      \   "\t{",
      \   '        x++;',
      \   "\tx--; }",
      \   '}']],
      \ ['return re-indents a control line before breaking it', 'control.c',
      \  ['int f(int x)',
      \   '{',
      \   '    x++;',
      \   'if (x)',
      \   '}'],
      \  4,
      \  "A\rx--;\<Esc>",
      \  ['int f(int x)',
      \   '{',
      \   '    x++;',
      \   '    if (x)',
      \   "\tx--;",
      \   '}']],
      \ ['return leaves an ordinary line as it is', 'plain.c',
      \  ['int f(int x)',
      \   '{',
      \   '  x++;',
      \   '}'],
      \  3,
      \  "A\rx--;\<Esc>",
      \  ['int f(int x)',
      \   '{',
      \   '  x++;',
      \   '    x--;',
      \   '}']],
      \ ]

let s:messy = [
      \ 'int main(int argc, char **argv)',
      \ '{',
      \ '  int i;',
      \ '        for (i = 1; i < argc; i++)',
      \ 'puts(argv[i]);',
      \ '      return 0;',
      \ '}']

" Re-indenting with = : [name, keys, lines after].
let s:equal = [
      \ ['gg=G re-indents every line', 'gg=G',
      \  ['int main(int argc, char **argv)',
      \   '{',
      \   '    int i;',
      \   '    for (i = 1; i < argc; i++)',
      \   "\tputs(argv[i]);",
      \   '    return 0;',
      \   '}']],
      \ ['=j re-indents two lines only', '4G=j',
      \  ['int main(int argc, char **argv)',
      \   '{',
      \   '  int i;',
      \   '    for (i = 1; i < argc; i++)',
      \   "\tputs(argv[i]);",
      \   '      return 0;',
      \   '}']],
      \ ['a Visual selection and = re-indent it only', '5GVj=',
      \  ['int main(int argc, char **argv)',
      \   '{',
      \   '  int i;',
      \   '        for (i = 1; i < argc; i++)',
      \   "\t    puts(argv[i]);",
      \   '    return 0;',
      \   '}']],
      \ ['== re-indents one line', '3G==',
      \  ['int main(int argc, char **argv)',
      \   '{',
      \   '    int i;',
      \   '        for (i = 1; i < argc; i++)',
      \   'puts(argv[i]);',
      \   '      return 0;',
      \   '}']],
      \ ['2== re-indents two lines', '5G2==',
      \  ['int main(int argc, char **argv)',
      \   '{',
      \   '  int i;',
      \   '        for (i = 1; i < argc; i++)',
      \   "\t    puts(argv[i]);",
      \   '    return 0;',
      \   '}']],
      \ ]

function! s:Main() abort
  for [l:name, l:file, l:before, l:row, l:keys, l:after] in s:typing
    call s:Open(l:file, l:before)
    call cursor(l:row, 1)
    call s:Type(l:keys)
    call s:CheckEqual(l:name, getline(1, '$'), l:after)
  endfor
  let l:n = 0
  for [l:name, l:keys, l:after] in s:equal
    let l:n += 1
    call s:Open('messy' . l:n . '.c', s:messy)
    call s:Type(l:keys)
    call s:CheckEqual(l:name, getline(1, '$'), l:after)
    call s:CheckEqual(l:name . ': the cursor', [line('.'), col('.')],
          \ [line("'["), match(getline(line("'[")), '\S') + 1])
  endfor
endfunction

try
  call s:Main()
catch
  call s:Check('the driver ran to its end', 0, v:exception . ' at ' . v:throwpoint)
endtry
call add(s:report, printf('%d passed, %d failed', s:passed, s:failed))
call writefile(s:report, $ORNIX_REPORT)
execute (s:failed == 0 ? 'qall!' : 'cquit!')
