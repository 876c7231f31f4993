/*
 * Answers the --help and --version requests, which need no window. FindInfoRequest picks the
 * request from the parameters, and UsageText and VersionText build the text that is printed for
 * it. VersionText fills the text table itself, because no window has done so when it runs.
 */
#include "app/command_line_usage.h"

#include "common/globals.h"
#include "dialogs/about_info.h"
#include "naming/naming.h"
#include "texts/help.h"

// Only exact matches count. "--HELP" and "--help=x" are not requests, even though the window's
// keywords may be written in any case. With only the program's path, or an empty list, the result
// is kNone.
InfoRequest FindInfoRequest(const std::vector<std::string>& parameters) {
  // Starts at 1 so that the program's own path, at index 0, is never taken for a request.
  for (size_t i = 1; i < parameters.size(); ++i) {
    // The request is decided by whichever flag comes first. For {"slivver", "--version", "-h"},
    // "--version" is met first and the result is kVersion.
    if (parameters[i] == "--help" || parameters[i] == "-h") return InfoRequest::kHelp;
    if (parameters[i] == "--version") return InfoRequest::kVersion;
  }
  return InfoRequest::kNone;
}

std::string VersionText() {
  // The text table is filled for kDefaultEnding before Text reads from it, because nothing else
  // has filled it this early.
  Help().FillTexts(kDefaultEnding);
  // The result is the program's name from the text table, a space, ProgramVersion and a closing
  // line break.
  return Text(kTextSlivver) + " " + ProgramVersion + "\n";
}

// The text is built from a raw literal, so its quotes, slashes and the asterisks in patterns go
// out exactly as written, with no escaping. Its line breaks are the real output lines, so the
// column alignment of the options has to be kept by hand when editing it.
std::string UsageText() {
  // The literal ends with an empty line, which separates the bug-report lines from the examples.
  // Adding std::string("Report bugs to: ") to the literal turns the + into string joining rather
  // than pointer arithmetic. The contact constants and the home page constant are then appended,
  // each ending its own line.
  return R"(Usage: slivver [FILE]... [OPTION]...
  or:  slivver split|join|verify|repair [OPTION]... ARGUMENT...

Splits big files into smaller files (pieces) and restores them. Options select
files and can split them without anybody at the window.

Slivver opens its window with the files named on the command line selected: a
file to split, or the first piece of a series to restore (what a file manager
hands over when you open a first piece with it). The window's Help menu shows
the whole help page.

Shell commands:
  split [OPTION]... FILE [NAME]    splits FILE into pieces; sizes as GNU split
                                   takes them (-b 100M, -n 4), presets, and
                                   FILE - for standard input
  join [OPTION]... PIECE [OUTPUT]  restores the series of PIECE, verified
                                   against its checksum list; OUTPUT - writes
                                   to standard output
  verify [OPTION]... PIECE...      checks each series against its checksum list
  repair [OPTION]... PIECE|LIST    rebuilds missing or damaged pieces from the
                                   PAR2 recovery files beside them (split -r R
                                   writes them)
They run in the terminal without any window; slivver COMMAND --help shows a
command's options. A file that is really named split, join, verify or repair
is reached as ./split and so on.

Options:
  FILE                 a file to split, as /bigfile= with its full path; a file
                       whose name ends in the pieces' ending and 1 (by default
                       .Slivved_1) selects its series to restore, as
                       /smallfiles= would; a name that is no readable file is
                       ignored
  /bigfile=PATTERN     selects every matching file to split, in the folder's
                       order, and prepares the first; * and ? may stand in the
                       name part
  /smallfiles=PATTERN  selects every matching first piece and finds the first
                       one's series
  /basesize=N          uses row N (counted from 1) of the base size list for
                       this run; a row that does not exist leaves the choice as
                       it was
  /split               splits every selected file after all parameters are read
  /join                restores every selected series after all parameters are
                       read; a series with a checksum list beside its first
                       piece is verified against it
  /joinfolder=FOLDER   with /join: restores into FOLDER for this run only,
                       instead of the big files' folder the window would use
                       (not stored)
  /verify              checks every selected series against the checksum list
                       beside its pieces after all parameters are read,
                       restoring nothing; names each bad or missing piece
  /recovery=R          with /split: writes PAR2 recovery files that rebuild up
                       to R lost or damaged pieces (0 to 100; 0 writes none),
                       for this run only (not stored)
  /minimize            with /split, /join or /verify: works with the window
                       minimized
  /exit                with /split, /join or /verify: ends the program
                       afterwards
  /selfunitfile=PATH   with /split: writes the self-uniting batch file to PATH
                       afterwards
  --help               shows this text
  --version            shows the version

Keywords may be written in any case. Letters that follow /split, /join,
/verify, /minimize or /exit in the same parameter are ignored (/joinfolder= is
its own option). /split, /join and /verify run after all parameters are read,
in the order they first appear. Without any of them, the window opens with the
selection for you to go on. Without a display (neither DISPLAY nor
WAYLAND_DISPLAY set) nobody can answer: every message goes to standard error,
each question is answered No, and the program ends once the command line is
done.

Exit codes:
  0  done (also when /split had nothing to split)
  1  a named file is missing, a /basesize= value is not a whole number, /join
     or /verify has no series selected, a split or join failed (a piece
     missing, or not matching the series' checksum list), or /verify found a
     piece bad or missing or no usable checksum list
  2  a shell command was given a bad option or value
  130  a shell command was interrupted (Ctrl+C)

Environment:
  SLIVVER_SETTINGS     the settings file to use instead of
                       $XDG_CONFIG_HOME/slivver/settings.reg (by default
                       ~/.config/slivver/settings.reg)
  SLIVVER_VIEWER       the program that shows the About box's information file
                       (by default xdg-open)

Examples:
  slivver "/bigfile=/home/me/films/*.mkv" /basesize=9 /split /exit
  slivver /bigfile=film.mkv /split /selfunitfile=SelfUnit.bat /exit
  slivver /smallfiles=film.mkv.Slivved_1 /joinfolder=out /join /exit
  slivver /smallfiles=film.mkv.Slivved_.sha256 /verify /exit
  slivver split -b 4G --output-dir=/media/stick film.mkv
  tar c photos | slivver split --preset=fat32 - photos.tar
  slivver join /media/stick/film.mkv.Slivved_1 - | mpv -

)" + std::string("Report bugs to: ") +
         kMakerMail + "\nSlivver home page: <" + kProductWebFolder + ">\n";
}
