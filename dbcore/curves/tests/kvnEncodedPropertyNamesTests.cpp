/*
 * Checks that a property name is built from "##", a kind character, the current source name, the
 * item and, for indexed names, a dot and a number, and that parsing a slash-separated path gives
 * the item back. Both directions work with the source name set last through
 * setCurrentPropertySourceName, so each group of checks sets it first.
 */
#include "kvnEncodedPropertyNames.h"

#include <QString>
#include <gtest/gtest.h>

#include <limits>

TEST(EncodedPropertyNamesTest, EncodingAndParsing)
{
  setCurrentPropertySourceName(OD_T("LAWN"));
  EXPECT_EQ(encodePropertyName(OD_T("Width"), L'0'), OdString(OD_T("##0LAWNWidth")));
  setCurrentPropertySourceName(OD_T("SPAWNER"));
  EXPECT_EQ(encodeIndexedPropertyName(OD_T("BlockCat"), L'C', 2), OdString(OD_T("##CSPAWNERBlockCat.2")));
  // The index is printed as a signed number: 4294967295 comes out as -1.
  EXPECT_EQ(encodeIndexedPropertyName(OD_T("X"), L'S', std::numeric_limits<std::uint32_t>::max()),
            OdString(OD_T("##SSPAWNERX.-1")));

  struct Case
  {
    const OdChar* source;
    const OdChar* path;
    OdChar kind;
    const OdChar* item;
    int index; // -5: left as it was
  };
  const Case cases[] = {
    {OD_T("LAWN"), OD_T("Entity/##CLAWNLawnProperties/##0LAWNWidth"), L'0', OD_T("Width"), -5},
    {OD_T("LAWN"), OD_T("Entity/##CLAWNLawnProperties/##0LAWNWidth"), L'C', OD_T("LawnProperties"), -5},
    {OD_T("LAWN"), OD_T("Entity/##CLAWNLawnProperties/##0LAWNWidth"), L'R', OD_T(""), -5},
    {OD_T("SPAWNER"), OD_T("A/##SSPAWNERNRSpawned.12/B"), L'S', OD_T("NRSpawned"), 12},
    {OD_T("SPAWNER"), OD_T("##SSPAWNERNRSpawned.x"), L'S', OD_T("NRSpawned"), 0},
    {OD_T("SPAWNER"), OD_T("##SSPAWNERNRSpawned"), L'S', OD_T("NRSpawned"), -5},
    {OD_T(""), OD_T("##0LAWNWidth"), L'0', OD_T("LAWNWidth"), -5},
    {OD_T("LAWN"), OD_T("##0LAWNFirst/##0LAWNSecond"), L'0', OD_T("First"), -5},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(OdString(c.path).toQString().toStdString());
    setCurrentPropertySourceName(c.source);
    // Starts at a value that no case parses, so an untouched index differs from the 0 read from
    // ".x".
    int index = -5;
    EXPECT_EQ(parsePropertyName(c.path, c.kind, index), OdString(c.item));
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(parsePropertyName(OdString(c.path), c.kind), OdString(c.item));
  }
  // The name stays set between calls, so it is reset for later tests.
  setCurrentPropertySourceName(OdString());
}
