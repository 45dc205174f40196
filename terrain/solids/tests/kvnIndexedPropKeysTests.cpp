// Indexed property keys: made and read back, with the process-wide prefix and
// with a prefix of their own.
#include "kvnIndexedPropKeys.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

std::string text(const OdString& s) { return s.toQString().toStdString(); }

TEST(IndexedPropKeysTest, KeysRoundTripAndBadKeysLeaveTheIndex)
{
  setPropKeyPrefix(OD_T("MUIC"));
  EXPECT_EQ(text(makeIndexedPropKey(OD_T("Scale_X"), L'0', 2)), "##0MUICScale_X.2");
  EXPECT_EQ(text(makeIndexedPropKey(OD_T("Materials"), L'M', 1)), "##MMUICMaterials.1");

  const struct { const char* key; const char* name; int index; } cases[] = {
    {"##0MUICScale_X.2", "Scale_X", 2},
    {"Entity/Pages/Materials/##0MUICRotation.7/Value", "Rotation", 7},  // the head anywhere, cut at "/"
    {"##0MUICReplace", "Replace", -5},                                 // no ".": index unchanged
    {"##0MUICEdit.x", "Edit", 0},                                      // no number: 0
    {"##0PTP_Edit.1", "", -5},                                         // another prefix: no head
    {"##MMUICMaterials.1", "", -5},                                    // another letter
    {"", "", -5},
  };
  for (const auto& c : cases)
  {
    int index = -5;
    EXPECT_EQ(text(parseIndexedPropKey(OdString(c.key), L'0', index)), c.name) << c.key;
    EXPECT_EQ(index, c.index) << c.key;
  }
}

TEST(IndexedPropKeysTest, TheFormsWithAPrefixLeaveTheProcessWideOneAlone)
{
  setPropKeyPrefix(OD_T("PPP_"));
  EXPECT_EQ(text(makeIndexedPropKey(OD_T("MUIC"), OD_T("Edit"), L'0', 3)), "##0MUICEdit.3");
  int index = 0;
  EXPECT_EQ(text(parseIndexedPropKey(OD_T("MUIC"), OD_T("##0MUICEdit.3"), L'0', index)), "Edit");
  EXPECT_EQ(index, 3);
  EXPECT_EQ(text(propKeyPrefix()), "PPP_");
  EXPECT_EQ(text(makeIndexedPropKey(OD_T("AddEdge"), L'0', 1)), "##0PPP_AddEdge.1");
}

TEST(IndexedPropKeysTest, PlainKeysBuildAndParseWithBothForms)
{
  EXPECT_EQ(setPropKeyPrefix(OD_T("MUIC")), 0);
  EXPECT_EQ(text(makePropKey(OD_T("Replace"), L'0')), "##0MUICReplace");
  EXPECT_EQ(text(makePropKey(OD_T("WALL"), OD_T("Height"), L'G')), "##GWALLHeight");
  EXPECT_EQ(text(propKeyPrefix()), "MUIC");

  // key, letter, name under the process-wide prefix "MUIC", name under the prefix "ROAD"
  const struct { const char* key; char letter; const char* muic; const char* road; } cases[] = {
    {"##0MUICReplace", '0', "Replace", ""},
    {"##0MUICRotation.3", '0', "Rotation", ""},              // the index is dropped
    {"Page/##0MUICRotation.3/Value", '0', "Rotation", ""},
    {"##RROADWidth.2/Sub", 'R', "", "Width"},
    {"##RROADWidth", '0', "", ""},                           // another letter
    {"##0MUIC", '0', "", ""},                                // a head and no name
  };
  for (const auto& c : cases)
  {
    const OdChar letter = OdChar(c.letter);
    EXPECT_EQ(text(parsePropKey(OdString(c.key), letter)), c.muic) << c.key;
    EXPECT_EQ(text(parsePropKey(OD_T("ROAD"), OdString(c.key), letter)), c.road) << c.key;
  }
  // Both makers give what both parsers read back.
  int index = -1;
  EXPECT_EQ(text(parseIndexedPropKey(makeIndexedPropKey(OD_T("Materials"), L'M', 2), L'M', index)), "Materials");
  EXPECT_EQ(index, 2);
  EXPECT_EQ(text(makeIndexedPropKey(OD_T("Materials"), L'M', 2)), "##MMUICMaterials.2");
  EXPECT_EQ(text(parsePropKey(makePropKey(OD_T("ROAD_SEZ"), OD_T("Slope"), L'C'), L'C')), "");
  EXPECT_EQ(text(parsePropKey(OD_T("ROAD_SEZ"), makePropKey(OD_T("ROAD_SEZ"), OD_T("Slope"), L'C'), L'C')), "Slope");
}

} // namespace
