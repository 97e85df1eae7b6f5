/*
 * The constructor lays a read-only text box over two buttons and then sizes the box. One stored
 * string fills the box, is measured for its size and goes to the clipboard, so the three agree.
 */
#include "facts_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The text's size stops here; a longer path scrolls.
constexpr int LargestTextWidth = 900;
constexpr int LargestTextHeight = 600;

}  // namespace

TFactsDialog::TFactsDialog(const QString& facts, QWidget* parent)
    : QDialog(parent), facts_(facts), text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("DlgInformations"));
  setWindowTitle(QStringLiteral("Informations"));

  text_->setObjectName(QStringLiteral("EdInformations"));
  text_->setAccessibleName(QStringLiteral("Informations"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setPlainText(facts_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* copy = buttons->addButton(QStringLiteral("Copier"), QDialogButtonBox::ActionRole);
  copy->setObjectName(QStringLiteral("SpCopier"));
  // Dialog buttons take Enter when focused; with that off, Enter goes to the default button,
  // Fermer, even from here.
  copy->setAutoDefault(false);
  QPushButton* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("SpFermer"));
  close->setDefault(true);
  // An ActionRole button triggers neither accepted nor rejected, so its own click is connected and
  // the dialog stays open.
  connect(copy, &QPushButton::clicked, this, &TFactsDialog::CopyFacts);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  FitToFacts();
}

void TFactsDialog::CopyFacts() { QGuiApplication::clipboard()->setText(facts_); }

void TFactsDialog::FitToFacts() {
  const QFontMetrics metrics(text_->font());
  const QStringList lines = facts_.split(QLatin1Char('\n'));
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  // The frame, the document's margins and room for a scroll bar beside the text.
  const int margins = 2 * (text_->frameWidth() + 8) + metrics.averageCharWidth() * 4;
  const int width = std::min(widest + margins, LargestTextWidth);
  // Two spare lines are added: 10 lines spaced 16 with margins of 50 give 12 * 16 + 50 = 242.
  // Empty facts still split into one line.
  const int height = std::min(static_cast<int>(lines.size() + 2) * metrics.lineSpacing() + margins,
                              LargestTextHeight);
  // A minimum, not a fixed size: the user can enlarge the box but not shrink it below this.
  text_->setMinimumSize(width, height);
}
