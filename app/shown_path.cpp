/*
 * Cuts a path down while it is still bytes, then decodes what remains with Qt's file-name
 * decoding.
 */
#include "shown_path.h"

#include <QByteArray>
#include <QFile>

QString ShownName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return ShownPath(slash == std::string::npos ? path : path.substr(slash + 1));
}

QString ShownPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
