// The BIM project tree over a structure built by hand: the row order the
// stack walk gives, the headers, appended products and the refreshed
// project row.
#include "kvnBimProjectTreeModel.h"

#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Checks the rows of kvnBimProjectTreeModel against small BIM structures kept in a fresh database.
// The fixture's add puts an object into a dictionary so that it has an id, and buildStructure
// links the objects by those ids. A test then constructs the model from the project's id. Later
// changes in the database reach the rows through appendProduct or updateItem, which two of the
// tests call after the model exists.
class TreeTestProduct : public OdDbObject, public kvnADbBimProduct
{
public:
  ODDB_DECLARE_MEMBERS(TreeTestProduct);
  // Forwards the question of the BIM interface to the OdDbObject half, so that the id is the one
  // the dictionary gave.
  OdDbObjectId getDbObjectId() const override { return objectId(); }
  OdDbDatabase* getDatabase() const override { return database(); }
};
} // namespace

ODRX_DEFINE_MEMBERS_EX(TreeTestProduct, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 0,
                       OD_T("TREETESTPRODUCT"), OD_T("kvnBimTreeTests"))

namespace
{
class ProjectTreeModelTest : public ::testing::Test
{
protected:
  // The runtime services come first because the database is created on them, and the classes are
  // registered before add makes objects of them.
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    kvnDbBimSpatialRxInit();
    TreeTestProduct::rxInit();
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // The new dictionary stays open for writing while m_dict holds it, so add can insert into it
    // without opening it again.
    m_dict = OdDbDictionary::createObject();
    pNod->setAt(OD_T("KVN_BIM_DICT"), m_dict);
  }
  // Runs SetUp backwards: the dictionary goes before its database, and the services the database
  // was created on go last.
  void TearDown() override
  {
    m_dict.release();
    m_pDb.release();
    TreeTestProduct::rxUninit();
    kvnDbBimSpatialRxUninit();
    m_runtime.reset();
  }

  // Returns the object still open for writing and already in the database, so callers can set
  // links and use objectId() at once. The name is also the dictionary key, so it has to be unique
  // within a test.
  template <class T> OdSmartPtr<T> add(const char* name)
  {
    OdSmartPtr<T> pObj = T::createObject();
    kvnADbBimRoot& root = *pObj;
    root.setName(OdString(name));
    root.setDescription(OdString(name) + OD_T(" text"));
    m_dict->setAt(OdString(name), pObj);
    return pObj;
  }
  // Sets only the link up to the parent. The parent's own product list is not touched; a caller
  // that wants the walk to find the product must append it there as well.
  OdSmartPtr<TreeTestProduct> product(const char* name, const OdDbObjectId& parent)
  {
    OdSmartPtr<TreeTestProduct> p = add<TreeTestProduct>(name);
    p->setParentSpacialStructure(parent);
    p->setVisualizationName(OD_T("Wall"));
    return p;
  }
  // Project, site with B1, B2, P1, P2; B1 with S1, S2.
  void buildStructure()
  {
    m_project = add<kvnDbBimProject>("Project");
    // Differs from the object's name "Project" so that a test can tell which of the two the Name
    // column shows.
    m_project->setLongName(OD_T("Garden of Eve"), false);
    m_site = add<kvnDbBimSite>("Site");
    m_project->setSite(m_site->objectId());
    m_site->setProject(m_project->objectId());
    for (const char* name : {"B1", "B2"})
    {
      kvnDbBimBuildingPtr b = add<kvnDbBimBuilding>(name);
      b->setSite(m_site->objectId());
      m_site->appendBuilding(b->objectId());
      // Keeps the first building only, so m_b1 is B1 and the storeys below go there, while B2 has
      // no children.
      if (!m_b1)
        m_b1 = b;
    }
    for (const char* name : {"S1", "S2"})
    {
      kvnDbBimBuildingStoreyPtr s = add<kvnDbBimBuildingStorey>(name);
      s->setBuilding(m_b1->objectId());
      m_b1->appendBuildingStorey(s->objectId());
    }
    for (const char* name : {"P1", "P2"})
      m_site->appendProduct(product(name, m_site->objectId())->objectId());
  }
  // Collects column 1 of the direct children in row order, so one comparison checks both the count
  // and the order.
  static QStringList names(const kvnBimProjectTreeModel& model, const QModelIndex& parent)
  {
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r)
      out << model.index(r, 1, parent).data().toString();
    return out;
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbDictionaryPtr m_dict;
  kvnDbBimProjectPtr m_project;
  kvnDbBimSitePtr m_site;
  kvnDbBimBuildingPtr m_b1;
};

TEST_F(ProjectTreeModelTest, RowsComeInTheOrderOfTheStackWalk)
{
  buildStructure();
  kvnBimProjectTreeModel model(m_project->objectId(), nullptr);

  ASSERT_EQ(model.rowCount(), 1);
  const QModelIndex project = model.index(0, 0);
  EXPECT_EQ(project.data().toString(), QStringLiteral("Project"));
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Garden of Eve"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("Project text"));
  const QModelIndex site = model.index(0, 0, project);
  EXPECT_EQ(site.data().toString(), QStringLiteral("Site"));
  // The site got B1, B2, P1, P2 in that order; a stack gives back the last one pushed first, so
  // the rows are reversed and the products precede the buildings.
  EXPECT_EQ(names(model, site), (QStringList{"P2", "P1", "B2", "B1"}));
  EXPECT_EQ(model.index(0, 0, site).data().toString(), QStringLiteral("Wall"));
  // B1 was appended first and is therefore the last of the site's four rows, row 3.
  const QModelIndex b1 = model.index(3, 0, site);
  EXPECT_EQ(names(model, b1), (QStringList{"S2", "S1"}));
  EXPECT_EQ(model.index(0, 0, b1).data().toString(), QStringLiteral("Building Storey"));
  // Equality of indexes covers row and column too, so parent() has to give row 3, column 0 here.
  EXPECT_EQ(model.parent(model.index(0, 0, b1)), b1);
  EXPECT_EQ(model.parent(b1), site);
  EXPECT_FALSE(model.parent(project).isValid());

  // Only column 0 has children; only the display role answers; read only.
  EXPECT_EQ(model.rowCount(model.index(0, 1)), 0);
  EXPECT_EQ(model.rowCount(model.index(0, 2)), 0);
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_FALSE(model.data(project, Qt::EditRole).isValid());
  EXPECT_FALSE(model.flags(project) & Qt::ItemIsEditable);
  EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
  EXPECT_FALSE(model.index(5, 0).isValid());

  const QStringList headers{"Instanced Types", "Name", "Description"};
  for (int s = 0; s < 3; ++s)
    EXPECT_EQ(model.headerData(s, Qt::Horizontal).toString(), headers[s]);
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(model.headerData(3, Qt::Horizontal).isValid());
}

TEST_F(ProjectTreeModelTest, AProjectWithoutSiteIsOneRow)
{
  m_project = add<kvnDbBimProject>("Project");
  kvnBimProjectTreeModel model(m_project->objectId(), nullptr);
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

TEST_F(ProjectTreeModelTest, ElementsContainedInACircleEndTheWalk)
{
  buildStructure();
  // B2 contains B1, which contains B2 again: the walk ends, each building
  // expanded once; each reached twice has two rows under its own site.
  kvnDbBimBuildingPtr b2 = m_site->getBuildings().back().safeOpenObject(OdDb::kForWrite);
  b2->appendContainsElements(m_b1->objectId());
  m_b1->appendContainsElements(b2->objectId());
  kvnBimProjectTreeModel model(m_project->objectId(), nullptr);
  const QModelIndex site = model.index(0, 0, model.index(0, 0));
  // The first B2, B1 pair fits B2 being expanded and leading to B1; the second fits B1 leading
  // back to B2, followed by the B1 the site itself listed. The repeats add rows but are not
  // expanded again.
  EXPECT_EQ(names(model, site), (QStringList{"P2", "P1", "B2", "B1", "B2", "B1"}));
}

TEST_F(ProjectTreeModelTest, AppendedProductsEndTheirParentsRows)
{
  buildStructure();
  kvnBimProjectTreeModel model(m_project->objectId(), nullptr);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  const QModelIndex site = model.index(0, 0, model.index(0, 0));

  // The hedge is never added to the site's product list, so the model has to find the row through
  // the product's parent id.
  OdSmartPtr<TreeTestProduct> hedge = product("Hedge", m_site->objectId());
  model.appendProduct(hedge.get(), QStringLiteral("Hedge kind"));
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][0].toModelIndex(), site);
  // The site had rows 0 to 3, so the new one is row 4.
  EXPECT_EQ(inserted[0][1].toInt(), 4);
  EXPECT_EQ(names(model, site).last(), QStringLiteral("Hedge"));
  // The kind shown is the text passed to appendProduct, not the visualization name "Wall" that
  // product() sets.
  EXPECT_EQ(model.index(4, 0, site).data().toString(), QStringLiteral("Hedge kind"));

  // A product of an unknown parent, or none, adds nothing.
  OdSmartPtr<TreeTestProduct> stray = product("Stray", m_pDb->getNamedObjectsDictionaryId());
  model.appendProduct(stray.get(), QStringLiteral("x"));
  model.appendProduct(nullptr, QStringLiteral("x"));
  EXPECT_EQ(inserted.count(), 1);
}

TEST_F(ProjectTreeModelTest, UpdateItemReadsTheProjectRowAgain)
{
  buildStructure();
  kvnBimProjectTreeModel model(m_project->objectId(), nullptr);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  m_project->setLongName(OD_T("Paradise"), false);
  m_project->setDescription(OD_T("Walled"), false);
  EXPECT_TRUE(model.updateItem(m_project->objectId()));
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Paradise"));
  EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("Walled"));
  // Two texts changed, yet one signal is expected for the whole row, starting at column 0.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 0));

  // Another kind's row: true and unchanged; an id without a row: false.
  m_b1->setName(OD_T("Renamed"));
  EXPECT_TRUE(model.updateItem(m_b1->objectId()));
  // The row still shows the name read when the model was built, so true means that a row was
  // found, not that it was refreshed.
  EXPECT_EQ(names(model, model.index(0, 0, model.index(0, 0))).last(), QStringLiteral("B1"));
  EXPECT_FALSE(model.updateItem(m_dict->objectId()));
  EXPECT_EQ(changed.count(), 1);
}
} // namespace
