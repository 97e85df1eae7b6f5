// The curve dialog alone: its fields, its live line, its examples, « Tracer » and the settings it
// keeps, with a Draw of the test's own.
#include "curve_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "formula/curve_examples.h"
#include "settings.h"

namespace {

inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

class CurveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("lumivex3d")));
    // Has to come before Make: the dialog takes its start values from the settings and would
    // otherwise read, and later overwrite, those of the user.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    Make();
  }
  void TearDown() override {
    // The dialog goes first, while the settings path still points at the scratch directory.
    dialog.reset();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  }
  // Tests also call it midway to get a fresh dialog: the settings in the scratch directory stay,
  // and the fields are filled anew.
  void Make() {
    dialog = std::make_unique<TCurveDialog>();
    // The lambdas read the fixture's members when they are called, so a test can change limit or
    // skipped after the dialog exists.
    dialog->PointLimit = [this] { return limit; };
    dialog->Draw = [this](const lumivex::TFormulaCurve& curve) {
      drawn.push_back(curve);
      lumivex::TCurveLoad load;
      load.Sampled.Skipped = skipped;
      return load;
    };
    // Checks again now that PointLimit is in place, so that the status line and the button follow
    // the test's limit.
    dialog->CheckFields();
  }
  QLineEdit* Edit(const char* name) const {
    auto* field = dialog->findChild<QLineEdit*>(QLatin1String(name));
    // A misspelt field name ends the test with that name in the message rather than with a null
    // pointer.
    if (field == nullptr) throw std::runtime_error(name);
    return field;
  }
  QPushButton* Tracer() const { return dialog->findChild<QPushButton*>("SpTracer"); }
  // Replaces a field's text as the keyboard does: select all, then type.
  void Type(const char* name, const QString& text) {
    QLineEdit* field = Edit(name);
    field->selectAll();
    // Matters most for an empty text: no key follows, and the deletion alone is the change the
    // dialog sees.
    field->del();
    // The test library types ASCII keys only; other characters come as typed text.
    bool ascii = true;
    for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
    if (ascii)
      QTest::keyClicks(field, text);
    else
      field->insert(text);
  }

  // Declared before the dialog and so destroyed after it: the directory outlives its user.
  QTemporaryDir scratch;
  std::unique_ptr<TCurveDialog> dialog;
  // Far above the 6284 samples of the first example, so it refuses a curve only where a test
  // lowers it or types a tiny step.
  std::uint32_t limit = 1'000'000;
  std::uint64_t skipped = 0;
  std::vector<lumivex::TFormulaCurve> drawn;
};

TEST_F(CurveDialogTest, StartsWithTheFirstExampleAndItsCountWhereNothingIsKept) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Courbe paramétrique"));
  EXPECT_EQ(dialog->Curve(), lumivex::CurveExamples().front().Formulas);
  EXPECT_EQ(Edit("EdCourbeX")->text(), QStringLiteral("cos(t)^3"));
  EXPECT_EQ(Edit("EdCourbePas")->text(), QStringLiteral("0.001"));
  EXPECT_EQ(dialog->StatusText(), QStringLiteral("6\u202F284 échantillons"));
  EXPECT_TRUE(Tracer()->isEnabled());
  EXPECT_TRUE(dialog->DrawnText().isEmpty());
}

TEST_F(CurveDialogTest, ShowsTheFirstProblemAsItIsTypedAndAllowsNoTracing) {
  struct TCase {
    const char* Field;
    const char* Text;
    const char* Status;
  };
  // Positions count from 1, and a missing part is reported just behind the text: "2*" has two
  // characters and fails at 3, "sin(t" has five and fails at 6. An empty formula has no position
  // to name. The step 1e-9 is a valid number and fails only by the count of samples it leads to.
  const TCase cases[] = {
      {"EdCourbeX", "2*", "Erreur à la position 3 : fin inattendue de la formule."},
      {"EdCourbeY", "sin(t", "Erreur à la position 6 : parenthèse manquante."},
      {"EdCourbeZ", "", "Erreur : expression vide."},
      {"EdCourbeZ", "é", "Erreur à la position 1 : symbole inconnu."},
      {"EdCourbeDe", "abc", "« de » doit être un nombre fini."},
      {"EdCourbeA", "", "« à » doit être un nombre fini."},
      {"EdCourbeA", "-1", "« à » doit être au moins égal à « de »."},
      {"EdCourbePas", "0", "Le pas doit être positif."},
      {"EdCourbePas", "1e-9",
       "Trop d'échantillons : la table ne peut en tenir que 1\u202F000\u202F000."},
  };
  for (const TCase& c : cases) {
    // Typed back at the end of the round, so that only one field is wrong at a time and its
    // message is the first problem.
    const QString before = Edit(c.Field)->text();
    Type(c.Field, QString::fromUtf8(c.Text));
    EXPECT_EQ(dialog->StatusText(), QString::fromUtf8(c.Status)) << c.Field << " " << c.Text;
    EXPECT_FALSE(Tracer()->isEnabled()) << c.Text;
    // The field in error says so to a screen reader.
    EXPECT_EQ(Edit(c.Field)->accessibleDescription(), QString::fromUtf8(c.Status));
    Type(c.Field, before);
    EXPECT_TRUE(Tracer()->isEnabled()) << c.Text;
    EXPECT_TRUE(Edit(c.Field)->accessibleDescription().isEmpty());
  }
}

TEST_F(CurveDialogTest, CountsTheSamplesLiveAndTakesADecimalComma) {
  Type("EdCourbeDe", "0");
  Type("EdCourbeA", "1");
  Type("EdCourbePas", "0,25");
  // Both ends count: 0, 0.25, 0.5, 0.75 and 1 make five samples.
  EXPECT_EQ(dialog->StatusText(), QStringLiteral("5 échantillons"));
  EXPECT_EQ(dialog->Curve().Range.Step, 0.25);
  // A step longer than the range leaves only the start value, and the noun turns singular.
  Type("EdCourbePas", "2");
  EXPECT_EQ(dialog->StatusText(), QStringLiteral("1 échantillon"));
}

TEST_F(CurveDialogTest, RefusesACountAboveTheTablesLimitOfTheMoment) {
  limit = 6283;
  // The same text is typed again because changing limit sends no signal; a change of a field makes
  // the dialog ask for it. The curve has 6284 samples, so a limit of 6283 refuses it and one of
  // exactly 6284 lets it through.
  Type("EdCourbeX", "cos(t)^3");
  EXPECT_EQ(dialog->StatusText(),
            QStringLiteral("Trop d'échantillons : la table ne peut en tenir que 6\u202F283."));
  limit = 6284;
  Type("EdCourbeX", "cos(t)^3");
  EXPECT_EQ(dialog->StatusText(), QStringLiteral("6\u202F284 échantillons"));
}

TEST_F(CurveDialogTest, OffersTheSixButtonsCurvesAsExamples) {
  auto* examples = dialog->findChild<QComboBox*>("CbExemples");
  ASSERT_NE(examples, nullptr);
  const auto& all = lumivex::CurveExamples();
  // One entry more than there are examples: entry 0 is none of them, hence the i + 1 below.
  ASSERT_EQ(examples->count(), static_cast<int>(all.size()) + 1);
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    EXPECT_EQ(examples->itemText(i + 1), QString::fromUtf8(all[i].Name));
    examples->setCurrentIndex(i + 1);
    // QComboBox sends activated when the user picks an entry, not on setCurrentIndex, so the test
    // has to send it.
    emit examples->activated(i + 1);
    EXPECT_EQ(dialog->Curve(), all[i].Formulas) << all[i].Name;
    EXPECT_TRUE(Tracer()->isEnabled()) << all[i].Name;
  }
  // The knot: 12 567 samples as its button.
  emit examples->activated(2);
  EXPECT_EQ(dialog->StatusText(), QStringLiteral("12\u202F567 échantillons"));
}

TEST_F(CurveDialogTest, TracerHandsOverTheCurveSaysWhatWasSkippedAndKeepsTheFields) {
  Type("EdCourbeX", "1/t");
  Type("EdCourbeDe", "-1");
  // The count comes from the test's Draw, not from evaluating 1/t: the dialog only reports what
  // the load tells it.
  skipped = 1;
  QTest::mouseClick(Tracer(), Qt::LeftButton);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].X, "1/t");
  EXPECT_EQ(drawn[0].Range.From, -1.0);
  EXPECT_EQ(dialog->DrawnText(),
            QStringLiteral("Courbe tracée, 1 échantillon ignoré : une coordonnée n'y est pas un "
                           "nombre fini."));
  // The next change of a field is a curve not drawn yet.
  Type("EdCourbeY", "t");
  EXPECT_TRUE(dialog->DrawnText().isEmpty());

  // The next dialog, in this run or the next, starts with the curve drawn last, as typed.
  Make();
  EXPECT_EQ(Edit("EdCourbeX")->text(), QStringLiteral("1/t"));
  EXPECT_EQ(Edit("EdCourbeY")->text(), QStringLiteral("sin(t)^3"));  // changed after Tracer
  EXPECT_EQ(Edit("EdCourbeDe")->text(), QStringLiteral("-1"));
  // Reads the file itself, so a renamed key or a number kept in another form than typed is
  // noticed.
  QSettings file(scratch.filePath(QStringLiteral("lumivex3d/lumivex3d.conf")),
                 QSettings::IniFormat);
  EXPECT_EQ(file.value("Curve/X").toString(), QStringLiteral("1/t"));
  EXPECT_EQ(file.value("Curve/From").toString(), QStringLiteral("-1"));
  EXPECT_EQ(file.value("Curve/Step").toString(), QStringLiteral("0.001"));
}

TEST_F(CurveDialogTest, TracerOfARefusedCurveDoesNothing) {
  Type("EdCourbeZ", "t+");
  // The button is disabled for such a curve, so the method is called directly: it has to refuse
  // the fields on its own.
  dialog->DrawCurve();
  EXPECT_TRUE(drawn.empty());
  // Getting the fallback back means the key was not written, so a refused curve does not become
  // the kept one.
  EXPECT_EQ(ReadString(SettingKey::CurveZ, QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(CurveDialogTest, TellsWhyTheWindowDidNotDrawTheCurve) {
  dialog->Draw = [](const lumivex::TFormulaCurve&) {
    lumivex::TCurveLoad load;
    load.Problem.Text = "Mémoire insuffisante.";
    return load;
  };
  dialog->DrawCurve();
  EXPECT_EQ(dialog->DrawnText(), QStringLiteral("Mémoire insuffisante."));
}

// Covers none and many, with the digits grouped; the singular is covered by the test of Tracer
// above.
TEST(SkippedSamplesText, SaysHowManySamplesWereLeftOut) {
  EXPECT_EQ(SkippedSamplesText(0), QStringLiteral("Courbe tracée, aucun échantillon ignoré."));
  EXPECT_EQ(SkippedSamplesText(12345),
            QStringLiteral("Courbe tracée, 12\u202F345 échantillons ignorés : une coordonnée n'y "
                           "est pas un nombre fini."));
}

}  // namespace
