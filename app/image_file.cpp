/*
 * Maps a file name's suffix, whatever its case, to an image format and encodes pictures into byte
 * arrays.
 */
#include "image_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

const char* ImageFormatOf(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "jpeg";
  if (suffix == QLatin1String("bmp")) return "bmp";
  return "png";
}

QByteArray EncodeImage(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly)) return {};
  QImageWriter writer(&buffer, format);
  // A failed write may leave partial bytes, so an empty array is returned instead.
  if (!writer.write(image)) return {};
  return bytes;
}
