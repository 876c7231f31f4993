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
  // Beside a text that does not lead (the start line) the message is read whole. But a
  // message longer than any the panel is made for takes no more than the other text leaves:
  // it is shortened, whole in its tooltip.
  const int message = std::min(needs.message, std::max(needs.messageCap, room - needs.hint));
  return room - std::min(message, room);
}
