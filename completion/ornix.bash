# bash completion for ornix: subcommands, their options, and C files or
# directories where a file is wanted.

_ornix() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W 'indent run settings commands configure lsp --version --help' -- "$cur"))
    return
  fi

  local options=
  local style='--style --set'
  case $prev in
    --style)
      COMPREPLY=($(compgen -W 'linux kr allman llvm whitesmiths' -- "$cur") $(compgen -f -X '!*.ini' -- "$cur"))
      return
      ;;
    --set)
      COMPREPLY=($(compgen -S = -W 'LineCommentAlign TabAlwaysIndent IndentLevel BraceImaginaryOffset
        BraceOffset ArgdeclIndent LabelOffset CaseOffset ContinuedStatementOffset TabSize UseTabs' \
        -- "$cur"))
      compopt -o nospace 2> /dev/null
      return
      ;;
    --assume-filename)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
  esac
  case ${COMP_WORDS[1]} in
    indent)
      case $prev in
        -j | --jobs | --lines | --column-of | --exclude) return ;;
      esac
      options="-i --in-place --check --diagnostics --diff -r --recursive --exclude
               -j --jobs --lines --column-of -v --verbose $style --assume-filename -h --help"
      ;;
    run)
      case $prev in
        --at | --offset | --flags) return ;;
      esac
      options="--json --at --offset --flags $style --assume-filename -h --help"
      ;;
    lsp) options="--stdio $style -h --help" ;;
    settings) options="$style -h --help" ;;
    commands | configure) options='-h --help' ;;
    *) return ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  # C sources and directories to walk into.
  local IFS=$'\n'
  COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X '!*.[ch]' -- "$cur"))
  compopt -o filenames 2> /dev/null
}

complete -F _ornix ornix
