/*
 * Shows the program's information lines in a list, with two clickable labels and a button. Every
 * show or reactivation reloads the maker fields from constants and redraws the list and captions
 * in the current language through OnActivate. The button writes the same lines, each ended by CR
 * LF, to a file in the working folder and opens it in a viewer. Files left to the desktop's opener
 * are deleted by the destructor.
 */
#include "dialogs/About.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/about_info.h"
#include "dialogs/dialog_support.h"
#include "dialogs/shell_open.h"
#include "texts/help.h"

namespace {

constexpr int kListWidth = 300;
constexpr int kListHeight = 116;

QLabel* LinkLabel(const char* name, int pixelHeight, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setCursor(Qt::PointingHandCursor);
  QFont font = label->font();
  font.setPixelSize(pixelHeight);
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(palette);
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");

  gbxInfo = new QGroupBox("Information", this);
  gbxInfo->setObjectName("gbxInfo");

  ListBox1 = new QListWidget(gbxInfo);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
  ListBox1->setFocusPolicy(Qt::NoFocus);
  QPalette listPalette = ListBox1->palette();
  listPalette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
  ListBox1->setPalette(listPalette);
  // Sized for eleven text rows plus a margin, and never lower than kListHeight.
  ListBox1->setFixedHeight(std::max(kListHeight, ListBox1->fontMetrics().height() * 11 + 8));

  lblMail = LinkLabel("lblMail", 11, gbxInfo);
  lblVelund = LinkLabel("lblVelund", 12, gbxInfo);
  // QLabel has no click signal, so eventFilter turns a left-button release on either label into
  // that label's handler.
  lblMail->installEventFilter(this);
  lblVelund->installEventFilter(this);

  OnFileBtn = new QPushButton(gbxInfo);
  OnFileBtn->setObjectName("OnFileBtn");
  OnFileBtn->setCursor(Qt::PointingHandCursor);
  OnFileBtn->setMinimumWidth(144);
  OnFileBtn->setAutoDefault(false);
  connect(OnFileBtn, &QPushButton::clicked, this, &TAboutBox::OnFileBtnClick);

  auto* links = new QVBoxLayout;
  links->addWidget(lblMail);
  links->addWidget(lblVelund);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(links);
  bottom->addStretch();
  bottom->addWidget(OnFileBtn, 0, Qt::AlignBottom);

  auto* info = new QVBoxLayout(gbxInfo);
  info->addWidget(ListBox1);
  info->addLayout(bottom);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(gbxInfo);
}

TAboutBox::~TAboutBox() {
  for (const std::string& path : filesShownByDesktop_) platform::DeleteFile(path);
}

void TAboutBox::showEvent(QShowEvent* event) {
  // OnActivate runs before FitToTexts, so the box is fitted to the texts just set.
  OnActivate();
  FitToTexts(this);
  QDialog::showEvent(event);
}

bool TAboutBox::event(QEvent* event) {
  // Coming back to the box from another window activates it again.
  if (event->type() == QEvent::WindowActivate) OnActivate();
  return QDialog::event(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == lblMail) {
      lblMailClick();
      return true;
    }
    if (watched == lblVelund) {
      OnClickVelund();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Runs on each show and activation, so the texts follow a language change made while the box was
// away. The list is cleared before it is refilled, so no line appears twice.
void TAboutBox::OnActivate() {
  MakerName = kMakerName;
  MakerStreet = kMakerStreet;
  MakerTown = kMakerTown;
  MakerMail = kMakerMail;
  HomePage = kHomePage;
  lblVelund->setToolTip(QString::fromUtf8(HomePage));
  lblMail->setToolTip(QString::fromUtf8(MakerMail));
  setWindowTitle(TextQ(kTextAbout));

  ListBox1->clear();
  WriteInfoLines(false);
  // Widens the list to its longest line plus frame and a 12-pixel margin; e.g. a 350-pixel line
  // with 2-pixel frames gives 366. It never narrows below kListWidth.
  int widest = kListWidth;
  for (int row = 0; row < ListBox1->count(); ++row) {
    widest =
        std::max(widest, ListBox1->fontMetrics().horizontalAdvance(ListBox1->item(row)->text()) +
                             2 * ListBox1->frameWidth() + 12);
  }
  ListBox1->setFixedWidth(widest);

  OnFileBtn->setText(TextQ(kTextInformationOnFile));
  lblMail->setText(TextQ(kTextSendEmail));
  lblVelund->setText(TextQ(kTextVisitHomePage));
}

void TAboutBox::WriteInfoLines(bool toFile) {
  // The same lines feed both the list and the file, built from the fields OnActivate filled.
  const MakerData maker{MakerName, MakerStreet, MakerTown, MakerMail, HomePage};
  for (const std::string& line : InfoLines(CurrentLanguage, maker)) AddInfoLine(line, toFile);
}

void TAboutBox::AddInfoLine(const std::string& line, bool toFile) {
  if (!toFile) {
    ListBox1->addItem(QString::fromUtf8(line));
    return;
  }
  const std::string withEnd = line + "\r\n";
  // infoOut_ must already be open; OnFileBtnClick opens it around WriteInfoLines(true).
  infoOut_.Write(withEnd.data(), static_cast<int64_t>(withEnd.size()));
}

void TAboutBox::OnFileBtnClick() {
  const std::string folder = platform::WorkingDirectory();
  // With no working folder, nothing is written.
  if (folder.empty()) return;
  InfoFile = InfoFilePath(folder);
  infoOut_ = platform::File::CreateReplacing(InfoFile);
  if (!infoOut_.IsOpen()) return;
  WriteInfoLines(true);
  infoOut_.Close();

  const int status = shell::ViewAndWait(InfoFile);
  // A file handed to the desktop's opener is kept and remembered once, for deletion by the
  // destructor. Otherwise, including when viewing fails, it is deleted at once.
  if (status >= 0 && shell::ViewerIsDesktopDefault()) {
    if (std::find(filesShownByDesktop_.begin(), filesShownByDesktop_.end(), InfoFile) ==
        filesShownByDesktop_.end()) {
      filesShownByDesktop_.push_back(InfoFile);
    }
    return;
  }
  platform::DeleteFile(InfoFile);
}

void TAboutBox::lblMailClick() {
  shell::OpenAddress("mailto:" + MakerMail);
}

void TAboutBox::OnClickVelund() {
  shell::OpenAddress(HomePage);
}
