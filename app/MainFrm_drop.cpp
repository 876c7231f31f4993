// Files dropped on the main window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "app/MainFrm.h"

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

bool AnyFile(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (QFileInfo(QString::fromStdString(path)).isFile()) return true;
  }
  return false;
}

}  // namespace

bool TMain::Transferring() const {
  // The commands enable the stop button for exactly the time of a transfer.
  return StopBtn->isEnabled();
}

void TMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!Transferring() && AnyFile(LocalFiles(event->mimeData()))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TMain::dragMoveEvent(QDragMoveEvent* event) {
  if (Transferring()) {
    event->ignore();
  } else {
    event->acceptProposedAction();
  }
}

void TMain::dropEvent(QDropEvent* event) {
  // A selection changed under a running transfer would change what it works on.
  if (Transferring()) {
    event->ignore();
    return;
  }
  if (SelectDroppedFiles(LocalFiles(event->mimeData()))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}
