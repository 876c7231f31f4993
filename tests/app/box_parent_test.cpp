// Guards against a box that follows a question opening in the middle of the screen: just
// after the question closes no window is active, and the box took Qt's hidden leader window
// as its parent.
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "app/main_window_fixture.h"
#include "app/qt_prompts.h"

namespace {

class BoxesOverTheWindow : public MainWindowTest {
 protected:
  struct Seen {
    QWidget* parent;
    QRect frame;
  };

  // Answers every real box or file dialog as it opens, noting where it was.
  void AnswerEach() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* open = QApplication::activeModalWidget();
      if (open == nullptr || !open->isVisible()) return;
      seen.push_back({open->parentWidget(), open->frameGeometry()});
      if (auto* box = qobject_cast<QMessageBox*>(open)) {
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(open)) {
        dialog->reject();
      }
    });
    timer_.start();
  }

  std::vector<Seen> seen;

 private:
  QTimer timer_;
};

TEST_F(BoxesOverTheWindow, ABoxAfterAQuestionIsCentredOverTheMainWindow) {
  TMain& w = Start();
  w.show();
  // Away from the middle of the screen, where a box without a parent opens.
  w.move(20, 10);
  QCoreApplication::processEvents();
  QtPrompts prompts;
  AnswerEach();

  EXPECT_EQ(prompts.MessageBox("Would you like to go on?", "Go On or Quit", Buttons::YesNo,
                               Icon::Question),
            Answer::Yes);
  prompts.MessageBox("The splitting/restoring was not finished!", "The program was interrupted!",
                     Buttons::Ok, Icon::Exclamation);
  FileDialogRequest request;
  request.title = "Open";
  request.startFolder = Dir();
  EXPECT_FALSE(prompts.OpenFiles(request));

  ASSERT_EQ(seen.size(), 3u);
  const QPoint middle = w.frameGeometry().center();
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].parent, &w);
    if (i < 2) {
      EXPECT_LE(std::abs(seen[i].frame.center().x() - middle.x()), 2) << seen[i].frame.x();
      EXPECT_LE(std::abs(seen[i].frame.center().y() - middle.y()), 2) << seen[i].frame.y();
    }
  }
}

}  // namespace
