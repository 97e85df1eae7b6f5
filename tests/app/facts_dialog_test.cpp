// The « Informations » dialog alone: its title, the facts shown whole and unchangeable, « Copier »
// putting all of them on the clipboard, and its closing.
#include "facts_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include "pointfiles/point_facts.h"

namespace {

// The facts of a small file, as the core writes them: accents, the narrow no-break spaces of
// the counts and the indented box lines all travel through the conversion.
QString SomeFacts() {
  lumivex::TScene scene;
  scene.Points[0] = {-2.0, 0.0, 1.0};
  scene.Points[1] = {3.0, -1.5, 1.0};
  scene.PointCount = 2;
  scene.Fields.Colours = true;
  const lumivex::TFileFacts file{"/home/léa/relevés/salle 2.ply",
                                 lumivex::TReadFormat::PlyBinaryBigEndian, 1234567,
                                 lumivex::TNormals::Present};
  return QString::fromUtf8(lumivex::FileFactsText(scene, file));
}

QPushButton* Button(const QDialog& dialog, const char* name) {
  return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

QPlainTextEdit* Text(const QDialog& dialog) {
  return dialog.findChild<QPlainTextEdit*>(QStringLiteral("EdInformations"));
}

TEST(FactsDialog, ShowsTheFactsWholeUnderItsTitleAndLetsNoneBeChanged) {
  const QString facts = SomeFacts();
  TFactsDialog dialog(facts);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Informations"));
  QPlainTextEdit* text = Text(dialog);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), facts);
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("PLY binaire gros-boutiste")));
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("1\u202F234\u202F567")));
  EXPECT_TRUE(text->isReadOnly());
  ASSERT_NE(Button(dialog, "SpCopier"), nullptr);
  EXPECT_EQ(Button(dialog, "SpCopier")->text(), QStringLiteral("Copier"));

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  text->setFocus();
  QTest::keyClicks(text, QStringLiteral("xyz"));
  EXPECT_EQ(text->toPlainText(), facts);
  // Every line shows whole, and every line at once.
  EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
}

TEST(FactsDialog, CopiesAllTheFactsWhateverIsSelected) {
  const QString facts = SomeFacts();
  TFactsDialog dialog(facts);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QApplication::clipboard()->setText(QStringLiteral("autre chose"));
  QPlainTextEdit* text = Text(dialog);
  QTextCursor cursor = text->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(5, QTextCursor::KeepAnchor);  // « Nom : » only
  text->setTextCursor(cursor);
  QTest::mouseClick(Button(dialog, "SpCopier"), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), facts);
  EXPECT_TRUE(dialog.isVisible());  // copying leaves the dialog open
}

TEST(FactsDialog, ClosesByItsButtonAndByEscape) {
  {
    TFactsDialog dialog(SomeFacts());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    ASSERT_NE(Button(dialog, "SpFermer"), nullptr);
    EXPECT_EQ(Button(dialog, "SpFermer")->text(), QStringLiteral("Fermer"));
    QTest::mouseClick(Button(dialog, "SpFermer"), Qt::LeftButton);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
  }
  {
    TFactsDialog dialog(SomeFacts());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(Text(dialog), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  }
}

}  // namespace
