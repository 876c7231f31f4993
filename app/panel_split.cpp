#include "app/panel_split.h"

#include <algorithm>

int HintWidthFor(const PanelNeeds& needs) {
  const int room = std::max(needs.room, 0);
  const int designed = std::clamp(needs.designed, 0, room);
  if (needs.hint <= designed && needs.message <= room - designed) return designed;
  if (needs.hint + needs.message <= room) {
    return needs.hint > designed ? needs.hint : room - needs.message;
  }
  if (needs.hintLeads) return std::min(needs.hint, room);
  // An outcome is read once; a hint comes back whenever the pointer does, and its control
  // has a tooltip. But a message longer than any the panel is made for takes no more than
  // the hint leaves: it is shortened, whole in its tooltip.
  const int message = std::min(needs.message, std::max(needs.messageCap, room - needs.hint));
  return room - std::min(message, room);
}
