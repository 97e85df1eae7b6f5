// How a path that the file system spells in bytes is shown to the user: decoded as the system
// decodes file names, only ever to be displayed, never to open the file again.
#pragma once

#include <QString>
#include <string>

// The last component of `path`: what titles and messages name a file by.
QString ShownName(const std::string& path);
// The whole of `path`.
QString ShownPath(const std::string& path);
