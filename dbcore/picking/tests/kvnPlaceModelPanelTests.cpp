// The place-model panel's widgets used while a prompt waits and while none
// waits: each control changes the record once and ends the prompt once with
// its exception; refused values keep the record; a rebuilt panel shows the
// record; the property description carries the layout's address.
#include "kvnPlaceModelPanel.h"
#include "kvnConsoleFixture.h"
#include "kvnMetricDrawingTest.h"

#include "OdDbServicesTestUtils.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ns_placemodelex::Data;
using ns_placemodelex::MagicPanel;

// A console whose prompt waits while `waiting`; it records how each end came.
class PromptConsole : public kvnFakeConsole
{
public:
  // On from the start, so a test that never touches it runs against a waiting prompt; the loop
  // over both states sets it itself.
  bool waiting = true;
  std::vector<std::string> ends;
  bool endWaitingPrompt(OdRxObject*, std::exception_ptr error) override
  {
    // Answering false without reading the error tells the panel that no prompt was there to end,
    // and nothing is recorded.
    if (!waiting)
      return false;
    try
    {
      // An exception_ptr shows its type only by being thrown again. The handlers turn the four
      // expected types into short texts; an exception of another type leaves this method and fails
      // the test.
      std::rethrow_exception(error);
    }
    catch (const MagicPanel::ParamsChangedEx&)
    {
      ends.push_back("params");
    }
    catch (const MagicPanel::GetScaleDataEx&)
    {
      ends.push_back("scale");
    }
    catch (const MagicPanel::GetRotationDataEx&)
    {
      ends.push_back("rotation");
    }
    catch (const OdError& e)
    {
      // The number is the error code, so a refusal with code 5 is recorded as "error 5".
      ends.push_back("error " + std::to_string(int(e.code())));
    }
    return true;
  }
};

using PanelTest = kvnWithConsole<kvnMetricDrawingTest, PromptConsole>;

TEST_F(PanelTest, TheRecordStartsAsTheCommandLeavesIt)
{
  Data data;
  EXPECT_FALSE(data.customScale);
  EXPECT_EQ(data.scaleValue, 1.0);
  EXPECT_EQ(data.rotationAngle, 0.0);
  EXPECT_EQ(data.scaleIndex, 0);
  EXPECT_EQ(data.mirrorAxis, 0);
  // Eleven scales make 0 to 10 the valid indices, so the refusals below try the first index past
  // the end and the first before the start.
  ASSERT_EQ(ns_placemodelex::placeModelScales().size(), 11u);
  EXPECT_EQ(ns_placemodelex::placeModelScales()[4].first, QString("1:50"));
  EXPECT_THROW(data.setScaleValue(1e-11), OdError);
  EXPECT_THROW(data.setScaleIndex(11), OdError);
  EXPECT_THROW(data.setScaleIndex(-1), OdError);
  EXPECT_EQ(data.scaleValue, 1.0);
  EXPECT_EQ(data.scaleIndex, 0);
}

// The same clicks run twice, with and without a waiting prompt. The record must change alike in
// both passes; the list of ends tells them apart.
TEST_F(PanelTest, EachControlChangesTheRecordOnceAndEndsThePromptOnce)
{
  for (bool waiting : {true, false})
  {
    SCOPED_TRACE(waiting ? "a prompt waits" : "no prompt waits");
    m_console.waiting = waiting;
    // The console outlives a pass of the loop, so the ends of the first pass must go before the
    // second one starts.
    m_console.ends.clear();
    auto data = std::make_shared<Data>();
    MagicPanel panel(m_pDb, data);
    // The box shows the opposite of singleInsert: it starts checked while the field is false, and
    // the click below unchecks it and sets the field.
    EXPECT_TRUE(panel.multiInsertBox()->isChecked());
    EXPECT_FALSE(panel.scaleBox()->isEnabled());
    EXPECT_TRUE(m_console.ends.empty()) << "building the panel ends no prompt";

    panel.multiInsertBox()->click();
    EXPECT_TRUE(data->singleInsert);
    panel.scaleList()->setCurrentIndex(4);
    EXPECT_EQ(data->scaleIndex, 4);
    // Index 4 is 1:50, and 1 / 50 = 0.02.
    EXPECT_DOUBLE_EQ(data->scaleFactor(), 0.02);
    panel.customScaleBox()->click();
    EXPECT_TRUE(data->customScale);
    EXPECT_TRUE(panel.scaleBox()->isEnabled());
    EXPECT_TRUE(panel.scaleButton()->isEnabled());
    EXPECT_FALSE(panel.scaleList()->isEnabled());
    panel.scaleBox()->setValue(2.5);
    EXPECT_EQ(data->scaleValue, 2.5);
    // The button leaves the record alone; it ends the prompt with "scale", where a changed value
    // ends it with "params".
    panel.scaleButton()->click();
    panel.rotationBox()->setValue(90);
    // The box holds degrees and the record radians: 90 becomes pi / 2.
    EXPECT_NEAR(data->rotationAngle, 1.57079632679, 1e-9);
    panel.rotationButton()->click();
    panel.mirrorList()->setCurrentIndex(2);
    EXPECT_EQ(data->mirrorAxis, 2);
    panel.customScaleBox()->click();
    EXPECT_FALSE(panel.scaleBox()->isEnabled());
    EXPECT_TRUE(panel.scaleList()->isEnabled());
    // Nine actions give nine ends in click order: four changes, the scale button, the angle, the
    // rotation button, the mirroring, and custom scale switched off again.
    if (waiting)
      EXPECT_EQ(m_console.ends, (std::vector<std::string>{"params", "params", "params", "params", "scale", "params",
                                                          "rotation", "params", "params"}));
    else
      EXPECT_TRUE(m_console.ends.empty()) << "no prompt: the record changed and nothing else";
  }
}

TEST_F(PanelTest, ARefusedValueKeepsTheRecordAndEndsThePromptWithItsError)
{
  auto data = std::make_shared<Data>();
  data->scaleIndex = 3;
  MagicPanel panel(m_pDb, data);
  // Index -1 clears the selection of the list. The record refuses it by throwing, so 3 stays, and
  // the panel passes that error on to the prompt.
  panel.scaleList()->setCurrentIndex(-1);
  EXPECT_EQ(data->scaleIndex, 3);
  EXPECT_EQ(m_console.ends, std::vector<std::string>{"error 5"});
}

TEST_F(PanelTest, ARebuiltPanelShowsTheRecordAndItsLayoutAddress)
{
  auto data = std::make_shared<Data>();
  data->mirrorAxis = 3;
  data->customScale = true;
  data->scaleValue = 4.0;
  // A quarter of pi is shown as 45 degrees.
  data->rotationAngle = 3.14159265358979323846 / 4;
  data->singleInsert = true;
  MagicPanel panel(m_pDb, data);
  EXPECT_EQ(panel.mirrorList()->currentIndex(), 3) << "the mirroring shown is the one applied";
  EXPECT_FALSE(panel.multiInsertBox()->isChecked());
  EXPECT_EQ(panel.scaleBox()->value(), 4.0);
  EXPECT_NEAR(panel.rotationBox()->value(), 45.0, 1e-9);
  // Filling the controls from the record must not count as a change by the user, or building a
  // panel would end a waiting prompt.
  EXPECT_TRUE(m_console.ends.empty());

  // The tool panel deleted the layout: the next description builds it again.
  delete panel.mainLayout();
  // The panel has to notice that its layout was deleted elsewhere; a stale pointer here would be
  // written into the next description.
  ASSERT_EQ(panel.mainLayout(), nullptr);
  ASSERT_TRUE(panel.createSource());
  OdString xml;
  panel.source()->getPropertyValuesXml(xml);
  ASSERT_NE(panel.mainLayout(), nullptr);
  const QString text = xml.toQString();
  EXPECT_TRUE(text.contains("Name=\"ns_placemodelex::MagicPanel::m_mainLayout\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("Type=\"category\""));
  EXPECT_TRUE(text.contains("expandable=\"false\""));
  // The address is compared as a decimal number and read after the description was asked for,
  // since that call builds the new layout.
  EXPECT_TRUE(text.contains(QString("qlayoutaddr=\"%1\"").arg(quintptr(panel.mainLayout()))));
  EXPECT_EQ(panel.mirrorList()->currentIndex(), 3);
}

} // namespace
