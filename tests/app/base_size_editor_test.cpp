/*
 * Tests the base size editor dialog that the main window opens. Each test starts the window and
 * opens the editor through Edit. It then works the editor's fields, list and buttons inside the
 * callback while the dialog is shown. Once the dialog has closed, the test checks the values
 * stored under the BaseSize key, the main window's base size combo box and its piece plan. The
 * scripted dialog always ends as rejected, so whatever gets stored comes from the editor's own
 * New, Modify and Delete buttons. The built-in table that the tests expect has 13 rows.
 */
#include "app/main_window_fixture.h"
#include "dialogs/BaseSize.h"
#include "gui_support/list_click.h"
#include "planning/base_sizes.h"

class BaseSizeEditor : public MainWindowTest {
 protected:
  // Opens the editor from the main window; step works its widgets while it is shown.
  void Edit(std::function<void(TFrmBaseSize&)> step) {
    // The callback must be registered before the click below opens the dialog, since the click
    // runs it while the dialog is modal.
    dialogs.ExpectDialog([step](QDialog& dialog) {
      auto* editor = qobject_cast<TFrmBaseSize*>(&dialog);
      // EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros cannot be used in a lambda
      // that returns int.
      EXPECT_NE(editor, nullptr);
      if (editor != nullptr) step(*editor);
      return static_cast<int>(QDialog::Rejected);
    });
    W().ApplyBaseSizeClick();
  }
  static void Type(TFrmBaseSize& editor, const char* description, const char* size) {
    editor.txtDescription->setText(QString::fromUtf8(description));
    editor.txtSize->setText(QString::fromUtf8(size));
  }
  static std::string Row(TFrmBaseSize& editor, int row) {
    return editor.ListBox1->item(row)->text().toStdString();
  }
  // The "(none)" default tells a missing value apart from any stored text, as the deletion tests
  // need.
  std::string StoredValue(int row) {
    return StoredText("BaseSize", "BaseSizeValue_" + std::to_string(row), "(none)");
  }
};

TEST_F(BaseSizeEditor, ShowsTheStoredTableInItsLanguage) {
  // The language is written before Start, so the window and the editor open in language 1.
  reg.WriteIntValue("Language", "Language", 1);
  Start();
  Edit([](TFrmBaseSize& editor) {
    EXPECT_EQ(editor.windowTitle().toStdString(), TextIn(1, kTextModifyBaseSizes));
    EXPECT_EQ(editor.NewBtn->text().toStdString(), TextIn(1, kTextNew));
    EXPECT_EQ(editor.txtSize->toolTip().toStdString(), TextIn(1, kTextBaseSizeValueHint));
    ASSERT_EQ(editor.ListBox1->count(), 13);
    for (int n = 0; n < 13; ++n) {
      EXPECT_EQ(Row(editor, n), kDefaultBaseSizes[static_cast<size_t>(n)].description);
    }
    // EditRow is -1 when no row has been clicked; with both fields empty, all three buttons are
    // off.
    EXPECT_EQ(editor.EditRow, -1);
    EXPECT_FALSE(editor.UpdateBtn->isEnabled());
    EXPECT_FALSE(editor.DeleteBtn->isEnabled());
    EXPECT_FALSE(editor.NewBtn->isEnabled());
  });
}

TEST_F(BaseSizeEditor, ClickingARowShowsItsStoredValues) {
  Start();
  // The value is written after Start but is still shown, because the editor reads the store when
  // it opens. The stored "0012" comes back as "12".
  reg.WriteTextValue("BaseSize", "BaseSizeValue_2", "0012");
  Edit([](TFrmBaseSize& editor) {
    ClickListRow(editor.ListBox1, 2);
    EXPECT_EQ(editor.EditRow, 2);
    EXPECT_EQ(editor.txtDescription->text().toStdString(), "100 MB Iomega Zip drive");
    EXPECT_EQ(editor.txtSize->text().toStdString(), "12");
    EXPECT_TRUE(editor.DeleteBtn->isEnabled());
    EXPECT_FALSE(editor.UpdateBtn->isEnabled());
    EXPECT_FALSE(editor.NewBtn->isEnabled());
  });
}

TEST_F(BaseSizeEditor, ButtonsFollowTheFields) {
  Start();
  Edit([](TFrmBaseSize& editor) {
    // Both fields filled without a clicked row: only New.
    Type(editor, "Stick", "1000");
    EXPECT_TRUE(editor.NewBtn->isEnabled());
    EXPECT_FALSE(editor.UpdateBtn->isEnabled());
    EXPECT_FALSE(editor.DeleteBtn->isEnabled());

    // Editing a clicked row: Modify and New, no longer Delete.
    ClickListRow(editor.ListBox1, 0);
    // Changing a field of a clicked row turns Delete off and turns Modify and New on.
    editor.txtDescription->setText(QStringLiteral("720 kB"));
    EXPECT_FALSE(editor.DeleteBtn->isEnabled());
    EXPECT_TRUE(editor.UpdateBtn->isEnabled());
    EXPECT_TRUE(editor.NewBtn->isEnabled());

    // An empty field: neither.
    editor.txtSize->clear();
    EXPECT_FALSE(editor.UpdateBtn->isEnabled());
    EXPECT_FALSE(editor.NewBtn->isEnabled());
  });
}

TEST_F(BaseSizeEditor, NewRowIsStoredAndSelectedAfterwards) {
  Start();
  Edit([](TFrmBaseSize& editor) {
    Type(editor, "ZIP 250", "250000000");
    editor.NewBtn->click();
    // The new row is appended after the 13 built-in rows, at index 13, and the fields are emptied
    // for the next entry.
    EXPECT_EQ(editor.ListBox1->count(), 14);
    EXPECT_EQ(Row(editor, 13), "ZIP 250");
    EXPECT_EQ(editor.txtDescription->text().toStdString(), "");
  });
  EXPECT_EQ(StoredValue(13), "250000000");
  // After the dialog closes, the count is stored as 14 and the main window's combo box selects the
  // new row.
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizes", 0), 14);
  EXPECT_EQ(W().CBBaseSize->count(), 14);
  EXPECT_EQ(W().CBBaseSize->currentIndex(), 13);
  EXPECT_EQ(W().CBBaseSize->currentText().toStdString(), "ZIP 250");
  EXPECT_EQ(State().BaseSizeValues.back(), 250000000);
}

TEST_F(BaseSizeEditor, SizeThatIsNotAPositiveNumberStoresTheDiskette) {
  Start();
  Edit([](TFrmBaseSize& editor) {
    // "0" and "abc" are both stored as 1457664, while "12kB" keeps its leading digits, 12. They
    // land at rows 13, 14 and 15 after the 13 built-in rows.
    Type(editor, "zero", "0");
    editor.NewBtn->click();
    Type(editor, "letters", "abc");
    editor.NewBtn->click();
    Type(editor, "with unit", "12kB");
    editor.NewBtn->click();
  });
  EXPECT_EQ(StoredValue(13), "1457664");
  EXPECT_EQ(StoredValue(14), "1457664");
  EXPECT_EQ(StoredValue(15), "12");
}

TEST_F(BaseSizeEditor, ModifiedRowIsStoredAndSelected) {
  Start();
  // With 3000000 bytes and the modified size of 1000000, the new plan is 3000000 / 1000000 = 3
  // pieces.
  convert.BigFileBytes = 3000000;
  Edit([](TFrmBaseSize& editor) {
    ClickListRow(editor.ListBox1, 4);
    Type(editor, "Big stick", "1000000");
    editor.UpdateBtn->click();
    EXPECT_EQ(Row(editor, 4), "Big stick");
    EXPECT_EQ(editor.EditRow, -1);
  });
  EXPECT_EQ(StoredValue(4), "1000000");
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizeIndex", -1), 4);
  EXPECT_EQ(W().CBBaseSize->currentText().toStdString(), "Big stick");
  // The window plans again with the new size.
  EXPECT_EQ(PieceLines(), (std::vector<int64_t>{1000000, 1000000, 1000000}));
}

TEST_F(BaseSizeEditor, DeletingRowZeroMovesTheRowsUp) {
  Start();
  Edit([](TFrmBaseSize& editor) {
    // After row 0 is deleted, every row moves up by one, so the old row 1 becomes row 0 and key 12
    // is removed.
    ClickListRow(editor.ListBox1, 0);
    editor.DeleteBtn->click();
    EXPECT_EQ(editor.ListBox1->count(), 12);
    EXPECT_EQ(Row(editor, 0), "1.44 MB 3.5'' double");
  });
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizes", 0), 12);
  EXPECT_EQ(StoredValue(12), "(none)");
  EXPECT_EQ(StoredText("BaseSize", "BaseSizeText_12", "(none)"), "(none)");
  EXPECT_EQ(StoredValue(0), "1457664");
  // The selection follows its entry: "100 MB Iomega Zip drive" moves from index 2 to index 1.
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizeIndex", -1), 1);
  EXPECT_EQ(W().CBBaseSize->currentText().toStdString(), "100 MB Iomega Zip drive");
}

TEST_F(BaseSizeEditor, DeletingTheSelectedLastRowSelectsTheNewLastRow) {
  Start();
  reg.WriteIntValue("BaseSize", "BaseSizeIndex", 12);
  Edit([](TFrmBaseSize& editor) {
    // Deleting the selected last row, index 12, moves the selection to the new last row, 11.
    ClickListRow(editor.ListBox1, 12);
    editor.DeleteBtn->click();
  });
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizeIndex", -1), 11);
  EXPECT_EQ(W().CBBaseSize->currentText().toStdString(), "9.4 GB DVD");
}

TEST_F(BaseSizeEditor, DeletingEveryRowBringsBackTheBuiltInTable) {
  Start();
  Edit([](TFrmBaseSize& editor) {
    // Row 0 is clicked before every delete. If Delete is ever off, the ASSERT returns from the
    // callback and so ends the loop.
    while (editor.ListBox1->count() > 0) {
      ClickListRow(editor.ListBox1, 0);
      ASSERT_TRUE(editor.DeleteBtn->isEnabled());
      editor.DeleteBtn->click();
    }
  });
  // Once the table is empty, the 13 built-in rows come back, with index 1 selected and row 12
  // holding its built-in value.
  EXPECT_EQ(W().CBBaseSize->count(), 13);
  EXPECT_EQ(W().CBBaseSize->currentIndex(), 1);
  EXPECT_EQ(StoredInt("BaseSize", "BaseSizes", 0), 13);
  EXPECT_EQ(StoredValue(12), "1099511627776");
}

TEST_F(BaseSizeEditor, EachOpeningStartsAfresh) {
  Start();
  Edit([](TFrmBaseSize& editor) {
    // A row is clicked and a field is half typed, then the dialog is rejected; the second opening
    // must not show either.
    ClickListRow(editor.ListBox1, 3);
    editor.txtDescription->setText(QStringLiteral("half typed"));
  });
  Edit([](TFrmBaseSize& editor) {
    EXPECT_EQ(editor.EditRow, -1);
    EXPECT_EQ(editor.txtDescription->text().toStdString(), "");
    EXPECT_FALSE(editor.DeleteBtn->isEnabled());
  });
}
