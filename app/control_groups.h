#pragma once
#include <array>

// The main window's control groups, which the commands switch on and off together.
enum class ControlGroup {
  Split = 0,            // DoSplit, DoSplitBtn, SmallerSizesLB
  PlaceForPieces = 1,   // FindPlaceToSmallFiles, FindPlaceToSmallFilesBtn
  Join = 2,             // DoJoin, DoJoinBtn, VerifySmallFiles, RepairSmallFiles; sizing: the
                        // other way
  PlaceForBigFile = 3,  // FindPlaceToBigFile, FindPlaceToBigFileBtn
  BaseSizeChoice = 4,   // CBBaseSize
  PieceEdit = 5,        // ApplyNewSize, txtNewSize, ChangeItem
  PieceList = 6,        // SmallerSizesLB
};

// What "ready to split" switches on: the split command and the place for the pieces.
inline constexpr std::array kSplitGroups = {ControlGroup::Split, ControlGroup::PlaceForPieces};
// The same with the piece editing, which a new selection or a finished split leaves off.
inline constexpr std::array kSplitAndPieceEditGroups = {
    ControlGroup::Split, ControlGroup::PlaceForPieces, ControlGroup::PieceEdit};
// What "ready to restore" switches on.
inline constexpr std::array kJoinGroups = {ControlGroup::Join, ControlGroup::PlaceForBigFile};
// Everything a selection may have switched on; nothing selected leaves them off.
inline constexpr std::array kSelectionGroups = {ControlGroup::Split, ControlGroup::PlaceForPieces,
                                                ControlGroup::Join, ControlGroup::PlaceForBigFile};
