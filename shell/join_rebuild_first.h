#pragma once
// Before a join in the terminal: the recovery files beside the series rebuild its bad pieces
// first, unasked, as the unattended window's join does; nothing changes until a rebuilt piece
// checks out.
#include <string>

struct JoinRebuildResult;
struct NamedSeries;
class StandInFiles;

// Says what came of it on standard error and returns the exit code: kExitDone when the join
// may go on (rebuild.MayConsume() tells whether it may consume its pieces). Pieces rebuilt
// beside target, the pieces' folder being read-only, go into standIns.
int RebuildBeforeShellJoin(const NamedSeries& series, const std::string& ending,
                           const std::string& target, bool pausesForMedia, StandInFiles& standIns,
                           JoinRebuildResult& rebuild);
