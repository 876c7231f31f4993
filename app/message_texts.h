#pragma once
#include <QString>
#include <QStringList>

#include "texts/text_numbers.h"

// What the message panel shows while a split, join or check runs, beside the progress line.
inline constexpr int kTransferMessages[] = {kTextSplitting, kTextRestoring, kTextVerifying,
                                            kTextReading,   kTextWriting,   kTextWaitingForMedium,
                                            kTextStopping};

// What it shows otherwise: activities and the outcomes of commands. The panel is made for the
// widest of these and of the transfer's; a longer text there (a path, a list of findings) is
// shortened, and whole in the panel's tooltip.
inline constexpr int kMessageTexts[] = {kTextReadyToRestore,
                                        kTextReadyToRestoreNumbered,
                                        kTextReadyToRestoreLettered,
                                        kTextReadyToSplit,
                                        kTextFilesSplit,
                                        kTextChooseBaseSize,
                                        kTextTooManyFiles,
                                        kTextWorking,
                                        kTextCountingFiles,
                                        kTextNoFileSelected,
                                        kTextNewPlaceSelected,
                                        kTextFilesRestored,
                                        kTextRestoredVerified,
                                        kTextAllPiecesIntact,
                                        kTextAbnormalTermination,
                                        kTextNoNeedToSplit,
                                        kTextSelfUnitingFileCreated,
                                        kTextCouldNotCreateSelfUnitingFile,
                                        kTextNoSelfUnitNeeded};

// Text n in the language as the panel shows it: a count at its widest.
QString MessageText(int language, int n);
// Every text of both lists in both languages.
QStringList AllMessageTexts();
