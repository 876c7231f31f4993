#pragma once
#include <string>
#include <string_view>

// A split killed while it wrote its checksum list or its recovery files left them under
// temporary names ("<file>.tmp.<pid>") beside the pieces, where they stay for good and may be
// gigabytes. Deletes those of this series (pieces base + ending) whose process no longer
// runs; the files of any other series, and of a run still under way, stay.
void RemoveDeadSeriesTemporaries(const std::string& base, std::string_view ending);
