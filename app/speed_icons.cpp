#include "app/speed_icons.h"

#include <QImage>
#include <QPixmap>
#include <QString>

namespace {

// Light grey from the glyph's own shading, so a disabled glyph keeps its shape.
QImage Greyed(const QImage& glyph) {
  QImage grey = glyph.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int alpha = qAlpha(line[x]);
      if (alpha == 0) continue;
      const int level = 150 + qGray(line[x]) * 90 / 255;
      line[x] = qRgba(level, level, level, alpha);
    }
  }
  return grey;
}

}  // namespace

// The glyphs are compiled into the window's static library, where nothing else would pull
// them into the program.
static void LoadGlyphs() {
  Q_INIT_RESOURCE(slivver);
}

QIcon SpeedIcon(const char* name) {
  static const bool loaded = (LoadGlyphs(), true);
  (void)loaded;
  const QImage glyph(QStringLiteral(":/icons/") + QString::fromLatin1(name) +
                     QStringLiteral(".xpm"));
  QIcon icon;
  if (glyph.isNull()) return icon;
  icon.addPixmap(QPixmap::fromImage(glyph), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(Greyed(glyph)), QIcon::Disabled);
  return icon;
}
