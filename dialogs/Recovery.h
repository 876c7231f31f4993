#pragma once
#include <QDialog>
#include <cstdint>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

// How many lost or damaged pieces a split's recovery files can rebuild, with the space that
// takes beside the box. However the dialog closes, the caller takes DialogPieces afterwards:
// the stored value read when the dialog was shown, or the value just saved. Save writes
// "RecoveryPieces" in the subkey "Recovery"; Cancel writes nothing.
class TRecovery : public QDialog {
  Q_OBJECT

 public:
  static constexpr int32_t kMostPieces = 100;

  explicit TRecovery(QWidget* parent = nullptr);

  // The planned piece sizes (index 0 holds no piece), for the share shown; none when no big
  // file is planned.
  void SetPlan(std::vector<int64_t> pieceSizes) { pieceSizes_ = std::move(pieceSizes); }

  QLabel* lblRebuild;
  QLineEdit* txtPieces;
  UpDown* udPieces;
  QLabel* lblFiles;
  QLabel* lblShare;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  int32_t DialogPieces = 0;
  int32_t EnteredPieces = 0;

  void OnActivate();
  void txtPiecesChange();
  void OkButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Puts the share beside the sentence, or on a line of its own below it.
  void PutShareBeside(bool beside);
  // The share text for this many recovery pieces; none for none.
  QString ShareFor(int32_t pieces) const;
  void ShowShare();
  std::vector<int64_t> pieceSizes_;
  QHBoxLayout* sentence_ = nullptr;
  QHBoxLayout* shareLine_ = nullptr;
};
