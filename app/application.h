#pragma once
#include <QApplication>

class Prompts;

// The application object. An exception that escapes an event handler is shown in a message
// box and the program goes on, instead of ending it in the middle of the user's work.
class SlivverApplication : public QApplication {
  Q_OBJECT

 public:
  SlivverApplication(int& argc, char** argv, Prompts& prompts);

  bool notify(QObject* receiver, QEvent* event) override;
  // The report of an exception: its message under the application's title, stop icon.
  void ReportException(const char* message);

 private:
  Prompts& prompts_;
};
