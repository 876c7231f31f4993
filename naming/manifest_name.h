#pragma once
// The name of a series' checksum manifest: base + ending + ".sha256", beside the pieces, so
// that it sorts with them and is never taken for a piece (pieces end with a number).
#include <string>
#include <string_view>

inline constexpr const char* kManifestSuffix = ".sha256";

// base + ending + ".sha256".
std::string ManifestPath(std::string_view base, std::string_view ending);

// True when the path's file name is a manifest name for this ending: something before
// ending + ".sha256" (case counts).
bool IsManifestName(std::string_view path, std::string_view ending);

// The first piece of the series a manifest belongs to: base + ending + "1"; empty when the
// path is no manifest name.
std::string FirstPieceOfManifest(std::string_view manifestPath, std::string_view ending);
