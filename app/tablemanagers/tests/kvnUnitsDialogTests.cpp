// The units dialog through its controls: the lists and their refills, the
// working copy each handler changes, the preview, and what OK writes.
#include "kvnTableManagersTestSupport.h"
#include "kvnUnitsDialog.h"

#include "kvnUniversalRegistrationQObject.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <memory>

namespace {

// Each test opens the dialog on the fixture's database, moves controls as a user would and reads
// the result in two places: the dialog's working copy, which follows the controls at once, and
// m_pDb, which changes only through applyToDrawing(). The fixture sets the drawing's units and
// formats before a dialog is built, since the dialog takes its starting state from them.
// Conversions, message boxes and console commands are read from records kept by the test
// application and console, so a test that applies more than once has to account for what earlier
// steps left there.
QStringList items(QComboBox* box)
{
  QStringList list;
  for (int i = 0; i < box->count(); ++i)
    list << box->itemText(i);
  return list;
}

class UnitsDialogTest : public kvnTableManagersTest
{
protected:
  void SetUp() override
  {
    kvnTableManagersTest::SetUp();
    // Baseline of the expected texts: LUNITS 2 is decimal, LUPREC 2 gives two places, and DIMZIN 0
    // keeps trailing zeroes, so the preview reads 1.50 and not 1.5.
    m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
    m_pDb->setLUNITS(2);
    m_pDb->setLUPREC(2);
    m_pDb->setDIMZIN(0);
  }
  // The new dialog is constructed before reset() destroys the old one, so at a second open() both
  // exist for a moment on the same database.
  void open() { m_dialog.reset(new kvnUnitsDialog(m_pDb.get())); }
  // Selects by item data because codes and rows differ: millimetres is row 0 but code 4. For a
  // code not in the list findData() gives -1, which clears the selection without any error.
  void pick(QComboBox* box, int code) { box->setCurrentIndex(box->findData(code)); }
  void TearDown() override
  {
    // The dialog was given a raw database pointer, so it has to go before the base class tears
    // down.
    m_dialog.reset();
    kvnTableManagersTest::TearDown();
  }
  std::unique_ptr<kvnUnitsDialog> m_dialog;
};

TEST_F(UnitsDialogTest, TheListsFollowTheUnitAndTheFormats)
{
  open();
  kvnUnitsDialog& d = *m_dialog;
  EXPECT_EQ(items(d.unitCombo()), (QStringList{"Millimeters", "Centimeters", "Meter", "Inches", "Feet", "Yards"}));
  EXPECT_EQ(d.unitCombo()->currentData().toInt(), 4);
  EXPECT_EQ(items(d.lengthTypeCombo()), QStringList{"Decimal"});
  EXPECT_EQ(items(d.angleTypeCombo()),
            (QStringList{"Degrees", "Degrees/Minutes/Seconds", "Gradians", "Radians", "Surveyor Units"}));
  EXPECT_EQ(d.lengthPrecisionCombo()->itemText(2), QStringLiteral("0.00"));
  EXPECT_EQ(d.derivedUnitLabels().first()->text(), QStringLiteral("Kilogramme (kg)"));
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // C would become part of \xb0.
  EXPECT_EQ(d.derivedUnitLabels().last()->text(), QString::fromUtf8("Celsius (\xc2\xb0" "C)"));
  // isHidden() tells an explicit hide even though the dialog itself is never shown; isVisible()
  // would be false for all the controls here.
  EXPECT_TRUE(d.leadingZeroesCombo()->isHidden());

  // Inches: four length types; architectural precisions keep the index.
  pick(d.unitCombo(), 1);
  EXPECT_EQ(items(d.lengthTypeCombo()), (QStringList{"Decimal", "Engineering", "Architectural", "Fractional"}));
  EXPECT_EQ(d.derivedUnitLabels().first()->text(), QStringLiteral("Libre (lb)"));
  d.lengthPrecisionCombo()->setCurrentIndex(4);
  pick(d.lengthTypeCombo(), 4);
  EXPECT_EQ(d.workingCopy()->getLUNITS(), 4);
  EXPECT_EQ(d.lengthPrecisionCombo()->count(), 9);
  // Row n stands for 1/2^n of an inch, so row 4 reads 1/16 and, in the fractional list below, row
  // 8 reads 1/256.
  EXPECT_EQ(d.lengthPrecisionCombo()->itemText(4), QStringLiteral("0' -0 1/16\""));
  EXPECT_EQ(d.lengthPrecisionCombo()->currentIndex(), 4);
  pick(d.lengthTypeCombo(), 3);
  EXPECT_EQ(d.lengthPrecisionCombo()->itemText(1), QStringLiteral("0' -0.0\""));
  pick(d.lengthTypeCombo(), 5);
  EXPECT_EQ(d.lengthPrecisionCombo()->itemText(8), QStringLiteral("0 1/256"));

  // Feet: decimal with two places; only "Decimal" offered.
  pick(d.unitCombo(), 2);
  // The fractional format picked just before is not offered for feet, so the change of unit has to
  // bring LUNITS back to 2 itself.
  EXPECT_EQ(d.workingCopy()->getLUNITS(), 2);
  EXPECT_EQ(d.workingCopy()->getLUPREC(), 2);
  EXPECT_EQ(items(d.lengthTypeCombo()), QStringList{"Decimal"});
  EXPECT_EQ(d.derivedUnitLabels()[1]->text(), QString::fromUtf8("Square feets (ft\xc2\xb2)"));

  // Angle precision lists by angle type.
  const struct
  {
    int aunits;
    int count;
    const char* sample;
    // Row whose text must equal sample. It is not always the number of decimals: row 3 of
    // degrees/minutes/seconds has one.
    int at;
  } angles[] = {{0, 9, "0.00", 2},         {1, 7, "0d00'00.0\"", 3}, {2, 9, "0.0g", 1},
                {3, 9, "0.000r", 3},       {4, 7, "N 0d00'00\" E", 2}};
  for (const auto& a : angles)
  {
    SCOPED_TRACE(a.aunits);
    // For angle types the row equals the AUNITS value, 0 to 4, so no lookup by data is needed.
    d.angleTypeCombo()->setCurrentIndex(a.aunits);
    EXPECT_EQ(d.workingCopy()->getAUNITS(), a.aunits);
    EXPECT_EQ(d.anglePrecisionCombo()->count(), a.count);
    EXPECT_EQ(d.anglePrecisionCombo()->itemText(a.at), QLatin1String(a.sample));
  }
  d.anglePrecisionCombo()->setCurrentIndex(3);
  EXPECT_EQ(d.workingCopy()->getAUPREC(), 3);
  d.unitsDisplayCombo()->setCurrentIndex(1);
  EXPECT_EQ(d.workingCopy()->getUNITMODE(), 1);
  d.leadingZeroesCombo()->setCurrentIndex(d.leadingZeroesCombo()->findData(8));
  EXPECT_EQ(d.workingCopy()->getDIMZIN(), 8);
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsMillimeters) << "the drawing is untouched";
}

TEST_F(UnitsDialogTest, ThePreviewAndTheBaseAngle)
{
  open();
  kvnUnitsDialog& d = *m_dialog;
  EXPECT_EQ(d.previewLengthLabel()->text(), QStringLiteral("Length\t\t 1.50"));
  EXPECT_EQ(d.previewPointLabel()->text(), QStringLiteral("Point\t\t 1.20,3.50,0.00"));
  EXPECT_TRUE(d.previewAngleLabel()->text().startsWith(QStringLiteral("Angle\t\t 45")));
  d.lengthPrecisionCombo()->setCurrentIndex(3);
  EXPECT_EQ(d.previewLengthLabel()->text(), QStringLiteral("Length\t\t 1.500"));

  d.baseAngleSlider()->setValue(90);
  EXPECT_NEAR(d.workingCopy()->getANGBASE(), M_PI / 2, 1e-12);
  EXPECT_EQ(d.baseAngleEdit()->text(), QStringLiteral("90"));
  // A fraction typed stays in the working copy; the slider shows the degree below.
  d.baseAngleEdit()->setText(QStringLiteral("30.5"));
  // setText() does not emit textEdited, which Qt sends only for typing, so the test emits it after
  // the text is in place.
  emit d.baseAngleEdit()->textEdited(QStringLiteral("30.5"));
  EXPECT_NEAR(d.workingCopy()->getANGBASE(), 30.5 * M_PI / 180, 1e-9);
  EXPECT_EQ(d.baseAngleSlider()->value(), 30);
  // OK writes the slider's whole degree.
  d.applyToDrawing();
  EXPECT_NEAR(m_pDb->getANGBASE(), 30 * M_PI / 180, 1e-12);
}

TEST_F(UnitsDialogTest, ApplyingWritesTheVariablesAndConvertsOnlyANewUnit)
{
  QStringList heard;
  kvnUniversalRegistrationQObject listener;
  // The lambda keeps a reference to heard, and the registry the address of listener; both are
  // locals, hence the unregistering at the end of the test.
  listener.setObject(OdRxObjectPtr(), [&](const QString& topic, const QString&) { heard << topic; });
  ASSERT_TRUE(app()->registerService(QStringLiteral("<event-refresh:unit_changed>"), &listener));

  open();
  m_dialog->lengthPrecisionCombo()->setCurrentIndex(4);
  m_dialog->applyToDrawing();
  EXPECT_EQ(m_pDb->getLUPREC(), 4);
  EXPECT_EQ(m_pDb->getMEASUREMENT(), OdDb::kMetric);
  EXPECT_TRUE(app()->unitCalls.isEmpty()) << "the same unit converts nothing";
  EXPECT_FALSE(m_console.history.contains(QStringLiteral("view top")));
  EXPECT_EQ(heard, QStringList{"<event-refresh:unit_changed>"});

  heard.clear();
  open();
  pick(m_dialog->unitCombo(), 6);
  m_dialog->applyToDrawing();
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsMeters);
  // From millimetres (4) to metres (6), and the blocks are refreshed after the conversion, not
  // before.
  EXPECT_EQ(app()->unitCalls, (QStringList{"convert 4 6", "block refresh"}));
  EXPECT_EQ(m_console.history.last(), QStringLiteral("view top"));
  EXPECT_EQ(heard, QStringList{"<event-refresh:unit_changed>"});

  // Inches with an architectural format: not decimal, so MEASUREMENT 0.
  open();
  pick(m_dialog->unitCombo(), 1);
  // The unit has to be picked first: architectural appears in the type list for inches, while
  // millimetres and feet offer only decimal.
  pick(m_dialog->lengthTypeCombo(), 4);
  m_dialog->applyToDrawing();
  EXPECT_EQ(m_pDb->getLUNITS(), 4);
  EXPECT_EQ(m_pDb->getMEASUREMENT(), OdDb::kEnglish);
  app()->unregisterService(QStringLiteral("<event-refresh:unit_changed>"), &listener);
}

TEST_F(UnitsDialogTest, CancelLeavesEveryVariable)
{
  // Starting from 1 and not from 0 lets the last check tell an untouched value from one that was
  // reset.
  m_pDb->setAUNITS(1);
  open();
  pick(m_dialog->unitCombo(), 2);
  m_dialog->angleTypeCombo()->setCurrentIndex(3);
  m_dialog->baseAngleSlider()->setValue(45);
  m_dialog->unitsDisplayCombo()->setCurrentIndex(1);
  // Destroying the dialog without applyToDrawing() stands for Cancel.
  m_dialog.reset();
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsMillimeters);
  EXPECT_EQ(m_pDb->getLUPREC(), 2);
  EXPECT_EQ(m_pDb->getAUNITS(), 1);
  EXPECT_EQ(m_pDb->getANGBASE(), 0.0);
  EXPECT_EQ(m_pDb->getUNITMODE(), 0);
  EXPECT_TRUE(app()->unitCalls.isEmpty());
}

TEST_F(UnitsDialogTest, AnUnknownUnitWarnsAndOkKeepsIt)
{
  // None of these units is in the combo's list.
  const OdDb::UnitsValue unknown[] = {OdDb::kUnitsUndefined, OdDb::kUnitsKilometers, OdDb::kUnitsMiles,
                                      OdDb::kUnitsDecimeters};
  for (OdDb::UnitsValue units : unknown)
  {
    SCOPED_TRACE(int(units));
    m_pDb->setINSUNITS(units);
    app()->messageBoxes.clear();
    app()->unitCalls.clear();
    open();
    EXPECT_EQ(m_dialog->unitCombo()->currentIndex(), 0) << "the first entry is shown";
    if (units != OdDb::kUnitsKilometers)
    {
      EXPECT_EQ(app()->messageBoxes, QStringList{"Warning: Units out of target"});
    }
    m_dialog->applyToDrawing();
    // The combo displays millimetres although nobody picked them, so OK must go by whether a unit
    // was chosen, not by what is displayed.
    EXPECT_EQ(m_pDb->getINSUNITS(), units) << "no unit was chosen";
    EXPECT_TRUE(app()->unitCalls.isEmpty());
  }
  // A unit chosen is taken.
  open();
  pick(m_dialog->unitCombo(), 5);
  m_dialog->applyToDrawing();
  EXPECT_EQ(m_pDb->getINSUNITS(), OdDb::kUnitsCentimeters);
  // The loop ended with decimetres, so the conversion starts from 14.
  EXPECT_EQ(app()->unitCalls, (QStringList{"convert 14 5", "block refresh"}));
}

} // namespace
