// A picture as the file an export writes: its format from the name's extension and its bytes
// encoded in memory, shared by Ctrl+E and the picture written from the command line.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The format an export writes for the path's extension: "jpeg" for .jpg and .jpeg, "bmp" for
// .bmp, "png" for none or any other, as the name is written as it was chosen.
const char* ImageFormatOf(const QString& path);

// The picture encoded in memory; empty when it could not be encoded. Needs no application
// object: the formats are those Qt's image library reads without one.
QByteArray EncodeImage(const QImage& image, const char* format);
