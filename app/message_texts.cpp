/*
 * Builds the message panel's texts in each language below LanguageCount, with every "%1" replaced
 * by a fixed count, so the panel can be measured against its widest text.
 */
#include "app/message_texts.h"

#include "texts/help.h"

QString MessageText(int language, int n) {
  // The most pieces a series can have.
  return QString::fromUtf8(TextIn(language, n))
      .replace(QStringLiteral("%1"), QStringLiteral("32736"));
}

QStringList AllMessageTexts() {
  QStringList texts;
  for (int language = 0; language < LanguageCount; ++language) {
    for (int n : kTransferMessages) texts << MessageText(language, n);
    for (int n : kMessageTexts) texts << MessageText(language, n);
  }
  return texts;
}
