// Named values in extended data: the layout written, values read back by
// their group codes, foreign and "DFKVN" sections, and damaged chains.
#include "kvnKeyValueXData.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbRegAppTable.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <QVector3D>

#include <vector>

namespace {

// Keeps one line entity in a new drawing as the carrier of extended data. Tests build a result
// buffer chain with the append functions, compare it as "code:text" items, attach it to the line
// and read it back as a dictionary. For layouts that need a foreign section, a lone key or a
// damaged list, setItems builds the chain by hand instead.
class KeyValueXDataTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_line = OdDbLine::createObject();
    m_line->setDatabaseDefaults(m_pDb);
    ms->appendOdDbEntity(m_line);
  }
  // The chain as "code:text" items.
  static std::vector<std::string> itemsOf(const OdResBuf* chain)
  {
    // Keeping the group code beside the text checks the chosen type as well as the value: an
    // integer 7 gives "1071:7" and a real 2.5 gives "1040:2.5".
    std::vector<std::string> items;
    for (const OdResBuf* item = chain; item; item = item->nextPtr())
      items.push_back(std::to_string(item->restype()) + ":" + item->valueText().toQString().toStdString());
    return items;
  }
  // A new line holding only these items.
  void setItems(std::initializer_list<OdResBufPtr> items)
  {
    // A new line is needed for each chain because setXData replaces only the sections of
    // applications named in it; sections from an earlier chain would otherwise stay.
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_line = OdDbLine::createObject();
    m_line->setDatabaseDefaults(m_pDb);
    ms->appendOdDbEntity(m_line);
    OdResBufPtr chain;
    // The first item becomes the head and later ones are linked behind the last. With no items the
    // chain stays null. The casts to void give both branches of the conditional the same type.
    for (const OdResBufPtr& item : items)
      chain.isNull() ? (void)(chain = item) : (void)chain->last()->setNext(item);
    // Extended data can only be stored under application names registered in the drawing, so the
    // names used by the tests are added before setXData.
    for (const char* app : {"KVN", "DFKVN", "OTHER", "MORE"})
      m_pDb->newRegApp(OdString(app));
    m_line->setXData(chain);
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbLinePtr m_line;
};

} // namespace

TEST_F(KeyValueXDataTest, AWallsValuesAreWrittenInKeyOrderAndBooleansComeBackAsIntegers)
{
  // A new drawing lacks the name, so finding it after the loop shows that appendKeyValueXData
  // registers it.
  EXPECT_FALSE(OdDbRegAppTablePtr(m_pDb->getRegAppTableId().safeOpenObject())->has(OD_T("KVN")));
  const kvnKeyValueDictionary wall = {{QStringLiteral("EntityType"), QStringLiteral("Wall")},
                                      {QStringLiteral("Elevation"), 1.5},
                                      {QStringLiteral("SteppedMode"), 2},
                                      {QStringLiteral("WallSide"), true}};
  OdResBufPtr chain;
  // The same chain goes through each call. The first call starts it with the 1001 item and the
  // later ones add only a key and a value, so four pairs give 1 + 4 * 2 = 9 items.
  for (auto it = wall.begin(); it != wall.end(); ++it)
    appendKeyValueXData(m_line, it.key(), it.value(), chain);
  EXPECT_TRUE(OdDbRegAppTablePtr(m_pDb->getRegAppTableId().safeOpenObject())->has(OD_T("KVN")));
  EXPECT_EQ(itemsOf(chain), (std::vector<std::string>{"1001:KVN", "1000:Elevation", "1040:1.5", "1000:EntityType",
                                                       "1000:Wall", "1000:SteppedMode", "1071:2", "1000:WallSide",
                                                       "1071:1"}));
  m_line->setXData(chain);
  const kvnKeyValueDictionary back = readKeyValueXData(m_line);
  EXPECT_EQ(back.keys(), wall.keys());
  EXPECT_EQ(back.value(QStringLiteral("WallSide")), QVariant(1));
  // The type is checked separately because QVariant's comparison can convert between types, so
  // true and 1 could compare equal.
  EXPECT_EQ(back.value(QStringLiteral("WallSide")).type(), QVariant::Int);
  EXPECT_EQ(back.value(QStringLiteral("Elevation")), QVariant(1.5));

  // Without an object in a drawing nothing starts.
  OdResBufPtr none;
  appendKeyValueXData(nullptr, QStringLiteral("A"), 1, none);
  EXPECT_TRUE(none.isNull());
}

TEST_F(KeyValueXDataTest, ListsAndValuesWithoutAnEncoding)
{
  struct Case
  {
    const char* name;
    QVariant value;
    std::vector<std::string> items;
  };
  // 4000000000 does not fit a signed 32-bit integer and is stored with the same bits, as
  // 4000000000 - 4294967296 = -294967296. A nested list is dropped while its neighbours stay, and
  // a type with no encoding adds no item at all.
  const std::vector<Case> cases = {
    {"list", QVariantList{7, 2.5, QStringLiteral("oak")}, {"1002:{", "1071:7", "1040:2.5", "1000:oak", "1002:}"}},
    {"unsigned", QVariant(4000000000u), {"1071:-294967296"}},
    {"empty list", QVariantList(), {"1002:{", "1002:}"}},
    {"nested list left out", QVariantList{QVariantList{1}, 3}, {"1002:{", "1071:3", "1002:}"}},
    {"other type", QVariant(QVector3D(1, 2, 3)), {}},
  };
  for (const Case& c : cases)
  {
    OdResBufPtr chain;
    appendXDataValue(chain, c.value);
    EXPECT_EQ(itemsOf(chain), c.items) << c.name;
  }
  OdResBufPtr chain;
  appendKeyValueXData(m_line, QStringLiteral("Mix"), QVariantList{7, 2.5, QStringLiteral("oak")}, chain);
  m_line->setXData(chain);
  EXPECT_EQ(readKeyValueXData(m_line).value(QStringLiteral("Mix")), QVariant(QVariantList{7, 2.5, QStringLiteral("oak")}));

  // An empty list reads back empty and a value without an encoding is left
  // out with its key: the pairs after them keep their places.
  chain = nullptr;
  appendKeyValueXData(m_line, QStringLiteral("Empty"), QVariantList(), chain);
  // The key has to be dropped along with the value. A key left alone would take the following
  // "Name" as its value.
  appendKeyValueXData(m_line, QStringLiteral("Colour"), QVariant(QVector3D(1, 2, 3)), chain);
  appendKeyValueXData(m_line, QStringLiteral("Name"), QStringLiteral("x"), chain);
  m_line->setXData(chain);
  const kvnKeyValueDictionary back = readKeyValueXData(m_line);
  EXPECT_EQ(back.value(QStringLiteral("Empty")), QVariant(QVariantList()));
  EXPECT_FALSE(back.contains(QStringLiteral("Colour")));
  EXPECT_EQ(back.value(QStringLiteral("Name")), QVariant(QStringLiteral("x")));
  // The outside program's key alone still takes the next text as its value.
  setItems({OdResBuf::newRb(1001, OD_T("DFKVN")), OdResBuf::newRb(1000, OD_T("Bare")),
            OdResBuf::newRb(1000, OD_T("Name")), OdResBuf::newRb(1000, OD_T("x"))});
  // Pairing goes by position: "Name" is used up as the value of "Bare", which leaves "x" as a key
  // with nothing after it.
  EXPECT_EQ(readKeyValueXData(m_line).value(QStringLiteral("Bare")), QVariant(QStringLiteral("Name")));
}

TEST_F(KeyValueXDataTest, OnlyAcceptedSectionsAreReadAndEveryCodeGivesAValue)
{
  // Each 1001 item decides whether what follows is read, so "Foreign" and "After" must not appear.
  // "Height" occurs twice in the accepted section, first as -3 and then as 9.
  setItems({OdResBuf::newRb(1001, OD_T("OTHER")), OdResBuf::newRb(1000, OD_T("Foreign")),
            OdResBuf::newRb(1000, OD_T("no")), OdResBuf::newRb(1001, OD_T("DFKVN")),
            OdResBuf::newRb(1000, OD_T("Height")), OdResBuf::newRb(1070, OdInt16(-3)),
            OdResBuf::newRb(1000, OD_T("At")), OdResBuf::newRb(1010, OdGePoint3d(1, 2, 3)),
            OdResBuf::newRb(1000, OD_T("Width")), OdResBuf::newRb(1040, 0.25),
            OdResBuf::newRb(1000, OD_T("Height")), OdResBuf::newRb(1071, OdInt32(9)),
            OdResBuf::newRb(1001, OD_T("MORE")), OdResBuf::newRb(1000, OD_T("After")),
            OdResBuf::newRb(1000, OD_T("no"))});
  const kvnKeyValueDictionary back = readKeyValueXData(m_line);
  EXPECT_EQ(back.keys(), QStringList({QStringLiteral("At"), QStringLiteral("Height"), QStringLiteral("Width")}));
  // A code without a value form gives a text naming the code. It still counts as the value of its
  // key, so "Width" after it is paired correctly.
  EXPECT_EQ(back.value(QStringLiteral("At")), QVariant(QStringLiteral("PrpType:1010")));
  EXPECT_EQ(back.value(QStringLiteral("Height")), QVariant(9)) << "a key stored twice keeps the later value";

  // A list cut short, a key with no value, an unknown 1002 text: read up to the end and no further.
  setItems({OdResBuf::newRb(1001, OD_T("KVN")), OdResBuf::newRb(1000, OD_T("L")), OdResBuf::newRb(1002, OD_T("{")),
            OdResBuf::newRb(1071, OdInt32(1)), OdResBuf::newRb(1002, OD_T("[")), OdResBuf::newRb(1071, OdInt32(2))});
  // The list is never closed, so "L" gets no value and the 1 already read is dropped with it.
  EXPECT_TRUE(readKeyValueXData(m_line).isEmpty());
  setItems({OdResBuf::newRb(1001, OD_T("KVN")), OdResBuf::newRb(1000, OD_T("Pending"))});
  EXPECT_TRUE(readKeyValueXData(m_line).isEmpty());
  // No items means a null chain, so the new line carries no extended data.
  setItems({});
  EXPECT_TRUE(readKeyValueXData(m_line).isEmpty());
  EXPECT_TRUE(readKeyValueXData(nullptr).isEmpty());

  struct Code
  {
    OdResBufPtr item;
    QVariant value;
  };
  // Calls the converter directly, since codes such as 70 or 300 lie outside the range extended
  // data may hold. A point under 5009 becomes a vector, while the point under 1010 above gave only
  // a text.
  const std::vector<Code> codes = {
    {OdResBuf::newRb(300, OD_T("t")), QStringLiteral("t")},
    {OdResBuf::newRb(70, OdInt16(-2)), -2},
    {OdResBuf::newRb(90, OdInt32(70000)), 70000},
    {OdResBuf::newRb(140, 2.5), 2.5},
    {OdResBuf::newRb(5009, OdGePoint3d(1, 2, 3)), QVector3D(1, 2, 3)},
    {OdResBuf::newRb(1005, OD_T("1F")), QStringLiteral("PrpType:1005")},
  };
  for (const Code& c : codes)
    EXPECT_EQ(xdataItemToVariant(c.item.get()), c.value) << c.item->restype();
  // No item gives an invalid QVariant, which differs from an empty text or a zero.
  EXPECT_FALSE(xdataItemToVariant(nullptr).isValid());
}
