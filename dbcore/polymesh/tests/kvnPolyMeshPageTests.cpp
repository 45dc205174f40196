/*
 * Drives the property page of a polygon mesh from outside: it reads the XML the page writes, sends
 * edits back as text under encoded names, and checks the mesh stored in the drawing. A fixture
 * builds a cube with mixed face materials and registers a scripted console with the application; a
 * fake material module is added just where a test needs library actions. Instance paths, the panel
 * setting, the by-block override, the overwrite question and the click clock live outside the
 * fixture, so they have to be put back between tests. Material edits need an instance path and a
 * selection of one entity first.
 */
#include "OdDbXmlPropPolyMesh.h"
#include "kvnInstancePath.h"
#include "kvnPolyMeshHandMade.h"
#include "kvnPolyMeshTestFixture.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnEncodedPropertyNames.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbMaterial.h"
#include "OdDbSelectionSet.h"
#include "OdUnitsFormatter.h"
#include "kvnPolyMeshSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A console with a working selection and a content library picker that answers what the test says.
class PageConsole : public kvnFakeConsole
{
public:
  OdDbSelectionSetPtr selection;
  // An empty answer plays the part of a cancelled pick.
  QString pickAnswer;
  int picks = 0;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return selection; }
  // Matches the picker command by its exact text and stores the scripted answer in result before
  // the base class runs. Other commands reach the base class with result untouched.
  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    if (command == QStringLiteral("setob Materials/"))
    {
      ++picks;
      result = OdString::fromQString(pickAnswer);
    }
    return kvnFakeConsole::runCommandNow(command, echo, db);
  }
};

// Writes in two steps: setAnimationPower keeps the value in m_pending, and writeDbMaterial moves
// it into the shared map. A caller that sets without writing therefore leaves no trace a test
// could read.
class FakeWrapper : public IkvnAdvancedMaterialWrapper
{
public:
  FakeWrapper(std::map<OdDbStub*, double>& powers, OdDbStub* id) : m_powers(powers), m_id(id) {}
  bool isDbMaterialValid() const override { return true; }
  // The map's operator[] adds an entry of 0.0 for a material not seen before, so reading an
  // unknown id gives zero rather than failing.
  double animationPower() const override { return m_powers[m_id]; }
  void setAnimationPower(double value) override { m_pending = value; }
  bool writeDbMaterial(const QString&) override
  {
    m_powers[m_id] = m_pending;
    return true;
  }

private:
  // Refers to the map inside FakeMaterials, which must outlive the wrappers it hands out.
  std::map<OdDbStub*, double>& m_powers;
  OdDbStub* m_id;
  double m_pending = 0.0;
};

class FakeMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  QString library;
  int edits = 0;
  // Mutable because importyMaterialToProject is const in the interface and still has to record its
  // calls.
  mutable int imports = 0;
  mutable bool lastOverwrite = false;
  // Returned as the namesakes whatever name is asked for; an empty array means the project has
  // none.
  OdArray<OdDbObjectId> existing;
  OdDbObjectId imported;
  std::map<OdDbStub*, double> powers;

  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  OdArray<OdDbObjectId> findSessionMaterialsByName(OdDbDatabase*, const QString&, bool) const override { return existing; }
  // Imports nothing: it records the call and hands back the id preset in imported, so a test must
  // set that to an existing material beforehand.
  bool importyMaterialToProject(OdDbDatabase*, const QString&, OdDbObjectId& id, bool, bool overwrite) const override
  {
    ++imports;
    lastOverwrite = overwrite;
    id = imported;
    return true;
  }
  QString libraryContentsPath() const override { return library; }
  void editMaterialModal(const OdDbObjectId&) override { ++edits; }
  // Each call makes a new wrapper, but written values stay in powers, so a later wrapper for the
  // same id sees them.
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& id) override
  {
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>(new FakeWrapper(powers, id));
  }
};

class PolyMeshPageTest : public PolyMeshDrawingTest
{
protected:
  // The base class comes first because the materials, the mesh and the selection are all made in
  // its m_pDb. The state left here is one selected mesh, panels switched on and no instance path,
  // so a test that wants the material panels still has to call withPath.
  void SetUp() override
  {
    PolyMeshDrawingTest::SetUp();
    kvnInstancePath::clearAll();
    kvnPolyMeshSettings::setMaterialPanels(true);
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // The page compares the mesh's drawing with the current one; with another drawing here it
    // would show its warning instead.
    m_console.current = m_pDb.get();
    const OdCmEntityColor grey(128, 128, 128);
    oak = kvn::polymesh::findOrCreateMaterial(OD_T("Oak"), m_pDb, grey);
    // Oak's description is a path of two parts, Brick's a single word and Slate has none; the
    // title test expects plain "Oak" and "Brick" from the first two.
    OdDbMaterialPtr(oak.safeOpenObject(OdDb::kForWrite))->setDescription(OD_T("Oak\\wood.mat"));
    slate = kvn::polymesh::findOrCreateMaterial(OD_T("Slate"), m_pDb, grey);
    brick = kvn::polymesh::findOrCreateMaterial(OD_T("Brick"), m_pDb, grey);
    OdDbMaterialPtr(brick.safeOpenObject(OdDb::kForWrite))->setDescription(OD_T("Brick"));
    meshId = addMesh();
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Serves as the outer step of the instance path and as the second entity when a test needs two
    // selected.
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(m_pDb->getModelSpaceId());
    referenceId = ms->appendOdDbEntity(ref);
    ref->setMaterial(brick);
    select({meshId});
    OdDbXmlPropPolyMesh::setOverwriteQuestion(nullptr);
  }
  // Unregisters both services before the fixture's members are destroyed, since they were
  // registered by address. The override and the selection refer to the drawing's objects, so they
  // go before the base class's TearDown.
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    kvnInstancePath::clearAll();
    kvnPolyMeshSettings::setMaterialPanels(false);
    kvnFindService<IkvnDrawingMaterials>()->setByBlockMaterialOverride(OdDbObjectId());
    m_console.selection.release();
    PolyMeshDrawingTest::TearDown();
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  // A cube whose faces are Oak, Slate, Oak, by block, Oak, Slate.
  OdDbObjectId addMesh()
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    kvn::testing::boxShell(OdGePoint3d::kOrigin, 1, points, faces);
    // One entry per face, in the order of the face list. Taken by first appearance, Oak is
    // material 0, Slate 1 and by block 2, which are the indices the edits below use.
    const OdArray<OdDbStub*> perFace = {oak, slate, oak, m_pDb->byBlockMaterialId(), oak, slate};
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, 30.0, nullptr, &perFace));
    mesh->setupVisualization(1, false, true, false);
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(mesh);
  }
  // The mesh picked inside the reference, which offers Brick for its by-block faces.
  void withPath()
  {
    // The path runs from the inside out: the mesh first, then the reference that holds it.
    kvnInstancePath::put(meshId, std::make_shared<kvnInstancePath>(std::vector<OdDbObjectId>{meshId, referenceId}));
    kvnFindService<IkvnDrawingMaterials>()->setByBlockMaterialOverride(brick);
  }
  // Replaces the whole selection instead of adding to it, so select({meshId}) also undoes an
  // earlier selection of two.
  void select(const std::vector<OdDbObjectId>& ids)
  {
    m_console.selection = OdDbSelectionSet::createObject(m_pDb);
    for (const OdDbObjectId& id : ids)
      m_console.selection->append(id);
  }
  // Makes a new page object for each call. Whatever must survive from one edit to the next, such
  // as the time of the last click, cannot be kept in that object.
  OdSmartPtr<OdDbXmlPropPolyMesh> source(const OdDbObjectId& id)
  {
    OdSmartPtr<OdDbXmlPropPolyMesh> s = OdDbXmlPropPolyMesh::cast(OdDbXmlPropPolyMesh::create());
    s->setObjectStub(id);
    return s;
  }
  QString page()
  {
    OdString xml;
    EXPECT_TRUE(source(meshId)->getPropertyValuesXml(xml));
    return xml.toQString();
  }
  // The source name is set before encoding, as the encoding calls are not given it themselves. A
  // negative index asks for the plain name; 0 is already a real index, that of the first material.
  static OdString name(const char* item, int index = -1)
  {
    setCurrentPropertySourceName(OD_T("POLYMESH"));
    return index < 0 ? encodePropertyName(OdString(item), L'0') : encodeIndexedPropertyName(OdString(item), L'0', index);
  }
  // Returns whether the page accepted the edit. Tests look at the mesh as well, because a refusal
  // must also leave it unchanged.
  bool set(const char* item, const OdString& value, int index = -1)
  {
    OdPropSource::Action_t action = OdPropSource::Action_t();
    return source(meshId)->setPropertyValue(OD_T("Entity/") + name(item, index), value, action);
  }
  kvnDbPolyMeshPtr mesh() { return kvnDbPolyMesh::cast(meshId.safeOpenObject()); }
  std::vector<OdDbObjectId> faceMaterials()
  {
    std::vector<OdDbObjectId> out;
    for (const kvn::polymesh::Face& f : mesh()->getFaces())
      out.push_back(f.materialObjectId());
    return out;
  }
  // Kept out of SetUp so that a test can also see how the buttons behave with no module
  // registered.
  void useMaterials() { app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials); }

  PageConsole m_console;
  FakeMaterials m_materials;
  OdDbObjectId oak, slate, brick, meshId, referenceId;
};

TEST_F(PolyMeshPageTest, TheMaterialPanelsNeedAnInstancePathAndOneSelectedEntity)
{
  // Lists the names found in the order of this table, not that of the page, so it proves presence
  // or absence but not position.
  const auto categories = [&] {
    const QString xml = page();
    QStringList found;
    for (const char* c : {"PolyMeshParams", "MeshUVParams", "Materials by surface", "Materials by block", "MatCat_0",
                          "MatCat_1", "MatCat_2", "MatCat_3", "PolyMeshWarning"})
      if (xml.contains(QLatin1String(c)))
        found << QLatin1String(c);
    return found.join(QLatin1Char(' '));
  };
  EXPECT_EQ(categories(), QStringLiteral("PolyMeshParams MeshUVParams"));
  withPath();
  // MatCat_2 is absent because entry 2 is the by-block material; the block's own Brick appears as
  // entry 3.
  EXPECT_EQ(categories(),
            QStringLiteral("PolyMeshParams MeshUVParams Materials by surface Materials by block MatCat_0 MatCat_1 MatCat_3"));
  const QString xml = page();
  for (int k : {0, 1, 3})
    for (const char* button : {"Replace", "Edit", "Inject", "ByBlock", "Material"})
      EXPECT_TRUE(xml.contains(name(button, k).toQString())) << button << k;
  // The closing quote in the pattern makes the title end at the name, so "Oak\wood.mat" would not
  // match.
  EXPECT_TRUE(xml.contains(QStringLiteral("Material - Oak\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral("Material - Brick\"")));
  // From here each condition is broken alone while the path stays in place: first the setting,
  // then the single selection.
  kvnPolyMeshSettings::setMaterialPanels(false);
  EXPECT_EQ(categories(), QStringLiteral("PolyMeshParams MeshUVParams"));
  kvnPolyMeshSettings::setMaterialPanels(true);
  select({meshId, referenceId});
  EXPECT_EQ(categories(), QStringLiteral("PolyMeshParams MeshUVParams"));

  // A mesh of another drawing than the current one: the warning page alone.
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  m_console.current = other.get();
  EXPECT_EQ(categories(), QStringLiteral("PolyMeshWarning"));
  EXPECT_TRUE(page().contains(QStringLiteral("This entity is defined in an external reference!")));
  // The other drawing is released when the test ends, so the console must not go on pointing at
  // it.
  m_console.current = m_pDb.get();
}

TEST_F(PolyMeshPageTest, TheValuesWrittenAndTheTitles)
{
  {
    // The inner scope closes the mesh, opened for writing, before the page opens it again to read.
    kvnDbPolyMeshPtr m = mesh();
    m->upgradeOpen();
    m->transformUvBy(OdGeVector2d(0.5, 0), 0.0, OdGeVector2d(2, 4));
  }
  const QString xml = page();
  // The mesh keeps its smoothing angle in degrees while the formatter takes radians, so 30 is
  // passed as about 0.5236.
  const QString angle = OdString(m_pDb->formatter().formatAngle(30.0 * M_PI / 180.0)).toQString();
  EXPECT_TRUE(xml.contains(name("Smoothing").toQString() + QStringLiteral("\" Value=\"") + angle)) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(name("Scale_X").toQString() + QStringLiteral("\" Value=\"2\"")));
  EXPECT_TRUE(xml.contains(name("Scale_Y").toQString() + QStringLiteral("\" Value=\"4\"")));
  EXPECT_EQ(OdDbXmlPropPolyMesh::materialTitle(oak), OdString(OD_T("Material - Oak")));
  EXPECT_EQ(OdDbXmlPropPolyMesh::materialTitle(brick), OdString(OD_T("Material - Brick")));
  // A null id gives the bare word without a dash or name.
  EXPECT_EQ(OdDbXmlPropPolyMesh::materialTitle(OdDbObjectId()), OdString(OD_T("Material")));
}

TEST_F(PolyMeshPageTest, DrawingAndTextureEdits)
{
  // Upper and lower case spellings are both used, as the page has to accept either.
  EXPECT_TRUE(set("DrawBackFaces", OD_T("TRUE")));
  EXPECT_TRUE(mesh()->didBackFaces());
  EXPECT_TRUE(set("DrawBackFaces", OD_T("false")));
  EXPECT_FALSE(mesh()->didBackFaces());

  EXPECT_TRUE(set("Smoothing", m_pDb->formatter().formatAngle(45.0 * M_PI / 180.0)));
  EXPECT_NEAR(mesh()->getSmoothAngle(), 45.0, 1e-9);
  EXPECT_FALSE(set("Smoothing", OD_T("steep")));
  EXPECT_NEAR(mesh()->getSmoothAngle(), 45.0, 1e-9);

  EXPECT_TRUE(set("Shift_X", OD_T("0.25")));
  EXPECT_TRUE(set("Rotation", m_pDb->formatter().formatAngle(M_PI / 2)));
  EXPECT_TRUE(set("Scale_X", OD_T("2")));
  // Reads the placement as the page shows it. The matrix holds the reciprocal of the page's scale:
  // Scale_X 2 is stored as 0.5, and 1 / 0.5 gives 2 again. The angle comes from the first column
  // of the rotation.
  const auto placement = [&] {
    kvnDbPolyMeshPtr m = mesh();
    const OdGeMatrix2d& r = m->getRotation();
    return std::vector<double>{m->getTranslation().translation().x, std::atan2(r.entry[1][0], r.entry[0][0]),
                               1.0 / m->getScale().entry[0][0], 1.0 / m->getScale().entry[1][1]};
  };
  std::vector<double> p = placement();
  EXPECT_NEAR(p[0], 0.25, 1e-9);
  EXPECT_NEAR(p[1], M_PI / 2, 1e-9);
  EXPECT_NEAR(p[2], 2.0, 1e-9);
  EXPECT_NEAR(p[3], 1.0, 1e-9);
  // The page written again shows the edit.
  EXPECT_TRUE(page().contains(name("Scale_X").toQString() + QStringLiteral("\" Value=\"2\"")));

  // Refused values change nothing: a zero scale, a text that is no number.
  for (const char* text : {"0", "1e-10", "nonsense"})
  {
    EXPECT_FALSE(set("Scale_Y", OdString(text))) << text;
    // Exact comparison is right here: a refused edit must not touch the matrices, so not even
    // rounding may differ.
    EXPECT_EQ(placement(), p) << text;
  }
  // Mirror acts as a button, not a state: each "true" flips the sign, 2 to -2 and back to 2, while
  // "false" is accepted and does nothing.
  EXPECT_TRUE(set("Mirror_X", OD_T("true")));
  EXPECT_NEAR(placement()[2], -2.0, 1e-9);
  EXPECT_TRUE(set("Mirror_X", OD_T("true")));
  EXPECT_NEAR(placement()[2], 2.0, 1e-9);
  EXPECT_TRUE(set("Mirror_X", OD_T("false")));
  EXPECT_NEAR(placement()[2], 2.0, 1e-9);

  // Copied before the edit, since the mesh is opened afresh afterwards.
  const OdGeVector3d before = mesh()->getFaces()[0].getNormal();
  EXPECT_TRUE(set("ReverseFaces", OD_T("true")));
  EXPECT_TRUE(mesh()->getFaces()[0].getNormal().isEqualTo(-before));
  EXPECT_TRUE(set("OrientFaces", OD_T("true")));
  EXPECT_FALSE(set("Unknown", OD_T("true")));
}

TEST_F(PolyMeshPageTest, MaterialEditsNeedTheirConditions)
{
  const std::vector<OdDbObjectId> original = faceMaterials();
  // No instance path; then two entities selected; then no index.
  EXPECT_FALSE(set("ByBlock", OD_T("true"), 0));
  withPath();
  select({meshId, referenceId});
  EXPECT_FALSE(set("ByBlock", OD_T("true"), 0));
  select({meshId});
  EXPECT_FALSE(set("ByBlock", OD_T("true")));
  // Entries run from 0 to 3 with Brick last, so 4 is the first index out of range.
  EXPECT_FALSE(set("ByBlock", OD_T("true"), 4));
  EXPECT_EQ(faceMaterials(), original);

  // Material 1 (Slate) becomes by block; the by-block entry takes the block's material.
  EXPECT_TRUE(set("ByBlock", OD_T("true"), 1));
  const OdDbObjectId byBlock = m_pDb->byBlockMaterialId();
  EXPECT_EQ(faceMaterials(), (std::vector<OdDbObjectId>{oak, byBlock, oak, byBlock, oak, byBlock}));
  // Slate has left the faces by now, so index 2 no longer means what it did above. The three
  // by-block faces become Brick, the two that were Slate among them.
  EXPECT_TRUE(set("ByBlock", OD_T("false"), 2));
  EXPECT_EQ(faceMaterials(), (std::vector<OdDbObjectId>{oak, brick, oak, brick, oak, brick}));

  // Without the material module the buttons say so and change nothing.
  EXPECT_FALSE(set("Edit", OD_T("true"), 0));
  EXPECT_TRUE(m_console.printed.contains(QStringLiteral("not available")));
}

TEST_F(PolyMeshPageTest, ReplaceEditAndInjectThroughTheLibrary)
{
  withPath();
  useMaterials();
  qint64 now = 1000;
  // The clock reads the local variable, so the test moves time by hand and need not sleep.
  OdDbXmlPropPolyMesh::setClickClock([&] { return now; });
  QTemporaryDir library;
  m_materials.library = library.path();
  // An empty file is enough, because the fake import never reads it.
  QFile file(library.filePath(QStringLiteral("Granite.jsinfo")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Made in the project beforehand, as the fake import can just hand out an id that exists.
  const OdDbObjectId granite = kvn::polymesh::findOrCreateMaterial(OD_T("Granite"), m_pDb, OdCmEntityColor(9, 9, 9));
  m_materials.imported = granite;

  // A cancelled pick changes nothing.
  m_console.pickAnswer.clear();
  EXPECT_FALSE(set("Replace", OD_T("true"), 0));
  EXPECT_EQ(faceMaterials()[0], oak);

  // Two clicks within the guard open the editor once; a later one again.
  EXPECT_TRUE(set("Edit", OD_T("true"), 1));
  now += 200;
  // The ignored click still reports success. The clicks fall at 1000, 1200 and 1500: the second is
  // 200 after the first and swallowed, the third is 500 after it and opens the editor.
  EXPECT_TRUE(set("Edit", OD_T("true"), 1));
  EXPECT_EQ(m_materials.edits, 1);
  now += 300;
  EXPECT_TRUE(set("Edit", OD_T("true"), 1));
  EXPECT_EQ(m_materials.edits, 2);

  // A library material with no namesake in the project is imported and replaces Oak.
  now += 1000;
  m_console.pickAnswer = QStringLiteral("Granite.jsinfo");
  EXPECT_TRUE(set("Replace", OD_T("true"), 0));
  EXPECT_EQ(m_materials.imports, 1);
  EXPECT_FALSE(m_materials.lastOverwrite);
  EXPECT_EQ(faceMaterials()[0], granite);
  EXPECT_EQ(faceMaterials()[1], slate);

  // A namesake asks: No keeps the project's material without importing, Yes overwrites.
  m_materials.existing = {slate};
  bool answer = false;
  int asked = 0;
  OdDbXmlPropPolyMesh::setOverwriteQuestion([&] {
    ++asked;
    return answer;
  });
  now += 1000;
  EXPECT_TRUE(set("Replace", OD_T("true"), 0));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(m_materials.imports, 1);
  EXPECT_EQ(faceMaterials()[0], slate);
  answer = true;
  now += 1000;
  // Changed to Oak so that an overwriting import can be told from keeping Slate.
  m_materials.imported = oak;
  EXPECT_TRUE(set("Replace", OD_T("true"), 0));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(m_materials.imports, 2);
  EXPECT_TRUE(m_materials.lastOverwrite);
  EXPECT_EQ(faceMaterials()[0], oak);


  // Inject copies the picked material's definition into material 0, which keeps its identity.
  m_materials.existing = {};
  m_materials.imported = granite;
  // Just Granite has a power, so finding 7.5 under Oak shows that the value was both set and
  // written through the wrapper.
  m_materials.powers[granite] = 7.5;
  now += 1000;
  EXPECT_TRUE(set("Inject", OD_T("true"), 0));
  EXPECT_EQ(m_materials.powers[oak], 7.5);
  EXPECT_EQ(faceMaterials()[0], oak);
  // Without a question of the test's the application's box asks, which says
  // it on the console without a display; a box of its own would wait there.
  OdDbXmlPropPolyMesh::setOverwriteQuestion(nullptr);
  m_materials.existing = {slate};
  // Taken as the base for the comparison below, so the check does not depend on how many imports
  // came before.
  const int imports = m_materials.imports;
  app()->messageBoxes.clear();
  app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::No); });
  bool waited = false;
  QTimer closer;
  closer.setSingleShot(true);
  // The timer can fire only while an event loop runs, as a modal box's own loop would. It then
  // closes the box and sets waited, so the test fails instead of hanging. It has to start before
  // the edit, which would not return while such a box is open.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget())
    {
      waited = true;
      modal->close();
    }
  });
  closer.start(2000);
  now += 1000;
  EXPECT_TRUE(set("Replace", OD_T("true"), 0));
  EXPECT_FALSE(waited);
  EXPECT_EQ(app()->messageBoxes.filter(QStringLiteral("Overwrite Project Material")).size(), 1);
  EXPECT_EQ(m_materials.imports, imports) << "No: nothing imported";
  // The application object is shared between tests, so the scripted answer must not stay behind.
  app()->setMessageBoxAnswer(nullptr);
  // The clock refers to the local now and must be removed before that goes out of scope.
  OdDbXmlPropPolyMesh::setClickClock(nullptr);
}

} // namespace

#include "kvnPolyMeshPageTests.moc"
