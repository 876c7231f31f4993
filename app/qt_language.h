#pragma once

// Puts Qt's own texts (the file dialogs' labels, columns and menus) in the program's language:
// Qt's Swedish translation while language is 1, none otherwise; the few texts that translation
// lacks come from the program's text table. Returns whether Qt's texts
// are now in that language; false when Swedish is asked for and Qt's translation is not
// installed, and then Qt's texts stay English.
bool UseQtLanguage(int language);
