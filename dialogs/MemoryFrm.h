#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

// The two memory limits. However the dialog closes, the caller takes DialogRamPercent and
// DialogFilePercent afterwards: they hold the stored values read when the dialog was shown,
// or the values just saved. Save writes "MaxFromRAM" and "MaxFromFile"; Cancel writes nothing.
class TMemory : public QDialog {
  Q_OBJECT

 public:
  static constexpr int32_t kLowestPercent = 1;
  static constexpr int32_t kMostRamPercent = 50;
  static constexpr int32_t kMostFilePercent = 100;
  static constexpr int32_t kDefaultRamPercent = 20;
  static constexpr int32_t kDefaultFilePercent = 100;

  explicit TMemory(QWidget* parent = nullptr);

  QLabel* lblMaxAllowedRAM;
  QLineEdit* txtMaxAllowedFile;
  UpDown* UpDown2;
  QLabel* lblMaxFile;
  QLineEdit* txtMaxAllowedRAM;
  UpDown* UpDown1;
  QLabel* lblMaxRAM;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  int32_t DialogRamPercent = kDefaultRamPercent;
  int32_t DialogFilePercent = kDefaultFilePercent;
  int32_t EnteredRamPercent = kDefaultRamPercent;
  int32_t EnteredFilePercent = kDefaultFilePercent;
  std::string Subkey;

  void OnActivate();
  void txtMaxAllowedRAMChange();
  void txtMaxAllowedFileChange();
  void OkButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
};
