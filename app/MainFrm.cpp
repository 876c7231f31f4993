/*
 * Builds the main window's widgets, menu and connections, then runs the start-up steps. The
 * constructor works in a fixed order. It sets an 8-point font and fixes the client area's size at
 * design pixels scaled from 96 dpi. It then creates the menu, speed bar, both group boxes,
 * progress bar and status panels, and watches their mouse moves. After that it connects handlers,
 * runs FormCreate, creates the dialogs, and finally fixes the window's size and places it. The
 * window registers itself with the Convert object for its lifetime. CurrentState copies the kept
 * fields into a State for reading.
 */
#include "app/MainFrm.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/box_owner.h"
#include "app/path_label.h"
#include "app/speed_icons.h"
#include "app/status_panels.h"
#include "dialogs/About.h"
#include "dialogs/BaseSize.h"
#include "dialogs/CutCharacter.h"
#include "dialogs/Diskette.h"
#include "dialogs/Extract.h"
#include "dialogs/FileType.h"
#include "dialogs/MemoryFrm.h"
#include "dialogs/Recovery.h"
#include "dialogs/list_box.h"
#include "engine/convert.h"
#include "planning/base_sizes.h"

namespace {

// The client area at 96 pixels per inch.
constexpr int kClientWidth = 431;
constexpr int kClientHeight = 300;

// Sets the Qt object name from a Latin-1 literal and hands back the same pointer, so each widget
// is created, named and stored in its member in one expression.
template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

}  // namespace

TMain::TMain(Convert& convert, UpdReg& updReg, Help& help, Prompts& prompts,
             DialogRunner& dialogRunner, QWidget* parent)
    : QMainWindow(parent),
      convert_(convert),
      updReg_(updReg),
      help_(help),
      prompts_(prompts),
      dialogRunner_(dialogRunner) {
  setObjectName(QStringLiteral("Main"));
  // Files dropped on the window are selected as the open dialogs select them.
  setAcceptDrops(true);
  // The converter reaches the window through this pointer; the destructor sets it back to null, so
  // it is never left pointing at a destroyed window.
  convert_.SetWindow(this);
  SetBoxOwner(this);

  // An 8-point face, as the window was laid out for; everything inside follows it.
  QFont face = font();
  face.setPointSize(8);
  setFont(face);

  auto* client = Named(new QWidget(this), "Client");
  // Every layout number below is a design pixel at 96 dpi; at 120 dpi this makes the client area
  // 538 by 375 (431 * 120 / 96 rounds down to 538).
  client->setFixedSize(Scaled(kClientWidth), Scaled(kClientHeight));
  setCentralWidget(client);

  BuildMenu();
  BuildSpeedBar(client);
  BuildBigFileGroup(client);
  BuildSmallFilesGroup(client);

  PBar = Named(new QProgressBar(client), "PBar");
  PBar->setGeometry(Scaled(5), Scaled(264), Scaled(420), Scaled(12));
  PBar->setRange(0, 100);
  PBar->setValue(0);
  // The percentage only where the bar holds a line of its font within its frame; the window
  // keeps its size for it.
  PBar->setTextVisible(PBar->height() >= PBar->fontMetrics().height() + 2);

  StatusBar = Named(new StatusPanels(client), "StatusBar");
  // The message panel reaches the window's right edge, so outcome texts get what room there is.
  StatusBar->setGeometry(Scaled(5), Scaled(280), Scaled(kClientWidth - 5), Scaled(17));

  // Mouse moves over the window steer the pointer while a transfer runs.
  for (QWidget* watched : std::initializer_list<QWidget*>{
           client, SpeedBar, BigFileGB, ActualSizeGB, SplitAFileBtn, FindPlaceToSmallFilesBtn,
           DoSplitBtn, SelfUnitBtn, JoinFilesBtn, FindPlaceToBigFileBtn, DoJoinBtn, ExitBtn,
           HintBtn, StopBtn}) {
    // Mouse tracking delivers moves with no button pressed; the installed filter hands each
    // watched widget's events to this window's eventFilter first.
    watched->setMouseTracking(true);
    watched->installEventFilter(this);
  }
  // Its moves are its own; the speed bar under it would show the hourglass.
  StopBtn->setAttribute(Qt::WA_NoMousePropagation);

  // Connections need every widget the Build steps created, since a connect from a null sender
  // makes no connection at all.
  ConnectHandlers();
  FormCreate();
  CreateDialogs();

  // A fixed single border: the size follows the client area and the menu bar.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Applies the fixed-size constraint now, so the window's final size is known when PlaceWindow
  // checks where its title bar would land.
  layout()->activate();
  PlaceWindow();
}

TMain::~TMain() {
  convert_.SetWindow(nullptr);
}

// Multiplies before dividing so small lengths keep their precision, then rounds down: 24 at 144
// dpi gives 36, and 5 at 120 dpi gives 6 (6.25 truncated).
int TMain::Scaled(int designPixels) const {
  return designPixels * logicalDpiX() / 96;
}

void TMain::BuildMenu() {
  QMenuBar* bar = menuBar();
  auto menu = [&](const char* name) {
    QMenu* m = Named(new QMenu(bar), name);
    // The menu bar's entry for a menu is its menuAction; it gets the menu's name plus "Action" so
    // it can be found by name like the other controls.
    m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
    bar->addMenu(m);
    return m;
  };
  auto item = [&](QMenu* m, const char* name, const QKeySequence& shortcut = {}) {
    QAction* action = Named(new QAction(m), name);
    // An empty key sequence, the default, leaves the item with no shortcut.
    action->setShortcut(shortcut);
    m->addAction(action);
    return action;
  };
  // Check marks belong to the program, not to the click: a checkable item gets its state back
  // before any handler runs, so each handler sees the state as it was and sets it itself.
  auto checkItem = [&](QMenu* m, const char* name) {
    QAction* action = item(m, name);
    action->setCheckable(true);
    // The triggered signal carries the new state, and setting its opposite restores the old one.
    // This connection is made before ConnectHandlers and ConnectOptionCommands run, and Qt calls
    // slots in connection order, so the restore always comes first.
    connect(action, &QAction::triggered, action,
            [action](bool checked) { action->setChecked(!checked); });
    return action;
  };
  auto separator = [&](QMenu* m, const char* name) {
    // Separators are actions too; naming them lets them be found by objectName like every other
    // menu entry.
    QAction* action = m->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };

  File1 = menu("File1");
  ChooseSplitAFile = item(File1, "ChooseSplitAFile", QKeySequence(Qt::CTRL | Qt::Key_A));
  FindPlaceToSmallFiles = item(File1, "FindPlaceToSmallFiles", QKeySequence(Qt::CTRL | Qt::Key_B));
  DoSplit = item(File1, "DoSplit", QKeySequence(Qt::CTRL | Qt::Key_S));
  N1 = separator(File1, "N1");
  CreateUnslivverFile = item(File1, "CreateUnslivverFile", QKeySequence(Qt::CTRL | Qt::Key_R));
  N2 = separator(File1, "N2");
  JoinFiles = item(File1, "JoinFiles", QKeySequence(Qt::CTRL | Qt::Key_D));
  FindPlaceToBigFile = item(File1, "FindPlaceToBigFile", QKeySequence(Qt::CTRL | Qt::Key_E));
  DoJoin = item(File1, "DoJoin", QKeySequence(Qt::CTRL | Qt::Key_J));
  VerifySmallFiles = item(File1, "VerifySmallFiles");
  RepairSmallFiles = item(File1, "RepairSmallFiles");
  N3 = separator(File1, "N3");
  ClearRegistry = item(File1, "ClearRegistry");
  Exit = item(File1, "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q));

  ChangeOfDisk = menu("ChangeOfDisk");
  ChangeAlways = checkItem(ChangeOfDisk, "ChangeAlways");
  ChangeSometimes = checkItem(ChangeOfDisk, "ChangeSometimes");
  ChangeNever = checkItem(ChangeOfDisk, "ChangeNever");

  Memory1 = menu("Memory1");
  MemoryUsage = item(Memory1, "MemoryUsage", QKeySequence(Qt::CTRL | Qt::Key_M));

  Language1 = menu("Language1");
  LanguageEnglish = checkItem(Language1, "LanguageEnglish");
  LanguageSwedish = checkItem(Language1, "LanguageSwedish");

  Options = menu("Options");
  RemoveSmall = checkItem(Options, "RemoveSmall");
  RemoveBig = checkItem(Options, "RemoveBig");
  RemoveSelf = checkItem(Options, "RemoveSelf");
  EraseFloppies = checkItem(Options, "EraseFloppies");
  WriteChecksums = checkItem(Options, "WriteChecksums");
  RecoveryFiles = item(Options, "RecoveryFiles");
  N5 = separator(Options, "N5");
  Extract = checkItem(Options, "Extract");
  CutAtChar = checkItem(Options, "CutAtChar");
  ChooseFiletype = checkItem(Options, "ChooseFiletype");

  Help1 = menu("Help1");
  Hint = item(Help1, "Hint", QKeySequence(Qt::CTRL | Qt::Key_H));
  About = item(Help1, "About", QKeySequence(Qt::CTRL | Qt::Key_O));
}

void TMain::BuildSpeedBar(QWidget* client) {
  // Two hairlines under the menu, as the form has them.
  Bevel1 = Named(new QFrame(client), "Bevel1");
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  // The hairlines stay one pixel thick at any dpi; only their length is scaled.
  Bevel1->setGeometry(0, 0, Scaled(kClientWidth), 1);
  Bevel2 = Named(new QFrame(client), "Bevel2");
  Bevel2->setFrameStyle(QFrame::HLine | QFrame::Raised);
  Bevel2->setGeometry(0, 1, Scaled(kClientWidth), 1);

  SpeedBar = Named(new QFrame(client), "SpeedBar");
  SpeedBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
  SpeedBar->setGeometry(0, 0, Scaled(kClientWidth), Scaled(32));
  // The speed bar is created after the bevels and covers the same top rows, so lowering it beneath
  // its siblings keeps both hairlines visible.
  SpeedBar->lower();

  // Each entry points at the member that receives its button, so the loop below fills all ten
  // fields from one table.
  struct Place {
    QToolButton** button;
    const char* name;
    int left;
    int width;
  };
  // Left edges and widths are design pixels. The larger gaps split the buttons into groups:
  // SelfUnitBtn ends at 105 and JoinFilesBtn starts at 131, and DoJoinBtn ends at 206 and StopBtn
  // starts at 232.
  const Place places[] = {
      {&SplitAFileBtn, "SplitAFileBtn", 5, 24},
      {&FindPlaceToSmallFilesBtn, "FindPlaceToSmallFilesBtn", 30, 24},
      {&DoSplitBtn, "DoSplitBtn", 55, 25},
      {&SelfUnitBtn, "SelfUnitBtn", 80, 25},
      {&JoinFilesBtn, "JoinFilesBtn", 131, 24},
      {&FindPlaceToBigFileBtn, "FindPlaceToBigFileBtn", 156, 24},
      {&DoJoinBtn, "DoJoinBtn", 181, 25},
      {&StopBtn, "StopBtn", 232, 24},
      {&ExitBtn, "ExitBtn", 257, 24},
      {&HintBtn, "HintBtn", 310, 114},
  };
  for (const Place& place : places) {
    auto* button = Named(new QToolButton(SpeedBar), place.name);
    button->setGeometry(Scaled(place.left), Scaled(4), Scaled(place.width), Scaled(24));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(SpeedIcon(place.name));
    button->setIconSize(QSize(Scaled(16), Scaled(16)));
    // Without focus, a click on a speed button leaves keyboard focus where it was, for example in
    // the size field.
    button->setFocusPolicy(Qt::NoFocus);
    *place.button = button;
  }
  // Only the Hint button is wide enough (114) for a caption, so it alone shows text beside its
  // icon.
  HintBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Of the speed buttons, only SplitAFileBtn, JoinFilesBtn, ExitBtn and HintBtn start enabled.
  FindPlaceToSmallFilesBtn->setEnabled(false);
  DoSplitBtn->setEnabled(false);
  SelfUnitBtn->setEnabled(false);
  FindPlaceToBigFileBtn->setEnabled(false);
  DoJoinBtn->setEnabled(false);
  StopBtn->setEnabled(false);
}

void TMain::PlaceHintBtn() {
  // Its own width, or the caption's where a language needs more; the right edge stays.
  const int right = Scaled(310 + 114);
  // Keeps the right edge at design pixel 424 and grows leftward when needed. At 96 dpi, a caption
  // needing 140 pixels puts the button at x 284; one needing 100 keeps width 114 at x 310.
  const int width = std::max(Scaled(114), HintBtn->sizeHint().width());
  HintBtn->setGeometry(right - width, Scaled(4), width, Scaled(24));
}

void TMain::BuildBigFileGroup(QWidget* client) {
  BigFileGB = Named(new QGroupBox(client), "BigFileGB");
  BigFileGB->setGeometry(Scaled(5), Scaled(40), Scaled(420), Scaled(65));

  lblBigFileName = Named(new QLabel(BigFileGB), "lblBigFileName");
  BigFileName = Named(new PathLabel(BigFileGB), "BigFileName");
  lblBigFileSize = Named(new QLabel(BigFileGB), "lblBigFileSize");
  BigFileSize = Named(new QLabel(BigFileGB), "BigFileSize");
  BigFileSize->setMinimumWidth(Scaled(90));

  const char* units[] = {"B", "kB", "MB", "GB", "TB"};
  QRadioButton** buttons[] = {&BigFileRB1, &BigFileRB2, &BigFileRB3, &BigFileRB4, &BigFileRB5};
  auto* unitRow = new QHBoxLayout;
  unitRow->setSpacing(Scaled(6));
  // Stretch 1 gives the size text all spare room in the row, so the five unit buttons keep their
  // natural width at its right.
  unitRow->addWidget(BigFileSize, 1);
  for (int i = 0; i < 5; ++i) {
    // Builds the names BigFileRB1 through BigFileRB5, matching the members each button is stored
    // in.
    const QByteArray name = "BigFileRB" + QByteArray::number(i + 1);
    *buttons[i] = Named(new QRadioButton(QString::fromLatin1(units[i]), BigFileGB), name.data());
    unitRow->addWidget(*buttons[i]);
  }

  auto* grid = new QGridLayout(BigFileGB);
  grid->setContentsMargins(Scaled(8), Scaled(2), Scaled(8), Scaled(4));
  grid->setHorizontalSpacing(Scaled(8));
  grid->setVerticalSpacing(Scaled(2));
  grid->addWidget(lblBigFileName, 0, 0);
  grid->addWidget(BigFileName, 0, 1);
  grid->addWidget(lblBigFileSize, 1, 0);
  grid->addLayout(unitRow, 1, 1);
  // Only the value column stretches, so the captions in column 0 keep their own width.
  grid->setColumnStretch(1, 1);
}

void TMain::BuildSmallFilesGroup(QWidget* client) {
  ActualSizeGB = Named(new QGroupBox(client), "ActualSizeGB");
  ActualSizeGB->setGeometry(Scaled(5), Scaled(112), Scaled(420), Scaled(145));

  lblSmallFileNames = Named(new QLabel(ActualSizeGB), "lblSmallFileNames");
  SmallFileNames = Named(new PathLabel(ActualSizeGB), "SmallFileNames");

  BaseSizeHeadline = Named(new QLabel(ActualSizeGB), "BaseSizeHeadline");
  CBBaseSize = Named(new QComboBox(ActualSizeGB), "CBBaseSize");
  CBBaseSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Room for every built-in caption; a longer caption of the user's own is cut.
  int widest = 0;
  // Measures each built-in base-size caption in the combo box's own font to find the widest.
  for (const BaseSizeRow& row : kDefaultBaseSizes) {
    widest = std::max(
        widest, CBBaseSize->fontMetrics().horizontalAdvance(QString::fromUtf8(row.description)));
  }
  const int x = CBBaseSize->fontMetrics().horizontalAdvance(QLatin1Char('X'));
  // Converts pixels to a count of 'X' widths, rounding up. With a widest caption of 130 pixels and
  // an 'X' of 7, (130 + 6) / 7 gives 19 characters, and never fewer than 14.
  CBBaseSize->setMinimumContentsLength(std::max(14, (widest + x - 1) / x));
  rbSizeBase = Named(new QRadioButton(ActualSizeGB), "rbSizeBase");
  rbSizeFree = Named(new QRadioButton(ActualSizeGB), "rbSizeFree");
  ApplyBaseSize = Named(new QPushButton(ActualSizeGB), "ApplyBaseSize");

  SmallerSize = Named(new QLabel(ActualSizeGB), "SmallerSize");
  // A long caption takes two lines rather than squeezing the columns beside it.
  SmallerSize->setWordWrap(true);
  SmallerSizesLB = Named(new ListBox(ActualSizeGB), "SmallerSizesLB");
  // Every row gets the first row's height, which spares the list from measuring each line as a
  // transfer adds them.
  SmallerSizesLB->setUniformItemSizes(true);
  SmallerSizesLB->setMinimumSize(Scaled(70), Scaled(40));
  lblNrFiles = Named(new QLabel(ActualSizeGB), "lblNrFiles");

  ChangeItem = Named(new QLabel(ActualSizeGB), "ChangeItem");
  lblNewSize = Named(new QLabel(ActualSizeGB), "lblNewSize");
  txtNewSize = Named(new QLineEdit(ActualSizeGB), "txtNewSize");
  txtNewSize->setMaximumWidth(Scaled(110));
  // A file dropped here is meant for the window, not typed into the size.
  txtNewSize->setAcceptDrops(false);
  ApplyNewSize = Named(new QPushButton(ActualSizeGB), "ApplyNewSize");

  auto* names = new QHBoxLayout;
  names->setSpacing(Scaled(8));
  names->addWidget(lblSmallFileNames);
  names->addWidget(SmallFileNames, 1);

  auto* base = new QVBoxLayout;
  base->setSpacing(Scaled(1));
  base->addWidget(BaseSizeHeadline);
  base->addWidget(CBBaseSize);
  base->addWidget(rbSizeBase);
  base->addWidget(rbSizeFree);
  base->addStretch(1);
  base->addWidget(ApplyBaseSize);

  auto* pieces = new QVBoxLayout;
  pieces->setSpacing(Scaled(1));
  pieces->addWidget(SmallerSize);
  pieces->addWidget(SmallerSizesLB, 1);
  pieces->addWidget(lblNrFiles);

  auto* change = new QVBoxLayout;
  change->setSpacing(Scaled(1));
  change->addWidget(ChangeItem);
  change->addWidget(lblNewSize);
  change->addWidget(txtNewSize);
  change->addStretch(1);
  change->addWidget(ApplyNewSize);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(Scaled(6));
  columns->addLayout(base, 0);
  // Only the piece-size column takes spare width; the base-size and change columns keep their
  // natural width on either side.
  columns->addLayout(pieces, 1);
  columns->addLayout(change, 0);

  auto* outer = new QVBoxLayout(ActualSizeGB);
  outer->setContentsMargins(Scaled(6), 0, Scaled(6), Scaled(4));
  outer->setSpacing(Scaled(2));
  outer->addLayout(names);
  outer->addLayout(columns, 1);

  // The piece list and the controls that change one piece's size start disabled.
  SmallerSizesLB->setEnabled(false);
  txtNewSize->setEnabled(false);
  ChangeItem->setEnabled(false);
  ApplyNewSize->setEnabled(false);
}

void TMain::ConnectHandlers() {
  connect(Exit, &QAction::triggered, this, &TMain::ExitClick);
  connect(ExitBtn, &QToolButton::clicked, this, &TMain::ExitClick);
  connect(ClearRegistry, &QAction::triggered, this, &TMain::ClearRegistryClick);
  connect(LanguageEnglish, &QAction::triggered, this, &TMain::LanguageEnglishClick);
  connect(LanguageSwedish, &QAction::triggered, this, &TMain::LanguageSwedishClick);

  // A click on a line, or moving through the lines with the keys; the transfer's own
  // selection of a line is neither.
  connect(SmallerSizesLB, &ListBox::rowClicked, this, &TMain::SmallerSizesLBClick);
  // textChanged also fires when code sets the text, unlike textEdited, so the handler runs for
  // programmatic changes too.
  connect(txtNewSize, &QLineEdit::textChanged, this, &TMain::txtNewSizeChange);
  connect(ApplyNewSize, &QPushButton::clicked, this, &TMain::ApplyNewSizeClick);
  // Only a choice of the user's; the selection that loading the table makes is not one.
  connect(CBBaseSize, &QComboBox::activated, this, &TMain::CBBaseSizeChange);
  connect(ApplyBaseSize, &QPushButton::clicked, this, &TMain::ApplyBaseSizeClick);
  // clicked fires on a user click but not on setChecked, so code can set the size mode without
  // running these handlers; the same holds for the unit buttons below.
  connect(rbSizeFree, &QRadioButton::clicked, this, &TMain::rbSizeFreeClick);
  connect(rbSizeBase, &QRadioButton::clicked, this, &TMain::rbSizeBaseClick);
  connect(BigFileRB1, &QRadioButton::clicked, this, &TMain::BigFileRB1Click);
  connect(BigFileRB2, &QRadioButton::clicked, this, &TMain::BigFileRB2Click);
  connect(BigFileRB3, &QRadioButton::clicked, this, &TMain::BigFileRB3Click);
  connect(BigFileRB4, &QRadioButton::clicked, this, &TMain::BigFileRB4Click);
  connect(BigFileRB5, &QRadioButton::clicked, this, &TMain::BigFileRB5Click);
  ConnectFileCommands();
  ConnectOptionCommands();
}

void TMain::CreateDialogs() {
  // Each dialog gets this window as parent, so Qt deletes all of them with the window.
  AboutBox = new TAboutBox(this);
  frmDisk = new TfrmDisk(DiskCount, this);
  Memory = new TMemory(this);
  FrmBaseSize = new TFrmBaseSize(this);
  FrmFileType = new TFrmFileType(prompts_, this);
  frmExtract = new TfrmExtract(Range, SplitLimit, this);
  frmCutChar = new TfrmCutChar(this);
  Recovery = new TRecovery(this);
}

TMain::State TMain::CurrentState() const {
  // Designated initializers must follow State's declaration order, so a field added to State
  // belongs at the same place here.
  return State{
      .MaxRamPercent = MaxRamPercent,
      .MaxFilePercent = MaxFilePercent,
      .SizeUnit = SizeUnit,
      .BaseSizeIndex = BaseSizeIndex,
      .PauseMode = PauseMode,
      .AddedFileType = AddedFileType,
      .SplitPath = SplitPath,
      .JoinPath = JoinPath,
      .StartFolder = StartFolder,
      .BaseSizeValues = BaseSizeValues,
      .UseFreeSpace = UseFreeSpace,
      .RemoveSmallFiles = RemoveSmallFiles,
      .RemoveBigFile = RemoveBigFile,
      .RemoveSelfUnit = RemoveSelfUnit,
      .EraseFloppyDisks = EraseFloppyDisks,
      .CutEnabled = CutEnabled,
      .CutAscii = CutAscii,
      .CutKeyBtn = CutKeyBtn,
      .PiecesOnRemovable = PiecesOnRemovable,
      .SelectedFiles = SelectedFiles,
      .SelectedFileSizes = SelectedFileSizes,
      .SelectedForms = SelectedForms,
      .SplitBases = SplitBases,
      .SplitCounts = SplitCounts,
      .Range = Range,
      .SplitLimit = SplitLimit,
      .DiskCount = DiskCount,
  };
}
