#pragma once

// Which entry of a save dialog's filter was in force when the user confirmed it, 0 the first.
// A save dialog answers with the path alone; a command that offers several kinds of file asks
// this right after the dialog.
class SaveFilterChoice {
 public:
  virtual ~SaveFilterChoice() = default;
  virtual int LastSaveFilter() const = 0;
};
