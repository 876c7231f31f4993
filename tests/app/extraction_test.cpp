// Extraction and appending, and cutting at a character, from the Options menu.
#include <QLabel>
#include <QRadioButton>

#include "app/options_fixture.h"
#include "dialogs/CutCharacter.h"
#include "dialogs/Extract.h"

namespace {

using Extraction = OptionsTest;

// Saves the extraction dialog with extraction on from offset for length bytes.
std::function<int(TfrmExtract&)> Extracting(const char* offset, const char* length) {
  // Captures offset and length by value, because the lambda runs after Extracting returns.
  return [=](TfrmExtract& extract) {
    // Extraction is switched on before the boxes are filled. BitBtn1 saves the dialog; BitBtn2,
    // used below, leaves it unsaved.
    extract.rbActivate->click();
    PasteOver(extract.edtSkip, offset);
    PasteOver(extract.edtExtract, length);
    return Click(extract, extract.BitBtn1);
  };
}

std::function<int(TfrmExtract&)> NotExtracting() {
  return [](TfrmExtract& extract) {
    extract.rbDeactivate->click();
    return Click(extract, extract.BitBtn1);
  };
}

// Guards against the whole file's plan staying ready to split after an extraction of nothing.
TEST_F(Extraction, EmptyExtractionMakesNoPlanAndSwitchingItOffPlansTheWholeFileAgain) {
  TMain& w = Started(300);
  ChooseBigFiles({WriteRandomFile("big.bin", 1000)});
  // With 300-byte pieces, the 1000-byte file plans as 300, 300, 300 and the remaining 100.
  ASSERT_EQ(PieceLines(), (std::vector<int64_t>{300, 300, 300, 100}));

  // A length of 0 leaves no bytes to split, so the plan is empty and both split commands are off.
  ThroughMenu<TfrmExtract>(w.Extract, Extracting("0", "0"));
  EXPECT_TRUE(w.Extract->isChecked());
  EXPECT_TRUE(State().Range.ExtractOn);
  EXPECT_EQ(convert.BigFileBytes, 0);
  EXPECT_TRUE(PieceLines().empty());
  EXPECT_EQ(convert.PieceCount, 0);
  EXPECT_FALSE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.DoSplitBtn->isEnabled());

  // The boxes still hold the empty range; the file is whole again all the same.
  ThroughMenu<TfrmExtract>(w.Extract, NotExtracting());
  EXPECT_FALSE(w.Extract->isChecked());
  EXPECT_FALSE(State().Range.ExtractOn);
  EXPECT_EQ(convert.BigFileBytes, 1000);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{300, 300, 300, 100}));
  EXPECT_TRUE(w.DoSplit->isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Extraction, ExtractedRangeIsPlannedAndSplit) {
  TMain& w = Started(300);
  const std::string big = WriteRandomFile("big.bin", 1000);
  ChooseBigFiles({big});

  // From offset 100 for 500 bytes, the split covers bytes 100 to 599, planned as 300 and 200.
  ThroughMenu<TfrmExtract>(w.Extract, Extracting("100", "500"));
  EXPECT_EQ(convert.BigFileBytes, 500);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{300, 200}));
  EXPECT_EQ(w.BigFileName->text().toStdString(), big);

  Use(w.DoSplit);
  // The two pieces joined equal exactly that range, and no third piece exists.
  EXPECT_EQ(Joined(Path("big.bin"), 2), ReadWholeFile(big).substr(100, 500));
  EXPECT_FALSE(Exists(PieceName(Path("big.bin"), kDefaultEnding, 3)));
  // Extraction stays on for the next split, and the file is still there.
  EXPECT_TRUE(State().Range.ExtractOn);
  EXPECT_TRUE(w.Extract->isChecked());
  EXPECT_TRUE(Exists(big));
}

TEST_F(Extraction, CancelOrAppendingAloneKeepsTheWholeFilePlanned) {
  TMain& w = Started(300);
  ChooseBigFiles({WriteRandomFile("big.bin", 1000)});

  // Cancelled with BitBtn2, so neither the extraction nor the appending clicked here is kept, and
  // the menu item stays unchecked.
  ThroughMenu<TfrmExtract>(w.Extract, [](TfrmExtract& extract) {
    extract.rbActivate->click();
    PasteOver(extract.edtExtract, "10");
    extract.rbAppend->click();
    return Click(extract, extract.BitBtn2);
  });
  EXPECT_FALSE(State().Range.ExtractOn);
  EXPECT_FALSE(State().Range.AppendOn);
  EXPECT_FALSE(w.Extract->isChecked());
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{300, 300, 300, 100}));

  // Appending alone is saved: the menu item is checked, but the plan still covers the whole 1000
  // bytes.
  ThroughMenu<TfrmExtract>(w.Extract, [](TfrmExtract& extract) {
    extract.rbAppend->click();
    return Click(extract, extract.BitBtn1);
  });
  EXPECT_TRUE(State().Range.AppendOn);
  EXPECT_FALSE(State().Range.ExtractOn);
  EXPECT_TRUE(w.Extract->isChecked());
  EXPECT_EQ(convert.BigFileBytes, 1000);
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{300, 300, 300, 100}));
}

TEST_F(Extraction, ExitTellsThatExtractionAndAppendingAreOffInTheCurrentLanguage) {
  reg.WriteIntValue("Language", "Language", 1);
  TMain& w = Started(300);
  ChooseBigFiles({WriteRandomFile("big.bin", 1000)});
  ThroughMenu<TfrmExtract>(w.Extract, [](TfrmExtract& extract) {
    extract.rbActivate->click();
    PasteOver(extract.edtSkip, "0");
    PasteOver(extract.edtExtract, "500");
    extract.rbAppend->click();
    return Click(extract, extract.BitBtn1);
  });
  ASSERT_TRUE(State().Range.ExtractOn);
  ASSERT_TRUE(State().Range.AppendOn);
  dialogs.messages.clear();
  // Both notices are scripted in this order with the answer Ok, in language 1.
  dialogs.ExpectMessage(Answer::Ok, TextIn(1, kTextExtractionDeactivated));
  dialogs.ExpectMessage(Answer::Ok, TextIn(1, kTextAppendingDeactivated));
  // Exit turns both settings off after showing the notices.
  w.ExitClick();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  for (const ShownMessage& shown : dialogs.messages) {
    EXPECT_EQ(shown.caption, "Slivver");
    EXPECT_EQ(shown.icon, Icon::Information);
    EXPECT_EQ(shown.buttons, Buttons::Ok);
  }
  EXPECT_FALSE(State().Range.ExtractOn);
  EXPECT_FALSE(State().Range.AppendOn);
}

// With 400-byte pieces, a's 1000 extracted bytes make 400, 400 and 200, and b's whole 900 bytes
// make 400, 400 and 100. Both give 3 pieces.
TEST_F(Extraction, ExtractionTakesItsRangeFromTheFirstFileAndTheOthersWhole) {
  TMain& w = Started(400);
  const std::string a = WriteRandomFile("a.bin", 3000, 1);
  const std::string b = WriteRandomFile("b.bin", 900, 2);
  ChooseBigFiles({a, b});
  // 1000 bytes from offset 100, planned by the extraction dialog.
  ThroughMenu<TfrmExtract>(w.Extract, Extracting("100", "1000"));
  Use(w.DoSplit);

  EXPECT_TRUE(Joined(a, 3) == ReadWholeFile(a).substr(100, 1000));
  EXPECT_FALSE(Exists(PieceName(a, kDefaultEnding, 4)));
  EXPECT_TRUE(Joined(b, 3) == ReadWholeFile(b));
  EXPECT_EQ(State().SplitCounts, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(RunResult, 0);
}

TEST_F(Extraction, NothingIsPlannedWithoutABigFile) {
  StoreSplitPath(Folder("restored"));
  TMain& w = Started(300);
  // The range a restored file leaves behind; the window is not ready to split it.
  Folder("parts");
  // 600-byte slices of 1000 bytes give piece 1 with 600 bytes and piece 2 with 400, restored as
  // 1000 bytes.
  WritePieces(Path("parts/big.bin"), ReadWholeFile(WriteRandomFile("original.bin", 1000)), 600,
              {1, 2});
  ChooseFirstPieces({Path("parts/big.bin.Slivved_1")});
  Use(w.DoJoin);
  // The join leaves the range length and the split limit at the restored 1000 bytes.
  ASSERT_EQ(State().Range.SplitLength, 1000);
  ASSERT_EQ(State().SplitLimit, 1000);
  // The list still shows the restored pieces; no plan for the range takes their place.
  const std::vector<int64_t> restoredPieces = PieceLines();
  ThroughMenu<TfrmExtract>(w.Extract, Extracting("0", "400"));
  EXPECT_TRUE(w.Extract->isChecked());
  // The extraction is saved, but without a chosen big file the list keeps the restored pieces and
  // splitting stays off.
  EXPECT_EQ(PieceLines(), restoredPieces);
  EXPECT_FALSE(w.DoSplit->isEnabled());
  EXPECT_FALSE(w.FindPlaceToSmallFiles->isEnabled());
}

// Runs the exit notice test once per language value.
class ExitNotices : public OptionsTest, public testing::WithParamInterface<int> {};

TEST_P(ExitNotices, ExitTellsThatExtractionAndAppendingAreOff) {
  const int language = GetParam();
  reg.WriteIntValue("Language", "Language", language);
  TMain& w = Started(300);
  ChooseBigFiles({WriteRandomFile("big.bin", 1000)});
  ThroughMenu<TfrmExtract>(w.Extract, [](TfrmExtract& extract) {
    extract.rbActivate->click();
    extract.rbAppend->click();
    return Click(extract, extract.BitBtn1);
  });
  dialogs.ExpectMessage(Answer::Ok, TextIn(language, kTextExtractionDeactivated));
  dialogs.ExpectMessage(Answer::Ok, TextIn(language, kTextAppendingDeactivated));
  Use(w.Exit);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, TextIn(language, kTextExtractionDeactivated));
  EXPECT_EQ(dialogs.messages[1].text, TextIn(language, kTextAppendingDeactivated));
  EXPECT_EQ(dialogs.messages[0].caption, "Slivver");
  EXPECT_FALSE(State().Range.ExtractOn);
  EXPECT_FALSE(State().Range.AppendOn);
  // After the notices, the window goes on to terminate.
  EXPECT_TRUE(w.IsTerminating());
}

// Names the two instances after language 0 and language 1.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ExitNotices, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("English") : std::string("Swedish");
                         });

using CutAtCharacter = OptionsTest;

// Only the byte at index 90 has the value 233, inside the first planned 100-byte piece.
TEST_F(CutAtCharacter, SavedCodeAndOnCutTheNextSplitAfterThatByte) {
  TMain& w = Started(100);
  ASSERT_FALSE(w.CutAtChar->isChecked());
  // Bytes that are not 233, but one in the first planned piece.
  std::string bytes(300, 'x');
  bytes[90] = static_cast<char>(233);
  const std::string big = WriteFile("text.bin", bytes);
  ChooseBigFiles({big});
  ASSERT_EQ(PieceLines(), (std::vector<int64_t>{100, 100, 100}));

  ThroughMenu<TfrmCutChar>(w.CutAtChar, [](TfrmCutChar& cut) {
    // The second radio button is chosen, and it is stored as CutKeyBtn 2 together with code 233
    // typed in txtAscii.
    cut.rb2->click();
    PasteOver(cut.txtAscii, "233");
    cut.rbOn->click();
    return Click(cut, cut.btnOk);
  });
  EXPECT_TRUE(w.CutAtChar->isChecked());
  EXPECT_TRUE(State().CutEnabled);
  EXPECT_EQ(State().CutAscii, 233);
  EXPECT_EQ(State().CutKeyBtn, 2);

  Use(w.DoSplit);
  const std::string first = ReadWholeFile(PieceName(Path("text.bin"), kDefaultEnding, 1));
  // The first piece ends just after that byte, 90 + 1 = 91 bytes. The pieces joined still give
  // back all 300 bytes.
  ASSERT_EQ(first.size(), 91u);
  EXPECT_EQ(static_cast<unsigned char>(first.back()), 233);
  EXPECT_EQ(Joined(Path("text.bin"), State().SplitCounts.at(0)), bytes);
}

TEST_F(CutAtCharacter, CancelLeavesTheWindowWithTheStoredValues) {
  // The stored values are written before Start, so the window opens with cutting checked.
  reg.WriteBoolValue("SlivvAtSpecChar", "Enabled", true);
  reg.WriteIntValue("SlivvAtSpecChar", "Ascii", 46);
  reg.WriteIntValue("SlivvAtSpecChar", "KeyBtn", 6);
  TMain& w = Start();
  ASSERT_TRUE(w.CutAtChar->isChecked());

  ThroughMenu<TfrmCutChar>(w.CutAtChar, [](TfrmCutChar& cut) {
    EXPECT_TRUE(cut.rb6->isChecked());
    cut.rb1->click();
    PasteOver(cut.txtText, "q");
    cut.rbOff->click();
    return Click(cut, cut.btnCancel);
  });
  // Cancel keeps the stored values, whatever the dialog's buttons and boxes were set to.
  EXPECT_TRUE(w.CutAtChar->isChecked());
  EXPECT_TRUE(State().CutEnabled);
  EXPECT_EQ(State().CutAscii, 46);
  EXPECT_EQ(State().CutKeyBtn, 6);
  EXPECT_EQ(StoredInt("SlivvAtSpecChar", "Ascii", 0), 46);

  // Whatever the dialog did, the window takes the store's values afterwards.
  ThroughMenu<TfrmCutChar>(w.CutAtChar, [&](TfrmCutChar& cut) {
    // The store is changed while the dialog is open. After cancelling, the window reads the store
    // again and shows these new values.
    reg.WriteBoolValue("SlivvAtSpecChar", "Enabled", false);
    reg.WriteIntValue("SlivvAtSpecChar", "Ascii", 13);
    reg.WriteIntValue("SlivvAtSpecChar", "KeyBtn", 4);
    return Click(cut, cut.btnCancel);
  });
  EXPECT_FALSE(w.CutAtChar->isChecked());
  EXPECT_FALSE(State().CutEnabled);
  EXPECT_EQ(State().CutAscii, 13);
  EXPECT_EQ(State().CutKeyBtn, 4);
}

}  // namespace
