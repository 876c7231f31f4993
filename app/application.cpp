/*
 * Runs every event through a handler that shows an escaping exception to the user, using the given
 * prompts.
 */
#include "app/application.h"

#include <exception>

#include "engine/prompts.h"

SlivverApplication::SlivverApplication(int& argc, char** argv, Prompts& prompts)
    : QApplication(argc, argv), prompts_(prompts) {}

bool SlivverApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportException(error.what());
  } catch (...) {
    ReportException("Unknown error");
  }
  // Reached only after an exception has been reported; the event counts as not handled.
  return false;
}

void SlivverApplication::ReportException(const char* message) {
  prompts_.MessageBox(message, applicationDisplayName().toStdString(), Buttons::Ok, Icon::Stop);
}
