// The options page of a catalogue rebuild: its two switches and their values.
#include "odqRegenOptions.h"

#include "OdPropContext.h"

#include <gtest/gtest.h>

namespace {

// Builds the page on a shared options object, compares its text, then sets values through the page
// and reads the switches back from that object. Unknown names are refused, and neither switch
// offers a list of values.
TEST(RegenOptions, TwoSwitchesOnAtStartAndOnlyTrueTurnsOneOn)
{
  auto options = std::make_shared<RegenCatalogOptions>();
  ConfigurablePropBasePtr page = createRegenOptionsPage(options);
  EXPECT_EQ(page->getDisplayName(), OdString(L"Line Types"));
  OdString xml;
  ASSERT_TRUE(page->getPropertyValuesXml(xml));
  EXPECT_EQ(xml.toQString(), QStringLiteral("  <Property Path=\"\" Name=\"RegenSysContents\" Value=\"true\" Type=\"bool\" "
                                            "VisibleName=\"Regenerate System Contents\" />\r\n"
                                            "  <Property Path=\"\" Name=\"RegenUsersContents\" Value=\"true\" Type=\"bool\" "
                                            "VisibleName=\"Regenerate User Contents\" />\r\n"));
  // The 7 is an arbitrary marker: if the page wrote to the action, the value would differ
  // afterwards.
  OdPropSource::Action_t action = 7;
  // The leading Page/ does not matter, since the same switch is reached below without it. True
  // with a capital turns the switch off.
  EXPECT_TRUE(page->setPropertyValue(OD_T("Page/RegenSysContents"), OD_T("True"), action));
  EXPECT_FALSE(options->regenerateSystemContents) << "only \"true\" is true";
  EXPECT_EQ(action, 7) << "the action is left alone";
  EXPECT_TRUE(page->setPropertyValue(OD_T("RegenUsersContents"), OD_T("false"), action));
  EXPECT_FALSE(options->regenerateUserContents);
  EXPECT_TRUE(page->setPropertyValue(OD_T("RegenSysContents"), OD_T("true"), action));
  EXPECT_TRUE(options->regenerateSystemContents);
  EXPECT_FALSE(page->setPropertyValue(OD_T("Other"), OD_T("true"), action));
  OdStringArray values, icons;
  EXPECT_FALSE(page->getPropertyPossibleValues(OD_T("RegenSysContents"), values, icons));
}

} // namespace
