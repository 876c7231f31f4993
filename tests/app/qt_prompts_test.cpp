#include <gtest/gtest.h>

#include "app/qt_prompts.h"

TEST(QtFileFilter, DescriptionAndPatternBecomeQtsFilter) {
  struct Row {
    const char* given;
    const char* expected;
  };
  const Row rows[] = {
      {"All Files (*.*)|*.*", "All Files (*.*)"},
      {"Split Files (*.Slivved_1)|*.Slivved_1", "Split Files (*.Slivved_1)"},
      {"Will be added at the end: .Slivved_*|*.*", "Will be added at the end: .Slivved_* (*.*)"},
      {"Text|*.txt|All|*", "Text (*.txt);;All (*)"},
      {"", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(QtFileFilter(row.given).toStdString(), row.expected) << row.given;
  }
}
