/*
 * Runs the abstract BIM bases through minimal concrete subclasses, checking how they file their
 * fields and how they show and set properties. The filing tests write a record into a tagged filer
 * on the fixture's database, either with the class's own output helper or by hand, then rewind it
 * and read it into another object. Since the helpers are called directly, the results are those of
 * the bases alone, without the guard that restores a whole object's fields. The property tests
 * collect the description as XML text and search it for fragments, then set values by path and
 * look at the stored fields and the action.
 */
#include "kvnBimBases.h"

#include "OdDbServicesTestUtils.h"
#include "kvnMetricDrawingTest.h"
#include "kvnRecordingFiler.h"

#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdPropContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The least concrete forms of the bases: no drawing object part, the test's database.
struct Identifiable : kvnABimIdentifiable
{
};

struct Element : kvnADbBimSpacialStructureElement
{
  // Not owned. It stays null until a test assigns the fixture's database, which must happen before
  // reading for the filed handles to have this fallback to resolve in.
  OdDbDatabase* pDb = nullptr;
  OdDbDatabase* getDatabase() const override { return pDb; }
  using kvnADbBimRoot::setupRootDefaults;
};

// The export methods and the object id are stubs that only make the class instantiable; no test
// here depends on their answers.
struct Wall : kvnADbBimWall
{
  OdDbDatabase* pDb = nullptr;
  OdDbDatabase* getDatabase() const override { return pDb; }
  OdDbObjectId getDbObjectId() const override { return OdDbObjectId(); }
  OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model*) override { return {}; }
  bool hasIfcFacetedBrep() const override { return false; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model*) override { return {}; }
  bool hasIfcFaceBasedSurfaceModel() const override { return false; }
  BimType getBimType() const override { return kWall; }
};

class BimBasesTest : public kvnMetricDrawingTest
{
protected:
  // Each call gives a new, empty filer. Reading starts where writing stopped, so a test has to
  // rewind it first.
  OdSmartPtr<OdDbTaggedFiler> filer() { return OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb); }
};

// A root record of an empty id and short texts, then the element's stamp.
void writeRootAndStamp(OdDbDwgFiler* f, OdInt64 rootStamp, OdInt64 elementStamp)
{
  // This order has to follow the root's reading order: stamp, id bytes, owner handle, name,
  // description, path. The callers append the element's own fields after the second stamp.
  f->wrInt64(rootStamp);
  const char id[22] = {};
  f->wrBytes(id, 22);
  f->wrDbHandle(OdDbHandle());
  f->wrString(OD_T("n"));
  f->wrString(OD_T("d"));
  f->wrString(OD_T("p"));
  f->wrInt64(elementStamp);
}

// A helper whose path was never set is expected to answer false, which callers state through the
// last argument.
QString describe(kvnIDbBimPropsHelper& helper, const OdString& visibleName, bool expected = true)
{
  OdPropContext::Buffer buffer(new OdString());
  {
    // The inner scope destroys the context before the buffer is turned into text, so the text is
    // taken only once the context is finished with it.
    OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
    EXPECT_EQ(helper.getPropertyValuesHelper(root, visibleName), expected);
  }
  return buffer->toQString();
}
} // namespace

TEST_F(BimBasesTest, IdentifiableKeepsItsIdThroughCopiesAndFiling)
{
  Identifiable a, b;
  // Two new objects must differ here, or the equality after reading below would prove nothing.
  EXPECT_NE(a.getId(), b.getId());
  Identifiable copy(a);
  EXPECT_EQ(copy.getId(), a.getId());
  EXPECT_EQ(a.getClassVersion(), 202109011552ULL);
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  a.dwgOutFieldsHelper(f);
  const auto fields = kvnFiledFields(*f);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].kind, OdDbTaggedFiler::kInt64);
  EXPECT_EQ(fields[0].value, QStringLiteral("202109011552"));
  EXPECT_EQ(fields[1].kind, OdDbTaggedFiler::kBytes);
  f->rewind();
  EXPECT_EQ(b.dwgInFieldsHelper(f), eOk);
  EXPECT_EQ(b.getId(), a.getId());
  EXPECT_EQ(b.dwgInFieldsHelper(nullptr), eNullObjectPointer);
}

TEST_F(BimBasesTest, ElementFilesItsListsAndOptionalsAfterTheRootRecord)
{
  Element e;
  e.pDb = m_pDb.get();
  const OdString key = e.setupRootDefaults(OdDbObjectId(m_pDb->getModelSpaceId()));
  EXPECT_EQ(key, kvn::bim::getGloballyUniqueIdAsOdString(e.getGlobalId()));
  EXPECT_EQ(e.getName(), kvn::bim::trNotAvailable());
  e.setPath(OD_T("Site"));
  const OdDbObjectId ms = m_pDb->getModelSpaceId(), ps = m_pDb->getPaperSpaceId();
  e.appendContainsElements(ms);
  e.appendContainsElements(ps);
  // Gives model, paper, model space: a repeated id must survive, in order. The three lists hold 2,
  // 0 and 3 items, so lists filed in the wrong order would show up in the counts.
  for (int i = 0; i < 3; ++i)
    e.appendReferencesElements(i == 1 ? ps : ms);

  OdSmartPtr<OdDbTaggedFiler> f = filer();
  e.dwgOutFieldsHelper(f);
  const auto fields = kvnFiledFields(*f);
  // Root: stamp, id, owner, name, description, path; element: stamp, flag, 2 + 2, 0, 3 + 3, flag.
  ASSERT_EQ(fields.size(), 6u + 2u + 3u + 1u + 4u + 1u);
  EXPECT_EQ(fields[0].value, QStringLiteral("202106091524"));
  EXPECT_EQ(fields[6].value, QStringLiteral("202106041032"));
  // An unset optional files only its false flag and no value. The long name's flag is field 7, so
  // the first count is field 8, its two ids are 9 and 10, the empty list's count is 11 and the
  // last count is 12.
  EXPECT_EQ(fields[7].kind, OdDbTaggedFiler::kBool);
  EXPECT_EQ(fields[8].value, QStringLiteral("2"));
  EXPECT_EQ(fields[11].value, QStringLiteral("0"));
  EXPECT_EQ(fields[12].value, QStringLiteral("3"));
  EXPECT_EQ(fields.back().kind, OdDbTaggedFiler::kBool);

  // Reading into a filled element leaves exactly what was filed.
  Element back;
  back.pDb = m_pDb.get();
  // Values that the record lacks, so reading has to clear them and not merely skip them.
  back.appendServicedBySystems(ms);
  back.setLongName(OD_T("stale"));
  back.setCompositionType(OdIfc4x3_rc4::IfcElementCompositionEnum_PARTIAL);
  f->rewind();
  ASSERT_EQ(back.dwgInFieldsHelper(f), eOk);
  EXPECT_EQ(back.getGlobalId(), e.getGlobalId());
  EXPECT_EQ(back.getOwnerHistory(), ms);
  EXPECT_EQ(back.getPath(), OdString(OD_T("Site")));
  EXPECT_EQ(back.getContainsElements(), e.getContainsElements());
  EXPECT_TRUE(back.getServicedBySystems().empty());
  EXPECT_EQ(back.getReferencesElements(), e.getReferencesElements());
  EXPECT_FALSE(back.getLongName());
  EXPECT_FALSE(back.getCompositionType());

  e.setLongName(OD_T("Garden"));
  e.setCompositionType(OdIfc4x3_rc4::IfcElementCompositionEnum_ELEMENT);
  // A new filer is needed because the old one still holds the first record.
  f = filer();
  e.dwgOutFieldsHelper(f);
  f->rewind();
  ASSERT_EQ(back.dwgInFieldsHelper(f), eOk);
  EXPECT_EQ(*back.getLongName(), OdString(OD_T("Garden")));
  EXPECT_EQ(*back.getCompositionType(), OdIfc4x3_rc4::IfcElementCompositionEnum_ELEMENT);
}

// Other stamps give 4 before anything more is read; damaged counts give 2 without reserving.
TEST_F(BimBasesTest, WrongStampsAndDamagedCountsAreRefused)
{
  // Stamps must match exactly: the first case is greater than the root's stamp by one and is still
  // refused.
  struct Case { const char* what; OdInt64 rootStamp; OdInt64 elementStamp; OdInt32 count; OdResult expected; };
  const Case cases[] = {
    {"root stamp", 202106091525LL, 202106041032LL, 0, eNotApplicable},
    {"element stamp", 202106091524LL, 0, 0, eNotApplicable},
    {"negative count", 202106091524LL, 202106041032LL, -1, eInvalidDrawing},
    {"huge count", 202106091524LL, 202106041032LL, 0x7fffffff, eInvalidDrawing},
  };
  for (const Case& c : cases)
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    writeRootAndStamp(f, c.rootStamp, c.elementStamp);
    f->wrBool(false);
    // The record ends with this count, so 0x7fffffff items cannot fit in what remains, and -1 is
    // refused for its sign.
    f->wrInt32(c.count);
    f->rewind();
    Element e;
    e.pDb = m_pDb.get();
    e.setName(OD_T("kept"));
    EXPECT_EQ(e.dwgInFieldsHelper(f), c.expected) << c.what;
    // Only a wrong root stamp leaves the name alone. In the other cases the root part was already
    // read and taken before the element's stamp or count was refused.
    if (c.expected == eNotApplicable && c.rootStamp != 202106091524LL)
    {
      EXPECT_EQ(e.getName(), OdString(OD_T("kept"))) << c.what;
    }
    EXPECT_TRUE(e.getContainsElements().empty()) << c.what;
  }
}

// A composition type outside the schema's values is refused before the element takes any field.
TEST_F(BimBasesTest, UnknownCompositionTypeIsRefusedAndNothingIsKept)
{
  for (const OdInt32 value : {-1, 4, 93})
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    writeRootAndStamp(f, 202106091524LL, 202106041032LL);
    f->wrBool(true);
    f->wrString(OD_T("new"));
    // Three empty lists bring the reader to the composition flag. That value comes last, so the
    // new long name has already been read when the type is refused, and it must not have been
    // stored yet.
    for (int list = 0; list < 3; ++list)
      f->wrInt32(0);
    f->wrBool(true);
    f->wrInt32(value);
    f->rewind();
    Element e;
    e.pDb = m_pDb.get();
    e.setLongName(OD_T("kept"));
    e.setCompositionType(OdIfc4x3_rc4::IfcElementCompositionEnum_PARTIAL);
    EXPECT_EQ(e.dwgInFieldsHelper(f), eInvalidDrawing) << value;
    EXPECT_EQ(*e.getLongName(), OdString(OD_T("kept"))) << value;
    EXPECT_EQ(*e.getCompositionType(), OdIfc4x3_rc4::IfcElementCompositionEnum_PARTIAL) << value;
  }
}

TEST_F(BimBasesTest, RootDescribesAndSetsItsOwnEntriesOnly)
{
  Element e;
  e.pDb = m_pDb.get();
  e.setupRootDefaults(boost::none);
  EXPECT_FALSE(e.getOwnerHistory().isValid());
  describe(e, OD_T("General"), false);
  e.setPath(OD_T("kvnADbBimRoot"));
  const QString xml = describe(e, OD_T("General"));
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"kvnADbBimRoot\" Type=\"category\" VisibleName=\"General\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"kvnADbBimRoot\" Name=\"_globalId\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Enabled=\"false\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"_description\" Value=\"N/A\""))) << qPrintable(xml);

  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(e.setPropertyValueHelper(OD_T("_name"), OD_T("Garden Smith & Sons"), action));
  EXPECT_EQ(action, 20);
  EXPECT_EQ(e.getName(), OdString(OD_T("Garden Smith & Sons")));
  // The name is stored as given; the ampersand is escaped only in the description.
  EXPECT_TRUE(describe(e, OdString()).contains(QLatin1String("Value=\"Garden Smith &amp; Sons\"")));
  EXPECT_TRUE(e.setPropertyValueHelper(OD_T("_name"), OdString(), action));
  EXPECT_EQ(e.getName(), kvn::bim::trNotAvailable());
  // Cleared because the accepted calls above left their action in it; the refused calls below must
  // not touch it.
  action = 0;
  EXPECT_FALSE(e.setPropertyValueHelper(OD_T("_globalId"), OD_T("x"), action));
  // Paths are compared with case, so this is not the name entry.
  EXPECT_FALSE(e.setPropertyValueHelper(OD_T("_Name"), OD_T("x"), action));
  EXPECT_EQ(action, 0);
  OdArray<OdString> values, second;
  EXPECT_FALSE(e.getPropertyPossibleValuesHelper(OD_T("_name"), values, second));
}

// The owner history is left out of a wall's description, and the wall keeps it.
TEST_F(BimBasesTest, WallDescribesItsTabsWithoutChangingItself)
{
  Wall w;
  w.pDb = m_pDb.get();
  EXPECT_EQ(w.getPredefinedType(), kvn::bim::type::WALL_USERDEFINED);
  EXPECT_EQ(w.getUserPredefinedType(), kvn::bim::trNotAvailable());
  // The wall declares no stamp of its own and answers the product's.
  EXPECT_EQ(w.getClassVersion(), 202106041032ULL);
  describe(w, OD_T("kvnADbBimWall"), false);

  w.setOwnerHistory(m_pDb->getModelSpaceId());
  w.setPath(OD_T("kvnADbBimWall"));
  const QString xml = describe(w, OD_T("kvnADbBimWall"));
  EXPECT_EQ(w.getOwnerHistory(), m_pDb->getModelSpaceId());
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"kvnADbBimWall_TabCtx\" Value=\"\" Type=\"tabcontrol\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"Base\" Type=\"category\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"_predefinedType\" Value=\"USERDEFINED\" Type=\"combo\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"_userPredefinedType\" Value=\"N/A\" Type=\"string\" VisibleName=\"User defined type\" Enabled=\"true\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"tabQuantSets\""))) << qPrintable(xml);
  EXPECT_FALSE(xml.contains(QLatin1String("_ownerHistory"))) << qPrintable(xml);

  struct Case { const OdChar* path; const OdChar* value; bool handled; };
  const Case cases[] = {
    {OD_T("_userPredefinedType"), OD_T("Dry stone"), true},
    {OD_T("_predefinedType"), OD_T("RETAININGWALL"), true},
    {OD_T("_userPredefinedType"), OD_T("ignored"), true},
    {OD_T("kvnADbBimRoot/_name"), OD_T("North wall"), true},
    {OD_T("kvnADbBimRoot/_globalId"), OD_T("x"), false},
    {OD_T("_other"), OD_T("x"), false},
  };
  // The cases share one wall and their order matters. "Dry stone" is stored while the type is
  // user-defined; after the change to RETAININGWALL, "ignored" is reported as handled but leaves
  // the text unchanged. The "kvnADbBimRoot/" prefix passes the rest of the path to the root, which
  // still refuses its global id.
  for (const Case& c : cases)
  {
    OdPropSource::Action_t action = 0;
    EXPECT_EQ(w.setPropertyValueHelper(c.path, c.value, action), c.handled);
    EXPECT_EQ(action, c.handled ? 20 : 0);
  }
  EXPECT_EQ(w.getPredefinedType(), kvn::bim::type::RETAININGWALL);
  EXPECT_EQ(w.getUserPredefinedType(), OdString(OD_T("Dry stone")));
  EXPECT_EQ(w.getName(), OdString(OD_T("North wall")));
  OdPropSource::Action_t action = 0;
  // Text that gives no known type is still handled and falls back to user-defined, a visible
  // change as the wall was a RETAININGWALL.
  EXPECT_TRUE(w.setPropertyValueHelper(OD_T("_predefinedType"), OD_T("wavewall"), action));
  EXPECT_EQ(w.getPredefinedType(), kvn::bim::type::WALL_USERDEFINED);
  OdArray<OdString> values, second;
  EXPECT_TRUE(w.getPropertyPossibleValuesHelper(OD_T("_predefinedType"), values, second));
  EXPECT_EQ(values.size(), 13u);

  // Product, then wall fields, no wall stamp.
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  w.setParentSpacialStructure(m_pDb->getPaperSpaceId());
  w.setVisualizationName(OD_T("Wall 1"));
  w.dwgOutFieldsHelper(f);
  // Six root fields, then the product's stamp, parent and visualization name, then the wall's two
  // types and its path.
  EXPECT_EQ(kvnFiledFields(*f).size(), 6u + 3u + 3u);
  f->rewind();
  Wall back;
  back.pDb = m_pDb.get();
  ASSERT_EQ(back.dwgInFieldsHelper(f), eOk);
  EXPECT_EQ(back.getParentSpacialStructure(), m_pDb->getPaperSpaceId());
  EXPECT_EQ(back.getVisualizationName(), OdString(OD_T("Wall 1")));
  EXPECT_EQ(back.getPredefinedType(), kvn::bim::type::WALL_USERDEFINED);
  EXPECT_EQ(back.getPath(), OdString(OD_T("kvnADbBimWall")));
  // The wall and its root keep separate paths, and both are filed. A plain getPath answers the
  // wall's, so the root's needs the qualified call.
  EXPECT_EQ(back.kvnADbBimRoot::getPath(), OdString(OD_T("kvnADbBimRoot")));
}
