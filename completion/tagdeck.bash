# bash completion for tagdeck                                  -*- shell-script -*-
#
# Install as /usr/share/bash-completion/completions/tagdeck (or source it from ~/.bashrc).
# Works with and without the bash-completion package; with it, file names are completed
# by its _filedir, which understands quoting and tildes.

# Published order, as `tagdeck typelib` prints them; static, so completing a name never
# has to run the command.
_tagdeck_property_names=(
  TAGv1Exists TAGv1Genre TAGv1Title TAGv1Artist TAGv1Album TAGv1Created TAGv1Comment
  TAGv1GenreIndex TAGv2Exists TAGv2Track TAGv2Genre TAGv2Title TAGv2Artist TAGv2Album
  TAGv2Created TAGv2Comment TAGv2Composer TAGv2OriginalArtist TAGv2Copyright TAGv2Url
  TAGv2EncodedBy WAVLenghtInSeconds WAVLenght WAVBitrate WAVFrequency WAVFileSizeInBytes
  WAVFileSize WAVChannels WAVBits Mp3FileSizeInBytes Mp3FileSize Mp3FileLenghtInSeconds
  Mp3FileLenght Mp3Bitrate Mp3Frequency Mp3Channels Mp3Copyright Mp3CRC Mp3Emphasis
  Mp3Layer Mp3MPEG Mp3Original
)

# The RE3v1 genre table (codes 0-147, as `tagdeck genres` prints it); fixed by the record format.
_tagdeck_genre_names=(
  "Blues" "Classic Rock" "Country" "Dance" "Disco" "Funk" "Grunge" "Hip-Hop" "Jazz" "Metal"
  "New Age" "Oldies" "Other" "Pop" "R&B" "Rap" "Reggae" "Rock" "Techno" "Industrial"
  "Alternative" "Ska" "Death Metal" "Pranks" "Soundtrack" "Euro-Techno" "Ambient" "Trip Hop"
  "Vocal" "Jazz+Funk" "Fusion" "Trance" "Classical" "Instrumental" "Acid" "House" "Game"
  "Sound Clip" "Gospel" "Noise" "Alt. Rock" "Bass" "Soul" "Punk" "Spacex" "Meditative"
  "Instrumental Pop" "Instrumental Rock" "Ethnic" "Gothic" "Darkwave" "Techno-Industrial"
  "Electronic" "Pop-Folk" "Eurodance" "Dream" "Southern Rock" "Comedy" "Cult" "Gangsta Rap"
  "Top 40" "Christian Rap" "Pop/Punk" "Jungle" "Native American" "Cabaret" "New Wave"
  "Phychedelic" "Rave" "Showtunes" "Trailer" "Lo-Fi" "Tribal" "Acid Punk" "Acid Jazz" "Polka"
  "Retro" "Musical" "Rock & Roll" "Hard Rock" "Folk" "Folk/Rock" "National Folk" "Swing"
  "Fast-Fusion" "Bebob" "Latin" "Revival" "Celtic" "Blue Grass" "Avantegarde" "Gothic Rock"
  "Progressive Rock" "Psychedelic Rock" "Symphonic Rock" "Slow Rock" "Big Band" "Chorus"
  "Easy Listening" "Acoustic" "Humour" "Speech" "Chanson" "Opera" "Chamber Music" "Sonata"
  "Symphony" "Booty Bass" "Primus" "Porn Groove" "Satire" "Slow Jam" "Club" "Tango" "Samba"
  "Folklore" "Ballad" "power Ballad" "Rhythmic Soul" "Freestyle" "Duet" "Punk Rock"
  "Drum Solo" "A Capella" "Euro-House" "Dance Hall" "Goa" "Drum & Bass" "Club-House"
  "Hardcore" "Terror" "indie" "Brit Pop" "Negerpunk" "Polsk Punk" "Beat"
  "Christian Gangsta Rap" "Heavy Metal" "Black Metal" "Crossover" "Comteporary Christian"
  "Christian Rock" "Merengue" "Salsa" "Trash Metal" "Anime" "JPop" "Synth Pop"
)

_tagdeck_subcommands="read frames picture save apply strip wav scan serve host typelib genres badge"

# compopt fails outside a running completion (for example when a test calls _tagdeck).
_tagdeck_compopt() {
  compopt "$@" 2>/dev/null || true
}

# The long spelling of an option into $long, so that -n and --dry-run count as one.
_tagdeck_long() {
  case $1 in
    -n) long=--dry-run ;;
    -p) long=--keep-time ;;
    -o) long=--output ;;
    -h) long=--help ;;
    *) long=$1 ;;
  esac
}

# Adds each word that begins with $1 to COMPREPLY.
_tagdeck_words() {
  local prefix=$1 word
  shift
  for word in "$@"; do
    [[ $word == "$prefix"* ]] && COMPREPLY+=("$word")
  done
}

# Files whose name ends in one of the extensions (any letter case), and folders; any file
# when none matches, since the command reads whatever it is given.
_tagdeck_files() {
  local pattern=
  if (($#)); then
    pattern=$(IFS='|'; echo "$*")
  fi
  if declare -F _filedir >/dev/null; then
    local before=${#COMPREPLY[@]}
    if [[ $pattern ]]; then
      _filedir "@($pattern)"
    fi
    ((${#COMPREPLY[@]} > before)) || _filedir
    return
  fi

  local word=${cur#[\"\']} file lower extension
  word=${word//\\/}
  local -a found=() matched=()
  mapfile -t found < <(compgen -f -- "$word")
  for file in "${found[@]}"; do
    if [[ -d $file || -z $pattern ]]; then
      matched+=("$file")
      continue
    fi
    lower=${file,,}
    for extension; do
      if [[ $lower == *."$extension" ]]; then
        matched+=("$file")
        break
      fi
    done
  done
  ((${#matched[@]})) || matched=("${found[@]}")
  _tagdeck_compopt -o filenames
  COMPREPLY+=("${matched[@]}")
}

# Folders only: `serve` shows one folder tree.
_tagdeck_folders() {
  if declare -F _filedir >/dev/null; then
    _filedir -d
    return
  fi
  local word=${cur#[\"\']}
  word=${word//\\/}
  local -a found=()
  mapfile -t found < <(compgen -d -- "$word")
  _tagdeck_compopt -o filenames
  COMPREPLY+=("${found[@]}")
}

# Genre names that begin with $1 in any letter case, escaped for the command line unless
# the word was opened with a quote (then readline closes the quote itself).
_tagdeck_genres() {
  local typed=$1 quoted='' name
  if [[ $typed == [\"\']* ]]; then
    quoted=1
    typed=${typed:1}
  fi
  typed=${typed//\\/}
  typed=${typed,,}
  for name in "${_tagdeck_genre_names[@]}"; do
    [[ ${name,,} == "$typed"* ]] || continue
    if [[ $quoted ]]; then
      COMPREPLY+=("$name")
    else
      COMPREPLY+=("$(printf '%q' "$name")")
    fi
  done
}

# With "=" in COMP_WORDBREAKS, bash replaces only the text after the last "=", so the
# candidates must leave out what comes before it.
_tagdeck_after_equals() {
  local head=$1
  shift
  local value
  for value in "$@"; do
    if [[ $COMP_WORDBREAKS == *=* ]]; then
      COMPREPLY+=("$value")
    else
      COMPREPLY+=("$head=$value")
    fi
  done
}

# `--fields A,B,C`: after the last comma, the names not yet in the list. A comma does not
# break words, so each candidate carries the list before it; no space after, so it can go on.
_tagdeck_fields() {
  local list=$1 head='' typed=$1 name
  if [[ $list == *,* ]]; then
    head=${list%,*},
    typed=${list##*,}
  fi
  for name in "${_tagdeck_property_names[@]}"; do
    [[ $name == "$typed"* && ",$head" != *",$name,"* ]] && COMPREPLY+=("$head$name")
  done
  _tagdeck_compopt -o nospace
}

# An option's value given as --option=VALUE: the candidates for VALUE come from $2, run on
# it; they keep the option in front unless bash splits the word at "=" itself.
# The picture types `tagdeck picture --type` takes by name.
_tagdeck_picture_types() {
  local type
  for type in front back artist lead band composer lyricist conductor media leaflet illustration other; do
    [[ $type == "$1"* ]] && COMPREPLY+=("$type")
  done
}

_tagdeck_option_value() {
  local word=$1 complete=$2
  local option=${word%%=*} before=${#COMPREPLY[@]} i
  "$complete" "${word#*=}"
  if [[ $COMP_WORDBREAKS != *=* ]]; then
    for ((i = before; i < ${#COMPREPLY[@]}; i++)); do
      COMPREPLY[i]="$option=${COMPREPLY[i]}"
    done
  fi
}

_tagdeck_copy_directions() {
  _tagdeck_words "$1" v1-to-v2 v2-to-v1
}

# Whether an argument of `save` is an assignment: WORD=VALUE, WORD letters and digits.
_tagdeck_is_assignment() {
  [[ $1 =~ ^[A-Za-z0-9]+= ]]
}

# `save ... NAME=VALUE`: the names not yet assigned, then the values of Boolean properties.
_tagdeck_assignment() {
  local word=$1
  shift
  if [[ $word != *=* ]]; then
    local name used assigned
    for name in "${_tagdeck_property_names[@]}"; do
      [[ $name == "$word"* ]] || continue
      used=''
      for assigned; do
        [[ $assigned == "$name="* ]] && used=1
      done
      [[ $used ]] || COMPREPLY+=("$name=")
    done
    _tagdeck_compopt -o nospace
    return
  fi
  local name=${word%%=*} value=${word#*=}
  case $name in
    TAGv1Exists | TAGv2Exists)
      local -a choices=()
      local choice
      for choice in true false; do
        [[ $choice == "$value"* ]] && choices+=("$choice")
      done
      _tagdeck_after_equals "$name" "${choices[@]}"
      ;;
  esac
}

_tagdeck() {
  COMPREPLY=()

  # Bash splits "NAME=VALUE" and "--genre=G" at "="; glue the pieces back together so each
  # argument is one word, as the command will see it.
  local -a words=()
  local cword=0 i word glue=''
  for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
    word=${COMP_WORDS[i]}
    if ((i > 1)) && [[ $word == =* ]]; then
      words[${#words[@]} - 1]+=$word
      [[ $word == *= ]] && glue=1 || glue=
    elif [[ $glue ]]; then
      words[${#words[@]} - 1]+=$word
      glue=
    else
      words+=("$word")
    fi
    ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
  done
  local cur=${words[cword]}
  local prev=
  ((cword > 0)) && prev=${words[cword - 1]}

  # The subcommand: the first word after the command that is not an option.
  local command='' start=0
  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} != -* ]]; then
      command=${words[i]}
      start=$i
      break
    fi
  done

  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      _tagdeck_words "$cur" -h --help --version
    else
      # shellcheck disable=SC2086 # a list of plain words
      _tagdeck_words "$cur" $_tagdeck_subcommands
    fi
    return 0
  fi

  local options='' valued='' edit_options="-n --dry-run -p --keep-time --replace-tag --jobs -h --help"
  case $command in
    read) options="--json --fields -h --help" valued="--fields" ;;
    wav | frames) options="--json -h --help" ;;
    save) options="$edit_options --copy --genre" valued="--jobs --copy --genre" ;;
    apply) options=$edit_options valued="--jobs" ;;
    scan) options="--json --csv --jobs --fields -h --help" valued="--jobs --fields" ;;
    serve) options="--port --no-open -h --help" valued="--port" ;;
    badge) options="-o --output -h --help" valued="-o --output" ;;
    picture) options="--type -o --output -h --help" valued="--type -o --output" ;;
    strip | host | typelib | genres) options="-h --help" ;;
    *) return 0 ;;
  esac

  # What came before the word being completed: options, their values, positionals.
  local -a positionals=() seen=()
  local ended='' skip=''
  for ((i = start + 1; i < cword; i++)); do
    word=${words[i]}
    if [[ $skip ]]; then
      skip=
    elif [[ $ended ]]; then
      positionals+=("$word")
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ $word == -* ]]; then
      seen+=("${word%%=*}")
      [[ $word != *=* && " $valued " == *" $word "* ]] && skip=1
    else
      positionals+=("$word")
    fi
  done

  if [[ ! $ended ]]; then
    case $prev in
      --genre)
        [[ $command == save ]] && { _tagdeck_genres "$cur"; return 0; }
        ;;
      --copy)
        [[ $command == save ]] && { _tagdeck_copy_directions "$cur"; return 0; }
        ;;
      --jobs)
        [[ $command == scan || $command == save || $command == apply ]] && return 0
        ;;
      --port)
        # A number: nothing to offer.
        [[ $command == serve ]] && return 0
        ;;
      --fields)
        [[ $command == read || $command == scan ]] && { _tagdeck_fields "$cur"; return 0; }
        ;;
      -o | --output)
        [[ $command == badge || $command == picture ]] && { _tagdeck_files; return 0; }
        ;;
      --type)
        [[ $command == picture ]] && { _tagdeck_picture_types "$cur"; return 0; }
        ;;
    esac
    case $command:$cur in
      save:--genre=*) _tagdeck_option_value "$cur" _tagdeck_genres; return 0 ;;
      save:--copy=*) _tagdeck_option_value "$cur" _tagdeck_copy_directions; return 0 ;;
      read:--fields=* | scan:--fields=*) _tagdeck_option_value "$cur" _tagdeck_fields; return 0 ;;
    esac
    if [[ $cur == -* ]]; then
      local option candidates=() s long wanted
      for option in $options; do
        # --json and --csv exclude each other; an option once is enough, in either spelling.
        _tagdeck_long "$option"
        wanted=$long
        for s in "${seen[@]}"; do
          _tagdeck_long "$s"
          [[ $long == "$wanted" ]] && continue 2
          [[ $option == --csv && $s == --json ]] && continue 2
          [[ $option == --json && $s == --csv && $command == scan ]] && continue 2
        done
        candidates+=("$option")
      done
      _tagdeck_words "$cur" "${candidates[@]}"
      return 0
    fi
  fi

  local count=${#positionals[@]}
  case $command in
    read | frames) _tagdeck_files mp3 ;;
    wav) _tagdeck_files wav ;;
    scan) _tagdeck_files mp3 wav ;;
    strip | badge | picture) ((count == 0)) && _tagdeck_files mp3 ;;
    apply) ((count == 0)) && _tagdeck_files csv jsonl json ;;
    serve) ((count == 0)) && _tagdeck_folders ;;
    save)
      # Files and assignments go in any order. After "--" all are files; a file whose name
      # begins like a property is reached with "./", as the command wants it written anyway.
      local files=0 before=${#COMPREPLY[@]}
      for word in "${positionals[@]}"; do
        _tagdeck_is_assignment "$word" || files=$((files + 1))
      done
      if [[ $ended ]]; then
        _tagdeck_files mp3
      elif [[ $cur ]] || ((files)); then
        _tagdeck_assignment "$cur" "${positionals[@]}"
        if ((${#COMPREPLY[@]} == before)) && ! _tagdeck_is_assignment "$cur"; then
          _tagdeck_compopt +o nospace
          _tagdeck_files mp3
        fi
      else
        _tagdeck_files mp3
      fi
      ;;
    # host reads its commands from standard input; typelib and genres take no arguments.
  esac
  return 0
}

complete -F _tagdeck tagdeck
