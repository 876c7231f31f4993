#include "app/file_dialog_size.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

namespace {

// At 96 pixels per inch; Qt's own 624 x 408 cuts the columns.
constexpr int kWidth = 780;
constexpr int kHeight = 480;
constexpr int kNameColumn = 0;
constexpr int kLastColumn = 3;

void FitColumns(QFileDialog& dialog, QTreeView& tree) {
  QHeaderView* header = tree.header();
  // Called as a base class, where it is public: the widest item of the column in view.
  const QAbstractItemView& view = tree;
  int others = 0;
  for (int column = kNameColumn + 1; column <= kLastColumn; ++column) {
    const int wanted = std::max({header->sectionSize(column), header->sectionSizeHint(column),
                                 view.sizeHintForColumn(column)});
    header->resizeSection(column, wanted);
    others += wanted;
  }
  // The Name column gives way down to its heading and a short name; beyond that the dialog
  // grows, as far as the screen lets it.
  const int room = tree.viewport()->width();
  const int nameFloor =
      std::max(header->sectionSizeHint(kNameColumn),
               tree.fontMetrics().horizontalAdvance(QStringLiteral("wwwwwwwwwwww")));
  const int name = std::max(room - others, nameFloor);
  header->resizeSection(kNameColumn, name);
  const int missing = name + others - room;
  if (missing <= 0) return;
  int width = dialog.width() + missing;
  if (const QScreen* screen = dialog.screen())
    width = std::min(width, screen->availableGeometry().width());
  dialog.resize(width, dialog.height());
}

}  // namespace

void FitFileDialog(QFileDialog& dialog) {
  const int dpi = dialog.logicalDpiX();
  dialog.resize(std::max(dialog.width(), kWidth * dpi / 96),
                std::max(dialog.height(), kHeight * dpi / 96));
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (tree == nullptr || model == nullptr) return;
  // What a column holds is known once the folder is read, and again for each folder opened.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                   [&dialog, tree] { FitColumns(dialog, *tree); });
}
