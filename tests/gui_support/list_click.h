#pragma once

class QListWidget;

// Clicks a row of a shown list with the mouse (press and release at the row's middle), as a
// user would; the list is scrolled to the row first.
void ClickListRow(QListWidget* list, int row);
