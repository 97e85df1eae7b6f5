// Qt's own file dialog as the window opens every one of them: not the desktop's, so that its
// texts are the translated ones on every desktop, and wide enough from the start that its
// columns (name, size, type, date) show whole rather than cut off at Qt's small default size.
#pragma once

#include <QSize>
#include <QString>

class QFileDialog;
class QWidget;

// The size a file dialog opens at, unless its own layout asks for more.
inline constexpr QSize FileDialogSize{900, 520};

// Gives a dialog made by the caller the window's way of opening.
void PrepareFileDialog(QFileDialog& dialog);

// Asks for an existing file to read, starting in `folder` with the first of `filters` (Qt's
// ";;"-separated form) chosen; empty when the dialog was cancelled.
QString AskOpenFileName(QWidget* parent, const QString& title, const QString& folder,
                        const QString& filters);
