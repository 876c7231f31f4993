# Fish completion for slivver(1): the shell commands split, join, verify and repair, their
# options and the names --preset knows, the window's keywords, and files.

set -l commands split join verify repair
complete -c slivver -n "not __fish_seen_subcommand_from $commands" -a split -d 'Split a file into pieces'
complete -c slivver -n "not __fish_seen_subcommand_from $commands" -a join -d 'Restore a file from its pieces'
complete -c slivver -n "not __fish_seen_subcommand_from $commands" -a verify -d 'Check pieces against their checksum list'
complete -c slivver -n "not __fish_seen_subcommand_from $commands" -a repair -d 'Rebuild lost or damaged pieces from the recovery files'
complete -c slivver -n "not __fish_seen_subcommand_from $commands" -a '/bigfile= /smallfiles= /basesize= /split /join /joinfolder= /verify /minimize /exit /selfunitfile=' -d 'Window keyword'

complete -c slivver -n "__fish_seen_subcommand_from split join verify" -s q -l quiet -d 'Show no progress line'
complete -c slivver -n "__fish_seen_subcommand_from split join verify" -l progress -d 'Show the progress line even without a terminal'
complete -c slivver -n "__fish_seen_subcommand_from $commands" -l ending -x -d 'Ending of the pieces\' names'
complete -c slivver -l help -d 'Show the help and exit'
complete -c slivver -l version -d 'Show the version and exit'

set -l split '__fish_seen_subcommand_from split'
complete -c slivver -n $split -s b -l bytes -x -d 'Pieces of SIZE bytes'
complete -c slivver -n $split -s n -l number -x -d 'N pieces of equal size'
complete -c slivver -n $split -s s -l sizes -x -d 'Pieces of these sizes in turn'
complete -c slivver -n $split -s p -l preset -x -a 'fat32 github dvd dvd-dl bd bd-dl list' -d 'A base size or built-in name'
complete -c slivver -n $split -s o -l output-dir -x -a '(__fish_complete_directories)' -d 'Write the pieces into DIR'
complete -c slivver -n $split -s f -l force -d 'Replace pieces that exist'
complete -c slivver -n $split -l free-space -d 'Size each piece by the free space of its medium'
complete -c slivver -n $split -l cut-after -x -d 'End each piece after this byte'
complete -c slivver -n $split -l delete -d 'Delete the file after a complete split'
complete -c slivver -n $split -l checksums -d 'Write the checksum list'
complete -c slivver -n $split -l no-checksums -d 'Write no checksum list'
complete -c slivver -n $split -l script -r -F -d 'Write a rejoin script (.bat or .sh)'
complete -c slivver -n $split -l pause -x -a 'always removable never' -d 'Pause for media'
complete -c slivver -n $split -s r -l recovery -x -d 'Recovery files that rebuild up to R pieces'

set -l join '__fish_seen_subcommand_from join'
complete -c slivver -n $join -s o -l output-dir -x -a '(__fish_complete_directories)' -d 'Restore into DIR'
complete -c slivver -n $join -s f -l force -d 'Replace an output that exists'
complete -c slivver -n $join -l verify-first -d 'Check every piece before writing'
complete -c slivver -n $join -l pause -x -a 'always removable never' -d 'Pause for media'
complete -c slivver -n $join -l delete -d 'Delete the pieces after a verified join'
