/*
 * Sorts the bytes a run shared with its input into none, whole or part, and turns that into the
 * message panel's sentence, worded for splitting or restoring.
 */
#include "engine/block_sharing.h"

#include "common/numbers.h"
#include "texts/filled_text.h"
#include "texts/help.h"

SharingExtent ExtentOf(const BlockSharing& sharing) {
  if (sharing.shared <= 0) return SharingExtent::kNone;
  // Less than one block left unshared still counts as whole: with 10000 written, 8192 shared and
  // an alignment of 4096, 1808 < 4096 gives kWhole.
  return sharing.written - sharing.shared < sharing.alignment ? SharingExtent::kWhole
                                                              : SharingExtent::kPart;
}

std::string SharingNote(const BlockSharing& sharing, bool splitting) {
  switch (ExtentOf(sharing)) {
    case SharingExtent::kNone:
      return {};
    case SharingExtent::kWhole:
      return Text(splitting ? kTextPiecesShareData : kTextRestoredSharesData);
    case SharingExtent::kPart:
      break;
  }
  return FilledText(splitting ? kTextPiecesSharePart : kTextRestoredSharesPart,
                    NumberText(sharing.shared), NumberText(sharing.written));
}
