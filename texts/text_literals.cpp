/*
 * Holds the fixed English and Swedish wording of the numbered texts in two constant tables and
 * hands them out as spans. Each kLiteralTexts entry pairs a number with its two texts, which
 * FillRow copies straight into the rows. Each kShortenedTexts entry builds a number from another
 * one by dropping its first & and adding an optional long hint after a bar. Entries need not be in
 * number order. A number missing here stays empty unless FillRow sets it itself. Texts holding %1
 * and %2 take values later through FilledText, and texts ending in a space or ": " are followed by
 * a value.
 */
#include "texts/text_literals.h"

namespace {

// 88 and 116 are the telephone and country lines of the About box; the number is made up.
constexpr TextPair kLiteralTexts[] = {
    {7, "&File", "&Arkiv"},
    {8, "&Select one or more files to be split", "&Välj fil(er) som ska delas upp"},
    {9, "&Split the file(s)", "&Dela upp filen/filerna"},
    {10, "Select one or more &files to be restored", "Välj &fil(er) som ska återskapas"},
    {11, "&Restore the file(s)", "&Återskapa filen/filerna"},
    {12, "E&xit", "&Avsluta"},
    {13, "&Language", "&Språk"},
    {14, "&English", "&Engelska"},
    {15, "&Swedish", "&Svenska"},
    {16, "&Memory", "&Minne"},
    {17, "Memory Usage", "Minnesanvändning"},
    {18, "For each smaller file, memory usage may be at least",
     "För varje mindre fil får minnesanvändningen vara minst"},
    {19, "Decide how much memory that may be used", "Bestäm hur mycket minne som får användas"},
    {20, "Choose ''pause'' if you will need to change disks",
     "Välj ''paus'' om du behöver byta disketter"},
    {21, "&Help", "&Hjälp"},
    {22, "&About", "&Om"},
    {28, "Exit|Exit from the program", "Avsluta|Avsluta programmet"},
    {29, "The Big File", "Den stora filen"},
    {30, "Name", "Namn"},
    {31, "Size", "Storlek"},
    {32, "The Smaller Files", "De mindre filerna"},
    {33, "Names", "Namn"},
    {34, "Base Size", "Basstorlek"},
    {35, "Modify Base Sizes", "Ändra basstorlekar"},
    {36, "Individual Sizes (B)", "Enskilda storlekar (B)"},
    {38, "All Files (*.*)|*.*", "Alla filer (*.*)|*.*"},
    {39, "Select the first smaller file in one or more series",
     "Välj den första mindre filen i en eller flera serier"},
    {41, "Ready to restore the file(s)!", "Klart att återskapa filen/erna!"},
    {42, "Ready to split the file(s)!", "Klart att dela upp filen/erna!"},
    {43, "Splits the file(s)...", "Delar upp filen/erna..."},
    {44, "The file(s) have been split!", "Filen/erna är uppdelad!"},
    {45, "Restores the file(s)...", "Återskapar filen/erna..."},
    {46, "Change size|Change size and recalculate sizes of the files following",
     "Ändra storlek|Ändra storleken och räkna om storlekarna på filerna som följer"},
    {47, "Choose Base Size", "Välj basstorlek"},
    {48, "Change Base Sizes|Add, delete or modify the list of Base Sizes",
     "Ändra basstorlekar|Lägg till, ta bort eller ändra i listan över basstorlekar"},
    {49, "List of Base Sizes", "Lista över basstorlekar"},
    {50, "Description", "Beskrivning"},
    {51, "Base Size (B)", "Basstorlek (B)"},
    {52, "Modify", "Ändra"},
    {53, "Delete", "Ta bort"},
    {54, "New", "Ny"},
    {55, "Too many files!", "För många filer!"},
    {56, "Choose where you want to put the smaller files",
     "Välj var du vill lägga de mindre filerna"},
    {57, "Choose where you want to restore the big file",
     "Välj var du vill återskapa den stora filen"},
    {59, "Select Base Size|Select one alternative, or use the button below",
     "Välj basstorlek|Välj ett alternativ, eller använd knappen nedan"},
    {60, "|Shows how much of the work that is done", "|Visar hur stor del av arbetet som är klar"},
    {62, "Ready for diskette/file number ", "Klar för diskett/fil nummer "},
    {63, "Change diskette", "Byt diskett"},
    {64, "File Number ", "Fil nummer "},
    {65, "New Size (B)", "Ny storlek (B)"},
    {66, "Apply New Size", "Använd ny storlek"},
    {67, "Find a &place for the smaller files", "Hitta en &plats för de mindre filerna"},
    {69, "Find a place for the &big file", "Hitta en plats för den &stora filen"},
    {71, "Working...", "Arbetar..."},
    {72, "Counting files...", "Räknar filer..."},
    {73, "Click to change size|Click the (file)size you want to change",
     "Klicka för att ändra storlek|Klicka på den (fil)storlek som du vill ändra"},
    {74, "Enter new size|Enter new size and then hit the button below",
     "Ange ny storlek|Ange ny storlek och tryck sedan på knappen nedan"},
    {75, "Nr. of files: ", "Antal filer: "},
    {76, "No file selected!", "Ingen fil valdes!"},
    {77, "New place selected!", "Nytt ställe valt!"},
    {78, "The file(s) are restored!", "Filen/era är återskapadde!"},
    {79, "Slivver", "Slivver"},
    {80, "Name", "Namn"},
    {81, "Version", "Version"},
    {86, "Author of the program:", "Programmets författare:"},
    {88, "Phone: +46 (0)31-390 06 42", "Telefon: +46 (0)31-390 06 42"},
    {89, "E-Mail", "E-post"},
    {90, "Abnormal termination!", "Avbrott!"},
    {91, "Could not create all smaller files!", "Kunde inte skapa alla mindre filer!"},
    {92, "Could not restore the big file!", "Kunde inte återskapa den stora filen!"},
    {93, "Too Big New Size!", "För stor ny storlek!"},
    {94, "The program chose to apply the base size instead",
     "Programmet valde att använda basstorleken i stället"},
    {95, "Enter number of diskettes/files", "Ange antal disketter/filer"},
    {96, "Could not read the big file.", "Kunde inte läsa den stora filen."},
    {97, "Possible invalid path or write protected file! Could not restore the big file.",
     "Sökvägen kan vara ogiltig eller filen skrivskyddad! Kunde inte återskapa den stora filen."},
    {98, "Not all diskettes/files were entered/used.",
     "Alla disketter/filer angavs/användes inte."},
    {99, "Possible invalid path! Could not create smaller file number ",
     "Sökvägen kan vara ogiltig! Kunde inte skapa mindre fil nummer "},
    {100, "Could not read smaller file number: ", "Kunde inte läsa mindre fil nummer: "},
    {101, "The sizes of the files differ. The disk may be full.",
     "Storlekarna på filerna stämmer inte överens. Skivan kanske är full."},
    {102, "File is missing: ", "Fil saknas: "},
    {103, "Off", "Av"},
    {108, "Exit and reset default settings", "Avsluta och återställ standardinställningarna"},
    {111, "No need to split this file", "Filen behöver inte delas upp"},
    {112, "Home Page", "Hemsida"},
    {116, "Sweden", ""},
    {117, "The new size can not be used!", "Den nya storleken kan inte användas!"},
    {118, "The program ignored the new size", "Programmet bortsåg från den nya storleken"},
    {119, "Choose a bigger Base Size, otherwise too many files have to be created",
     "Välj en större basstorlek, annars måste för många filer skapas"},
    {120, "Forgets entered paths, base sizes, positions and so on...",
     "Glömmer angivna sökvägar, basstorlekar, positioner och så vidare..."},
    {121, "Click on a circular button to change unit of size",
     "Klicka på en rund knapp för att byta storleksenhet"},
    {122, "The * in the names is an integer from 1 to ", "* i namnen är ett heltal från 1 till "},
    {124, "Welcome to", "Välkommen till"},
    {125, "&How To Use It", "&Hur det fungerar"},
    {126, "Could NOT delete file: ", "Kunde INTE ta bort filen: "},
    {128, "% of the size of this file, but never more than",
     "% av storleken på denna fil, men aldrig mer än"},
    {129, "% of physical memory (RAM).", "% av det fysiska minnet (RAM)."},
    {130, "Save", "Spara"},
    {131, "Cancel", "Avbryt"},
    {132, "Return <CR>", "Return <CR>"},
    {134, "The text contains at least one invalid character!",
     "Texten innehåller minst ett ogiltigt tecken!"},
    {135, "Do not use any of the following characters:", "Använd inte något av följande tecken:"},
    {136, "Remove files when they are no longer needed", "Ta bort filer när de inte längre behövs"},
    {137, "Delete the &big file after splitting", "Ta bort den &stora filen efter uppdelningen"},
    {138, "Delete the &smaller files after restoring",
     "Ta bort de &mindre filerna efter återskapandet"},
    {139, "The splitting/restoring was not finished!",
     "Uppdelningen/återskapandet blev inte klart!"},
    {141, "Check the size above of ", "Kolla storleken ovan på "},
    {142, "Self-uniting file;", "Självåterskapande fil;"},
    {143, "It should be ", "Den ska vara på "},
    {145, "Explains the program", "Förklarar programmet"},
    {146, "Explains how the program works and is used",
     "Förklarar hur programmet fungerar och används"},
    {148, "Create a self-uniting file (optional)", "Skapa en självåterskapande fil (frivilligt)"},
    {149, "Created by ", "Skapad av "},
    {150, "Self-uniting file created", "Självåterskapande fil skapad"},
    {153, "&Pause", "&Paus"},
    {154, "&Always before each smaller file", "&Alltid före varje mindre fil"},
    {155, "&Only before smaller files to/from removable media",
     "&Bara före mindre filer till/från flyttbara enheter"},
    {156, "&Never", "A&ldrig"},
    {162, "Choose style of the file type", "Välj stil på filtypen"},
    {163, "Information On File", "Information till fil"},
    {164, "The program was interrupted!", "Programmet avbröts!"},
    {165, "Pause|Pause the splitting/restoring", "Paus|Gör paus i uppdelningen/återskapandet"},
    {166, "Would you like to go on?", "Vill du fortsätta?"},
    {167, "&Options", "&Alternativ"},
    {168, "Erase removable media before writing to them",
     "Töm flyttbara medier innan något skrivs till dem"},
    {170, "Delete the &self-uniting file after restoring",
     "Ta bort den &självåterskapande filen efter återskapandet"},
    {171, "For later use", "För senare bruk"},
    {172, "Could NOT create the self-uniting file!",
     "Kunde INTE skapa den självåterskapande filen!"},
    {173, "Extract from, or append to, the big file",
     "Extrahera ur, eller lägg till i, den stora filen"},
    {174,
     "You may extract a certain number of bytes, starting from any point in the big file. CAUTION! "
     "The big file can NOT be restored from the smaller files if extraction is activated!",
     "Du kan extrahera ett visst antal byte, med början var som helst i den stora filen. VARNING! "
     "Den stora filen kan INTE återskapas från de mindre filerna om extrahering är aktiverad!"},
    {175,
     "Append the smaller files to an existing big file. CAUTION! The big file will not equal the "
     "original one when appending is activated!",
     "Lägg till de mindre filerna i slutet av en befintlig stor fil. VARNING! Den stora filen blir "
     "inte lik originalet när tillägg är aktiverat!"},
    {176, "Number of bytes skipped at the beginning", "Antal byte som hoppas över i början"},
    {177, "Number of bytes extracted after skipping",
     "Antal byte som extraheras efter överhoppningen"},
    {178, "Activate", "Aktivera"},
    {179, "Deactivate", "Avaktivera"},
    {180, "Extraction has been deactivated!", "Extraheringen har avaktiverats!"},
    {181, "Extraction", "Extrahering"},
    {182, "Appending", "Tillägg"},
    {183, "Appending has been deactivated!", "Tillägget har avaktiverats!"},
    {184, "Choose preferable language", "Välj önskat språk"},
    {186, "Space", "Mellanslag"},
    {187, "Dot", "Punkt"},
    {188, "Change ending to the names of the smaller files",
     "Ändra ändelsen på de mindre filernas namn"},
    {189, "Choose a new ending (before the compulsory running index)",
     "Välj en ny ändelse (före det obligatoriska löpnumret)"},
    {190, "On", "På"},
    {196, "Send email to us", "Skicka e-post till oss"},
    {197, "Check out our home page", "Besök vår hemsida"},
    {198, "No available space on this diskette! ", "Inget ledigt utrymme på denna diskett! "},
    {200, "Use the base size", "Använd basstorleken"},
    {201, "Use free disk space", "Använd ledigt diskutrymme"},
    {208, "Before running this batch file, it has to be placed",
     "Innan denna batchfil körs måste den tillsammans med"},
    {209, "together with all smaller files at the same directory",
     "alla mindre filer placeras på en och samma mapp"},
    {210, "(for example C:\\TEMP). Then run it and the restored",
     "(t.ex. på C:\\TEMP). Kör sedan filen och den återskapade"},
    {211, "file will also be placed at this directory.",
     "filen kommer också att läggas på denna mapp."},
    {212, "Force splitting to occur after given character",
     "Tvinga uppdelningen att ske efter valt tecken"},
    {213, "Choose preferable character to end the smaller files",
     "Välj önskat tecken att avsluta de mindre filerna med"},
    {214, "Character", "Tecken"},
    {215, "Ascii value", "Ascii-värde"},
    {216, "Choose Base Size to modify or delete", "Välj basstorlek att ändra eller ta bort"},
    {217, "Enter new description of the Base Size", "Ange ny beskrivning av basstorleken"},
    {218, "Enter new value of the Base Size", "Ange nytt värde för basstorleken"},
    {219, "Go On or Quit", "Fortsätt eller avsluta"},
    {220, "Linefeed <LF>", "Linefeed <LF>"},
    {234, "Reading...", "Läser..."},
    {235, "Writing...", "Skriver..."},
    {236, "Failed to read the input file!", "Kunde inte läsa indatafilen!"},
    {237, "Failed to write the output file!", "Kunde inte skriva utdatafilen!"},
    {238, "Would you like to try again, now using smaller memory chunks?",
     "Vill du försöka igen, nu med mindre minnesblock?"},
    {239, "The medium is not erased, because it holds the big file: ",
     "Mediet töms inte, eftersom det innehåller den stora filen: "},
    {240, "This name can not be written into the self-uniting file: ",
     "Detta namn kan inte skrivas in i den självåterskapande filen: "},
    {241, "Faulty setting", "Felaktig inställning"},
    {242, "The default value is used instead.", "Standardvärdet används i stället."},
    {243, "Not a whole number: ", "Inte ett heltal: "},
    {244, "The big file is not deleted, because it was changed or replaced during the splitting: ",
     "Den stora filen tas inte bort, eftersom den ändrades eller byttes ut under uppdelningen: "},
    {245, "Waiting for the medium...", "Väntar på mediet..."},
    {248,
     "A smaller file is larger than the largest file the target medium can hold (FAT: 4 GB minus "
     "1 byte)! Choose a smaller size.",
     "En mindre fil är större än den största fil som målmediet kan rymma (FAT: 4 GB minus 1 "
     "byte)! Välj en mindre storlek."},
    // Checksums of a split.
    {260, "The checksum file could not be written. The smaller files are sound all the same: ",
     "Filen med kontrollsummor kunde inte skrivas. De mindre filerna är ändå felfria: "},
    {261, "Checksums", "Kontrollsummor"},
    {262, "Write checksums", "Skriv kontrollsummor"},
    {263, "Write a SHA-256 checksum file beside the smaller files, to check them with sha256sum -c",
     "Skriv en fil med SHA-256-kontrollsummor bredvid de mindre filerna, för kontroll med "
     "sha256sum -c"},
    // Verified joins: a series whose checksum list lies beside its pieces.
    {266, "The files do not match their checksum list! No smaller file was deleted.",
     "Filerna stämmer inte med sin kontrollsummelista! Ingen mindre fil togs bort."},
    {267, "The checksum list of the smaller files can not be read, so nothing was restored.",
     "Kontrollsummelistan för de mindre filerna går inte att läsa, så inget återskapades."},
    {268, "Wrong content: ", "Fel innehåll: "},
    {269, "Wrong size: ", "Fel storlek: "},
    {270, "Missing: ", "Saknas: "},
    {271, "The file(s) are restored and verified!", "Filen/erna är återskapade och kontrollerade!"},
    // Unattended joins and checks from the command line.
    {272, "No series of smaller files is selected, so there is nothing to restore or check.",
     "Ingen serie av mindre filer är vald, så det finns inget att återskapa eller kontrollera."},
    // Verifying a series against its checksum list without restoring it (274 is below).
    {273, "&Verify the smaller files", "&Kontrollera de mindre filerna"},
    {275, "Verifies the smaller files...", "Kontrollerar de mindre filerna..."},
    {276, "All %1 smaller files are intact.", "Alla %1 mindre filer är felfria."},
    {277, "The smaller files do not match their checksum list!",
     "De mindre filerna stämmer inte med sin kontrollsummelista!"},
    {278, "Smaller file %1: ", "Mindre fil %1: "},
    {279,
     "The smaller files can not be verified, because their checksum list is missing or can not "
     "be read: ",
     "De mindre filerna kan inte kontrolleras, eftersom deras kontrollsummelista saknas eller "
     "inte går att läsa: "},
    // Series that other tools wrote.
    {290, "Ready to restore files .001, .002, ...!",
     "Klart att återskapa filerna .001, .002, ...!"},
    {291, "Ready to restore files aa, ab, ...!", "Klart att återskapa filerna aa, ab, ...!"},
    {292,
     "This is a volume of a multi-volume archive, not a piece of a plain split. Joining its "
     "volumes end to end would ruin the archive, so nothing is restored. Open the archive with "
     "its archive program instead: ",
     "Detta är en volym i ett arkiv i flera volymer, inte en del av en vanlig uppdelning. Att "
     "foga ihop volymerna efter varandra skulle förstöra arkivet, så inget återskapas. Öppna "
     "arkivet med dess arkivprogram i stället: "},
    {293, "Pieces of other programs (*.001, *aa)|*.000;*.001;*aa",
     "Delar från andra program (*.001, *aa)|*.000;*.001;*aa"},
    {294, "Multi-volume archive", "Arkiv i flera volymer"},
    // The rejoin script for Linux and macOS: what it prints, and how to run it.
    {280, "Restores the big files from the smaller files in the folder of this script.",
     "Återskapar de stora filerna från de mindre filerna i det här skriptets mapp."},
    {281,
     "Could not enter the folder of this script: ", "Kunde inte gå till det här skriptets mapp: "},
    {282, "Not restored, because the file already exists: ",
     "Återskapas inte, eftersom filen redan finns: "},
    {283, "Could not write the restored file: ", "Kunde inte skriva den återskapade filen: "},
    {284, "The smaller files do not match their checksums. The joined file is kept as: ",
     "De mindre filerna stämmer inte med sina kontrollsummor. Den sammanfogade filen finns kvar "
     "som: "},
    {285,
     "Neither sha256sum nor shasum was found, so the checksums can not be checked. Not "
     "restored: ",
     "Varken sha256sum eller shasum hittades, så kontrollsummorna kan inte kontrolleras. "
     "Återskapas inte: "},
    {286, "Restored: ", "Återskapad: "},
    {287, "Not every file was restored! Their smaller files are kept.",
     "Alla filer återskapades inte! Deras mindre filer finns kvar."},
    {288, "Run it in a terminal with: sh ", "Kör det i en terminal med: sh "},
    {289, "Checks the checksums of the smaller files...",
     "Kontrollerar de mindre filernas kontrollsummor..."},
    // The buttons of message boxes, which Qt's own Swedish translation leaves in English.
    {300, "&Yes", "&Ja"},
    {301, "&No", "&Nej"},
    {302, "OK", "OK"},
    {303, "Cancel", "Avbryt"},
    // The progress line of a transfer, and the Stop button's click taken.
    {304, ".", ","},  // the decimal mark of the speed
    {305, "Piece %1 of %2", "Del %1 av %2"},
    {306, "%1 left", "%1 kvar"},
    {307, "Stopping...", "Avbryter..."},
    // Joins that consume their pieces and joins that are continued.
    {360, "An interrupted restore of %1 was found: %2 smaller files are in it. Continue it?",
     "En avbruten återställning av %1 hittades: %2 mindre filer finns i den. Fortsätta den?"},
    {361, "%1 of %2", "%1 av %2"},
    {362, "Interrupted restore", "Avbruten återställning"},
    {363,
     "The interrupted restore has taken in smaller files that are no longer there on their own, "
     "so it cannot start afresh. Continue it to restore the big file.",
     "Den avbrutna återställningen har tagit in mindre filer som inte längre finns kvar för sig, "
     "så den kan inte börja om. Fortsätt den för att återskapa den stora filen."},
    {364,
     "The interrupted restore cannot be continued: its file is missing, or holds less than its "
     "journal records.",
     "Den avbrutna återställningen kan inte fortsättas: dess fil saknas eller innehåller mindre "
     "än dess journal anger."},
    {365,
     "There is not enough free space for the restored file beside its smaller files. With "
     "\"Delete the smaller files after restoring\" on, a restore on the same file system needs "
     "room for its largest smaller file only.",
     "Det finns inte tillräckligt med ledigt utrymme för den återskapade filen bredvid de mindre "
     "filerna. Med \"Ta bort de mindre filerna efter återskapandet\" påslaget behöver en "
     "återställning på samma filsystem bara plats för den största mindre filen."},
    {366, "What was restored so far is kept in %1; select the smaller files again to continue.",
     "Det som hittills återskapats finns kvar i %1; välj de mindre filerna igen för att "
     "fortsätta."},
    // The launcher, when the window's library is missing or broken.
    {336, "The window could not be loaded: ", "Fönstret kunde inte läsas in: "},
    // Texts of Qt's file dialogs that Qt's own Swedish translation lacks.
    {400, "Look in:", "Leta i:"},
    {401, "Computer", "Dator"},
    // Refusals and notices of commands that must not report less than was asked as success.
    {380,
     "Not done for %1: it would write under the same name as %2, earlier in this run. Nothing "
     "of it was written or deleted.",
     "Inte utfört för %1: den skulle skriva under samma namn som %2, tidigare i den här "
     "körningen. Inget av den skrevs eller togs bort."},
    {382, "Smaller file %1 is missing, but %2 comes after it.",
     "Den mindre filen %1 saknas, men %2 kommer efter den."},
    {383, "Restore only the smaller files before the missing one? No smaller file is deleted.",
     "Återskapa bara de mindre filerna före den som saknas? Ingen mindre fil tas bort."},
    {384,
     "A smaller file of an earlier split lies beside the new ones and is kept: %1. A join "
     "without a checksum list would take it in; delete or move it.",
     "En mindre fil från en tidigare uppdelning ligger bredvid de nya och finns kvar: %1. En "
     "sammanfogning utan kontrollsummelista skulle ta med den; ta bort eller flytta den."},
    {388, "No self-uniting file: no file was split.",
     "Ingen självåterskapande fil: ingen fil delades."},
    {389, "The option /joinfolder= needs a folder after the equals sign.",
     "Alternativet /joinfolder= behöver en mapp efter likhetstecknet."},
    // A picked file whose name fits no series, and checksum lists that can not be used.
    {381,
     "This file is not a piece of any series that Slivver knows (name.Slivved_1, name.001, "
     "name.00, nameaa, name.a with name.b), so nothing can be restored from it: ",
     "Den här filen är inte en del av någon serie som Slivver känner till (namn.Slivved_1, "
     "namn.001, namn.00, namnaa, namn.a med namn.b), så inget kan återskapas från den: "},
    {386, "The checksum list is larger than 64 MiB, far more than any series needs.",
     "Kontrollsummelistan är större än 64 MiB, mycket mer än någon serie behöver."},
    {387, "... and %1 more.", "... och %1 till."},
    {394, "The checksum list claims more smaller files than a series can have (32736).",
     "Kontrollsummelistan uppger fler mindre filer än en serie kan ha (32736)."},
    // The subcommands of the terminal. Their help goes to standard output whole.
    {320,
     "Usage: slivver split [OPTION]... FILE [NAME]\n"
     "Split FILE into pieces NAME + ending + 1, 2, ..., with a SHA-256 checksum list\n"
     "beside them. NAME is a path from the working folder, as GNU split's PREFIX is;\n"
     "without it, the pieces lie beside FILE under FILE's name. With FILE -, read\n"
     "standard input; NAME must then be given. A file really named split is reached\n"
     "as ./split.\n"
     "\n"
     "  -b, --bytes=SIZE        pieces of SIZE bytes; SIZE as GNU split takes it:\n"
     "                          100M, 4G, 1KB (1000), 1KiB (1024), b (512)\n"
     "  -n, --number=N          N pieces: N-1 of size/N bytes, the last takes the rest\n"
     "  -s, --sizes=S1,S2,...   pieces of these sizes in turn, then of the last one\n"
     "  -p, --preset=NAME       a base size by its caption, or fat32, github, dvd,\n"
     "                          dvd-dl, bd, bd-dl; --preset=list shows them\n"
     "      --free-space        each piece as large as its medium's free space\n"
     "      --cut-after=BYTE    end each piece after the last BYTE in it (a character,\n"
     "                          \\n, or a value such as 0x0A); no piece grows past its\n"
     "                          size\n"
     "  -o, --output-dir=DIR    write the pieces into DIR (NAME then has no folder)\n"
     "      --ending=TEXT       the pieces' ending (default from the settings)\n"
     "      --checksums, --no-checksums   write the checksum list or not\n"
     "      --script=FILE       also write a file that rejoins the pieces (.bat or\n"
     "                          .sh)\n"
     "  -r, --recovery=R        also write PAR2 recovery files that rebuild up to R\n"
     "                          lost or damaged pieces (0 to 100; 0, the default,\n"
     "                          writes none)\n"
     "      --pause=WHEN        ask for the next medium: always, removable, never\n"
     "                          (default)\n"
     "      --delete            delete FILE once the split is complete and checked\n"
     "  -f, --force             replace pieces that already exist\n"
     "  -q, --quiet             no progress line\n"
     "      --progress          a progress line even if standard error is no terminal\n"
     "      --help              show this help and exit\n"
     "      --version           show the version and exit\n"
     "\n"
     "Exit status: 0 done, 1 failed, 2 bad usage, 130 interrupted.\n",
     "Användning: slivver split [FLAGGA]... FIL [NAMN]\n"
     "Dela upp FIL i delar NAMN + ändelse + 1, 2, ..., med en lista över\n"
     "SHA-256-kontrollsummor bredvid. NAMN är en sökväg från arbetsmappen, som PREFIX\n"
     "i GNU split; utan NAMN hamnar delarna bredvid FIL under FILs namn. Med FIL -\n"
     "läses standard in; NAMN måste då anges. En fil som verkligen heter split nås\n"
     "som ./split.\n"
     "\n"
     "  -b, --bytes=STORLEK     delar om STORLEK byte; STORLEK som GNU split tar den:\n"
     "                          100M, 4G, 1KB (1000), 1KiB (1024), b (512)\n"
     "  -n, --number=N          N delar: N-1 om storlek/N byte, den sista tar resten\n"
     "  -s, --sizes=S1,S2,...   delar av dessa storlekar i tur och ordning, sedan av\n"
     "                          den sista\n"
     "  -p, --preset=NAMN       en basstorlek efter sin beskrivning, eller fat32,\n"
     "                          github, dvd, dvd-dl, bd, bd-dl; --preset=list visar\n"
     "                          dem\n"
     "      --free-space        varje del så stor som mediets lediga utrymme\n"
     "      --cut-after=BYTE    avsluta varje del efter sista BYTE i den (ett tecken,\n"
     "                          \\n, eller ett värde som 0x0A); ingen del växer över\n"
     "                          sin storlek\n"
     "  -o, --output-dir=MAPP   skriv delarna i MAPP (NAMN har då ingen mapp)\n"
     "      --ending=TEXT       delarnas ändelse (standard från inställningarna)\n"
     "      --checksums, --no-checksums   skriv kontrollsummelistan eller inte\n"
     "      --script=FIL        skriv också en fil som sätter ihop delarna (.bat\n"
     "                          eller .sh)\n"
     "  -r, --recovery=R        skriv också PAR2-återställningsfiler som återskapar\n"
     "                          upp till R förlorade eller skadade delar (0 till 100;\n"
     "                          0, standard, skriver inga)\n"
     "      --pause=NÄR         be om nästa medium: always, removable, never\n"
     "                          (standard)\n"
     "      --delete            radera FIL när uppdelningen är klar och kontrollerad\n"
     "  -f, --force             ersätt delar som redan finns\n"
     "  -q, --quiet             ingen förloppsrad\n"
     "      --progress          förloppsrad även när standard fel inte är en terminal\n"
     "      --help              visa denna hjälp och avsluta\n"
     "      --version           visa versionen och avsluta\n"
     "\n"
     "Slutstatus: 0 klart, 1 misslyckades, 2 felaktig användning, 130 avbruten.\n"},
    {321,
     "Usage: slivver join [OPTION]... PIECE [OUTPUT]\n"
     "Restore the big file from the series that PIECE belongs to: Slivver's pieces,\n"
     "another tool's (.001, aa), or their checksum list. OUTPUT defaults to the\n"
     "restored name in the pieces' folder. With OUTPUT -, write to standard output;\n"
     "the pieces are checked while the bytes stream, so a mismatch found later ends\n"
     "with exit status 1 after the reader has already been sent those bytes\n"
     "(--verify-first checks them all before).\n"
     "\n"
     "  -o, --output-dir=DIR    restore into DIR\n"
     "      --verify-first      check every piece before the first byte is written\n"
     "      --ending=TEXT       the pieces' ending (default from the settings)\n"
     "      --pause=WHEN        ask for the next medium: always, removable, never\n"
     "                          (default)\n"
     "      --delete            delete the pieces after a verified (or, without a\n"
     "                          checksum list, complete) join; not with OUTPUT -\n"
     "  -f, --force             replace an existing OUTPUT\n"
     "  -q, --quiet             no progress line\n"
     "      --progress          a progress line even if standard error is no terminal\n"
     "      --help              show this help and exit\n"
     "      --version           show the version and exit\n"
     "\n"
     "Exit status: 0 done, 1 failed, 2 bad usage, 130 interrupted.\n",
     "Användning: slivver join [FLAGGA]... DEL [UTFIL]\n"
     "Återskapa den stora filen ur serien som DEL hör till: Slivvers delar, ett annat\n"
     "programs (.001, aa), eller deras kontrollsummelista. UTFIL är som standard det\n"
     "återskapade namnet i delarnas mapp. Med UTFIL - skrivs till standard ut;\n"
     "delarna kontrolleras medan byten strömmar, så ett fel som hittas senare ger\n"
     "slutstatus 1 när läsaren redan har fått de byten (--verify-first kontrollerar\n"
     "alla först).\n"
     "\n"
     "  -o, --output-dir=MAPP   återskapa i MAPP\n"
     "      --verify-first      kontrollera varje del innan första byten skrivs\n"
     "      --ending=TEXT       delarnas ändelse (standard från inställningarna)\n"
     "      --pause=NÄR         be om nästa medium: always, removable, never\n"
     "                          (standard)\n"
     "      --delete            radera delarna efter en kontrollerad (eller, utan\n"
     "                          kontrollsummelista, fullständig) sammanfogning; inte\n"
     "                          med UTFIL -\n"
     "  -f, --force             ersätt en befintlig UTFIL\n"
     "  -q, --quiet             ingen förloppsrad\n"
     "      --progress          förloppsrad även när standard fel inte är en terminal\n"
     "      --help              visa denna hjälp och avsluta\n"
     "      --version           visa versionen och avsluta\n"
     "\n"
     "Slutstatus: 0 klart, 1 misslyckades, 2 felaktig användning, 130 avbruten.\n"},
    {322,
     "Usage: slivver verify [OPTION]... PIECE...\n"
     "Check each series that a PIECE belongs to against its checksum list, without\n"
     "restoring it. One line for each bad or missing piece, one summary line per\n"
     "series.\n"
     "\n"
     "      --ending=TEXT       the pieces' ending (default from the settings)\n"
     "  -q, --quiet             no progress line\n"
     "      --progress          a progress line even if standard error is no terminal\n"
     "      --help              show this help and exit\n"
     "      --version           show the version and exit\n"
     "\n"
     "Exit status: 0 every series intact, 1 otherwise, 2 bad usage, 130 interrupted.\n",
     "Användning: slivver verify [FLAGGA]... DEL...\n"
     "Kontrollera varje serie som en DEL hör till mot sin kontrollsummelista, utan att\n"
     "återskapa den. En rad för varje felaktig eller saknad del, en summeringsrad per\n"
     "serie.\n"
     "\n"
     "      --ending=TEXT       delarnas ändelse (standard från inställningarna)\n"
     "  -q, --quiet             ingen förloppsrad\n"
     "      --progress          förloppsrad även när standard fel inte är en terminal\n"
     "      --help              visa denna hjälp och avsluta\n"
     "      --version           visa versionen och avsluta\n"
     "\n"
     "Slutstatus: 0 alla serier felfria, 1 annars, 2 felaktig användning,\n"
     "130 avbruten.\n"},
    {359,
     "Usage: slivver repair [OPTION]... PIECE|LIST\n"
     "Rebuild the missing or damaged pieces of the series that PIECE or its checksum\n"
     "list belongs to, from the PAR2 recovery files beside them. Each rebuilt piece\n"
     "is checked against the checksum list before it takes its place; the damaged\n"
     "one is kept as PIECE.damaged. When too many pieces are lost, nothing is\n"
     "changed. One line for each rebuilt piece.\n"
     "\n"
     "      --ending=TEXT       the pieces' ending (default from the settings)\n"
     "      --help              show this help and exit\n"
     "      --version           show the version and exit\n"
     "\n"
     "Exit status: 0 every piece intact or rebuilt, 1 otherwise, 2 bad usage,\n"
     "130 interrupted.\n",
     "Användning: slivver repair [FLAGGA]... DEL|LISTA\n"
     "Återskapa de saknade eller skadade delarna i serien som DEL eller dess\n"
     "kontrollsummelista hör till, från PAR2-återställningsfilerna bredvid dem. Varje\n"
     "återskapad del kontrolleras mot kontrollsummelistan innan den tar sin plats;\n"
     "den skadade behålls som DEL.damaged. När för många delar saknas ändras\n"
     "ingenting. En rad för varje återskapad del.\n"
     "\n"
     "      --ending=TEXT       delarnas ändelse (standard från inställningarna)\n"
     "      --help              visa denna hjälp och avsluta\n"
     "      --version           visa versionen och avsluta\n"
     "\n"
     "Slutstatus: 0 alla delar hela eller återskapade, 1 annars, 2 felaktig\n"
     "användning, 130 avbruten.\n"},
    {323, "Try 'slivver %1 --help'.", "Prova 'slivver %1 --help'."},
    {324, "invalid value for %1: '%2'", "ogiltigt värde för %1: '%2'"},
    {325, "unrecognized, ambiguous or incomplete option '%1'",
     "okänd, tvetydig eller ofullständig flagga '%1'"},
    {326, "Built-in presets", "Inbyggda förval"},
    {327, "missing operand", "operand saknas"},
    {328, "extra operand '%1'", "extra operand '%1'"},
    {329, "%1 cannot be used with '-'", "%1 kan inte användas med '-'"},
    {330, "NAME must be given when FILE is '-'", "NAMN måste anges när FIL är '-'"},
    {331, "only one of --bytes, --number, --sizes, --preset and --free-space may be given",
     "bara en av --bytes, --number, --sizes, --preset och --free-space får anges"},
    {332, "already exists; --force replaces it", "finns redan; --force ersätter den"},
    {333, "no terminal to ask on: medium pauses and --free-space need one",
     "ingen terminal att fråga på: pauser för medier och --free-space behöver en"},
    {334, "Insert medium %1, then press Enter", "Sätt i medium %1 och tryck sedan på Enter"},
    {335, "has fewer bytes than the %1 pieces asked for",
     "har färre byte än de %1 delar som begärdes"},
    // A split's copy of its checksum list beside the big file, where another series' list is.
    {385,
     "The copy of the checksum list beside the big file was not written, as another series' "
     "list has its name: ",
     "Kopian av kontrollsummelistan bredvid den stora filen skrevs inte, eftersom en annan "
     "series lista har dess namn: "},
    // A hashed transfer whose output shares its data blocks with its input (btrfs, XFS).
    {375, "The smaller files share their data with the big file (no extra space used).",
     "De mindre filerna delar sina data med den stora filen (inget extra utrymme används)."},
    {376, "The restored file shares its data with the smaller files (no extra space used).",
     "Den återskapade filen delar sina data med de mindre filerna (inget extra utrymme används)."},
    // Recovery files: the option and the split's notices.
    {340, "&Recovery files…", "&Återställningsfiler…"},
    {341, "Recovery files", "Återställningsfiler"},
    {342, "Rebuild up to", "Återskapa upp till"},
    {343, "lost or damaged smaller files", "förlorade eller skadade mindre filer"},
    {344, "(%1 % of the big file)", "(%1 % av den stora filen)"},
    {345, "(each the size of the largest smaller file)",
     "(var och en lika stor som den största mindre filen)"},
    {346, "Write PAR2 recovery files beside the smaller files, to rebuild lost or damaged ones",
     "Skriv PAR2-återställningsfiler bredvid de mindre filerna, för att återskapa förlorade eller "
     "skadade"},
    {347,
     "No recovery files were written: the series would need more than 32768 PAR2 slices. Choose "
     "fewer smaller files.",
     "Inga återställningsfiler skrevs: serien skulle behöva fler än 32768 PAR2-block. Välj "
     "färre mindre filer."},
    {348,
     "The recovery files could not be written, so the big file was kept. The smaller files are "
     "sound all the same: ",
     "Återställningsfilerna kunde inte skrivas, så den stora filen behölls. De mindre filerna är "
     "hela ändå: "},
    {349, "The option /recovery= needs a whole number from 0 to 100 after the equals sign: ",
     "Alternativet /recovery= behöver ett heltal från 0 till 100 efter likhetstecknet: "},
    {350, "R&epair the smaller files", "&Reparera de mindre filerna"},
    {351, "It can be rebuilt from the recovery files.",
     "Den kan återskapas från återställningsfilerna."},
    {352, "They cannot be rebuilt: %1 more recovery files would be needed.",
     "De kan inte återskapas: %1 återställningsfiler till skulle behövas."},
    {353, "Rebuild the damaged smaller files from the recovery files?",
     "Återskapa de skadade mindre filerna från återställningsfilerna?"},
    {354, "Rebuilt from the recovery files: ", "Återskapade från återställningsfilerna: "},
    {355, "The smaller files could not be rebuilt, and nothing was changed: ",
     "De mindre filerna kunde inte återskapas, och inget ändrades: "},
    {356,
     "Each recovery file needs a medium of its own: %1 more. Write them on new media? Choose No "
     "to put them all in a folder.",
     "Varje återställningsfil behöver ett eget medium: %1 till. Skriva dem på nya medier? Välj "
     "Nej för att lägga dem alla i en mapp."},
    {357, "Run: par2 repair %1", "Kör: par2 repair %1"},
    {358,
     "With pauses for several media, the smaller files can be rebuilt only when they all lie "
     "in one folder. Nothing was changed.",
     "Med paus för flera medier kan de mindre filerna återskapas bara när alla ligger i en "
     "mapp. Inget ändrades."},
    {497, "They cannot be rebuilt: 1 more recovery file would be needed.",
     "De kan inte återskapas: 1 återställningsfil till skulle behövas."},
    {498, "The repair was stopped, and no smaller file was changed.",
     "Reparationen avbröts, och ingen mindre fil ändrades."},
    {499, "The recovery files do not describe this smaller file as the checksum list does.",
     "Återställningsfilerna beskriver inte den här mindre filen så som kontrollsummelistan gör."},
    {500, "The recovery files here are incomplete or damaged.",
     "Återställningsfilerna här är ofullständiga eller skadade."},
    // The split subcommand: where NAME puts the pieces, and a piece that is FILE itself.
    {506, "--output-dir cannot be used with a NAME that has a folder: '%1'",
     "--output-dir kan inte användas med ett NAMN som har en mapp: '%1'"},
    {507, "would overwrite the file being split; nothing was written",
     "skulle skriva över filen som delas upp; inget skrevs"},
    // Journals that do not fit what is on disk, or cannot be trusted, and lost journals.
    {494,
     "The interrupted restore cannot be continued: a smaller file, or the file it restores into, "
     "is not what its journal records, or the journal is from an older version "
     "that does not record enough to tell. Nothing was changed. Put back the smaller files it "
     "was begun with, or move its file and journal aside to start afresh.",
     "Den avbrutna återställningen kan inte fortsättas: en mindre fil, eller filen den "
     "återskapar i, är inte det som dess journal anger, eller så är journalen från en "
     "äldre version som inte anger tillräckligt för att avgöra det. Inget ändrades. Lägg "
     "tillbaka de mindre filer den började med, eller flytta undan dess fil och journal för att "
     "börja om."},
    {495,
     "The journal of the interrupted restore cannot be used: it is damaged, or names a file "
     "outside its own folder or another than its own name says. Nothing was changed.",
     "Journalen för den avbrutna återställningen kan inte användas: den är skadad, eller anger en "
     "fil utanför sin egen mapp eller en annan än dess eget namn säger. Inget ändrades."},
    {496,
     "%1 is missing, and %2 is there without its journal: it may hold smaller files that an "
     "interrupted restore took in. Nothing was changed.",
     "%1 saknas, och %2 finns där utan sin journal: den kan innehålla mindre filer som en avbruten "
     "återställning tog in. Inget ändrades."},
    // A hashed transfer whose output shares only part of its data blocks with its input.
    {504,
     "%1 of the %2 bytes of the smaller files share their data with the big file; the rest "
     "takes extra space.",
     "%1 av de mindre filernas %2 byte delar sina data med den stora filen; resten tar extra "
     "utrymme."},
    {505,
     "%1 of the %2 bytes restored share their data with the smaller files; the rest takes "
     "extra space.",
     "%1 av de %2 återskapade byten delar sina data med de mindre filerna; resten tar extra "
     "utrymme."},
    // A join that deletes its pieces as it goes, the room it needs and what a failed one left.
    {490,
     "There is not enough free space to restore the file, even taking its smaller files in one "
     "at a time: room for the largest of them is needed too. Nothing was changed.",
     "Det finns inte tillräckligt med ledigt utrymme för att återskapa filen, ens om de mindre "
     "filerna tas in en i taget: plats för den största av dem behövs också. Inget ändrades."},
    {491,
     "There is not enough free space for the restored file in its folder. Its smaller files lie "
     "on another file system, so taking them in would make no room there.",
     "Det finns inte tillräckligt med ledigt utrymme för den återskapade filen i dess mapp. De "
     "mindre filerna ligger på ett annat filsystem, så att ta in dem skulle inte ge plats där."},
    {492, "%1 smaller files are in %2.", "%1 mindre filer finns i %2."},
    {493, "Still there on their own: %1.", "Finns kvar för sig: %1."},
};

// Each entry holds the target number, the source number, the English long hint and the Swedish
// long hint. An empty hint leaves just the source without its &: 23 becomes "About" from 22's
// "&About". 24 becomes 8's text without its &, then "|" and the hint. The source is read from the
// row being filled, and FillRow writes every literal before this table. So each source must be a
// literal number or come from an earlier entry here.
constexpr ShortenedText kShortenedTexts[] = {
    {23, 22, "", ""},
    {24, 8, "Select one or more files that will be split into smaller files",
     "Välj en eller flera filer som ska delas upp i mindre filer"},
    {25, 9, "Split the selected file(s) into smaller files",
     "Dela upp de valda filerna i mindre filer"},
    {26, 10, "Select previously split file(s) to be restored",
     "Välj tidigare uppdelade filer som ska återskapas"},
    {27, 11, "Restore the big file(s) from the smaller ones",
     "Återskapa de stora filerna från de mindre"},
    {274, 273, "Check the selected series against its checksum list, without restoring it",
     "Kontrollera den valda serien mot sin kontrollsummelista, utan att återskapa den"},
    {37, 8, "", ""},
    {68, 67, "Find another name/place for the smaller files",
     "Hitta ett annat namn/ställe för de mindre filerna"},
    {70, 69, "Find another name/place for the big file",
     "Hitta ett annat namn/ställe för den stora filen"},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run and callers iterate over it
// without copying.
std::span<const TextPair> LiteralTexts() {
  return kLiteralTexts;
}

// Views the static array in the same way as LiteralTexts; FillRow walks it after the literals.
std::span<const ShortenedText> ShortenedTexts() {
  return kShortenedTexts;
}
