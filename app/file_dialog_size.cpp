#include "app/file_dialog_size.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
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

// Widens a dialog on the screen by the same on either side, as it was centred, and keeps it
// within the screen's free area.
void Widen(QWidget& dialog, int width) {
  const int before = dialog.width();
  const QRect frame = dialog.frameGeometry();
  dialog.resize(width, dialog.height());
  const QScreen* screen = dialog.screen();
  if (!dialog.isVisible() || screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  dialog.move(GrownLeft(frame.x(), frame.width(), width - before, area.x(), area.width()),
              frame.y());
}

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
  Widen(dialog, GrownWidth(dialog.width(), missing, RoomOnScreen(dialog).width));
}

}  // namespace

DialogExtent OpeningExtent(DialogExtent current, int dpi, DialogExtent room) {
  const DialogExtent wanted{std::max(current.width, kWidth * dpi / 96),
                            std::max(current.height, kHeight * dpi / 96)};
  return {std::min(wanted.width, room.width), std::min(wanted.height, room.height)};
}

int GrownWidth(int current, int missing, int room) {
  return std::min(current + std::max(missing, 0), room);
}

int GrownLeft(int left, int frameWidth, int growth, int areaLeft, int areaWidth) {
  const int width = frameWidth + growth;
  const int centred = left - growth / 2;
  return std::max(areaLeft, std::min(centred, areaLeft + areaWidth - width));
}

void FitFileDialog(QFileDialog& dialog) {
  const DialogExtent size =
      OpeningExtent({dialog.width(), dialog.height()}, dialog.logicalDpiX(), RoomOnScreen(dialog));
  dialog.resize(size.width, size.height);
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (tree == nullptr || model == nullptr) return;
  // What a column holds is known once the folder is read, and again for each folder opened.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                   [&dialog, tree] { FitColumns(dialog, *tree); });
}
