#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "platform/files.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The program's name, version and maker, with links for mail and the home page and a button
// that shows the same lines as a text file. The box has no result for the caller.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  QGroupBox* gbxInfo;
  QListWidget* ListBox1;
  QLabel* lblMail;
  QLabel* lblVelund;
  QPushButton* OnFileBtn;

  std::string MakerName;
  std::string MakerStreet;
  std::string MakerTown;
  std::string MakerMail;
  std::string HomePage;
  std::string InfoFile;

  void OnActivate();
  void OnFileBtnClick();
  void lblMailClick();
  void OnClickVelund();
  void WriteInfoLines(bool toFile);
  void AddInfoLine(const std::string& line, bool toFile);

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::File infoOut_;
  // Information files handed to the desktop's opener. It returns before the viewer it starts
  // has read the file, so those files are deleted when the box goes, at the program's end.
  std::vector<std::string> filesShownByDesktop_;
};
