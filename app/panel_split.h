#pragma once

// How the status bar's width is shared between the hint panel and the message panel, in
// pixels, frames included. The texts shown at the moment decide it, not the longest text
// there could ever be.
struct PanelNeeds {
  int room = 0;            // both panels together
  int designed = 0;        // the hint panel's width as the window was laid out
  int hint = 0;            // what the hint panel's text needs to be seen whole
  int message = 0;         // what the message panel's text needs
  int messageCap = 0;      // the most the message panel takes from the hint panel
  bool hintLeads = false;  // the hint panel's text stays whole first (a hint, a progress line)
};

// The hint panel's width; the message panel has the rest. The designed border stays where
// both texts fit beside it; else it moves so that both fit; else the leading text is whole.
int HintWidthFor(const PanelNeeds& needs);
