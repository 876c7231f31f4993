# Bash completion for slivver(1): the shell commands split, join, verify and repair, their
# options and the names --preset knows, the window's keywords, and files. Uses the helpers of
# the bash-completion package, which loads this file when "slivver" is first completed.

_slivver() {
  local cur prev words cword split
  _init_completion -s || return

  local command=${words[1]-}
  if ((cword == 1)) && [[ $cur != [-/]* ]]; then
    COMPREPLY=($(compgen -W 'split join verify repair' -- "$cur"))
    _filedir
    return
  fi

  case $command in
    split | join | verify | repair) ;;
    *)
      # The window: files to split or first pieces, and the designed keywords.
      if ((cword == 1)) && [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        return
      fi
      if [[ $cur == /* ]]; then
        COMPREPLY=($(compgen -W '/bigfile= /smallfiles= /basesize= /split /join /joinfolder=
          /verify /minimize /exit /selfunitfile=' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
      fi
      _filedir
      return
      ;;
  esac

  case $prev in
    -p | --preset)
      COMPREPLY=($(compgen -W 'fat32 github dvd dvd-dl bd bd-dl list' -- "$cur"))
      return
      ;;
    --pause)
      COMPREPLY=($(compgen -W 'always removable never' -- "$cur"))
      return
      ;;
    -o | --output-dir)
      _filedir -d
      return
      ;;
    --script)
      _filedir
      return
      ;;
    -b | --bytes | -n | --number | -s | --sizes | --cut-after | --ending | -r | --recovery)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    local options='--ending= --help --version'
    case $command in
      split)
        options+=' --quiet --progress --bytes= --number= --sizes= --preset= --output-dir=
          --force --free-space --cut-after= --delete --checksums --no-checksums --script=
          --pause= --recovery='
        ;;
      join) options+=' --quiet --progress --output-dir= --force --verify-first --pause= --delete' ;;
      verify) options+=' --quiet --progress' ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir
}
complete -F _slivver slivver
