// Every drawing's IFC projects, as the module keeps them: the default
// project from the template, linked files, the visibility configurations
// of the tool bar and the refresh topics, through the console and the
// service interface, with the dock a recording fake.
#include "kvnBimModuleFixture.h"
#include "kvnBimProjectTreeModel.h"
#include "kvnBimRepresentationTree.h"
#include "kvnBimVisibilityConfs.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcCheck.h"

#include "IkvnConsole.h"
#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbXrecord.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace
{
// What the module asked of the dock.
class FakeDock : public kvnBimVisDockSeam
{
public:
  // Grows by one uuid per shown instance and empties on dropModels(), so it lists what the dock
  // holds since the last drop, in the order it was shown.
  QStringList shown;  // uuids
  // Not reset by the tests; they take its value before a step and compare afterwards.
  int drops = 0;
  // No test here assigns it, so representationTree() hands out null.
  std::shared_ptr<kvnIBimRepresentationTree> tree;
  bool showProjectInstance(kvnDbIfcProjectInstance* instance) override
  {
    shown << instance->getUuid().toQString();
    return true;
  }
  void dropModels() override
  {
    ++drops;
    shown.clear();
  }
  std::shared_ptr<kvnIBimRepresentationTree> representationTree() override { return tree; }
  // Derived from shown, so it turns false again as soon as the models are dropped.
  bool hasRepresentationModel() const override { return !shown.isEmpty(); }
  bool nodeSelectionChanged(kvnIBimRepresentationNode*, bool) override { return true; }
  void repaintRepresentation() override {}
};

class BimProjectsTest : public kvnBimModuleFixture
{
protected:
  // The base is constructed before m_dock and destroyed after it, so calls to the dock belong
  // between SetUp() and TearDown().
  BimProjectsTest() : kvnBimModuleFixture(m_dock) {}
  void SetUp() override
  {
    kvnBimModuleFixture::SetUp();
    // These two fixed entries take indexes 0 and 1 and must be there before attach(). The module
    // appends behind them: an empty separator at 2, "Only Default_4" at 3 and the first linked
    // file's entry at 4. The tests pick by these indexes.
    m_combo.addItems({QStringLiteral("All"), QStringLiteral("None")});
    if (m_bim)
      m_bim->visibilityConfs().attach(&m_combo, &m_save, &m_saveAs, &m_delete, &m_reset, &m_distance);
  }
  void TearDown() override
  {
    // Takes the widgets back while the module still exists. They are members of this fixture and
    // are destroyed after TearDown(), so the module must not keep pointers to them.
    if (m_bim)
      m_bim->visibilityConfs().attach(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    kvnBimModuleFixture::TearDown();
  }

  QString ifcFolder() const { return m_projects->m_root + QStringLiteral("/IFC"); }
  // Sorted by name, which lets the tests compare the whole list in a fixed order.
  QStringList ifcFiles() const { return QDir(ifcFolder()).entryList(QDir::Files, QDir::Name); }
  QStringList comboTexts() const
  {
    QStringList out;
    for (int i = 0; i < m_combo.count(); ++i)
      out << m_combo.itemText(i);
    return out;
  }
  OdDbDictionaryPtr instancesDict(OdDbDatabase* pDb)
  {
    return m_bim->getIfcProjectInstancesDictId(pDb).safeOpenObject();
  }
  static QString templatePath() { return QString::fromLatin1(kvnBimKit::defaultTemplatePath()); }
  // A copy of the template under another name, its site renamed when told.
  QString fileLike(const QString& name, bool changed)
  {
    // The name is resolved in the fixture's own directory, so a second call with the same name
    // overwrites the first file. The linking test uses this to offer different content under one
    // source path.
    const QString path = QDir(m_dir.path()).filePath(name);
    QByteArray content = kvn::testing::readFile(templatePath());
    // The search text must match the template byte for byte. Without a match replace() changes
    // nothing, and the "changed" file would equal the original.
    if (changed)
      content.replace("IFCSITE('3PiwBxHif68QMiORyM6Tg9',#41,'Default'", "IFCSITE('3PiwBxHif68QMiORyM6Tg9',#41,'Other'");
    kvn::testing::writeFile(path, content);
    return path;
  }
  // A new drawing with "site.ifc" linked; its uuid.
  OdString drawingWithSite()
  {
    // Returns a value, so a fatal ASSERT cannot be used here; a failure is recorded with
    // ADD_FAILURE and the uuid comes back as it stands.
    newDrawing();
    OdString uuid;
    // current() is tested first, so a missing drawing ends the condition before the file is
    // written or linked.
    if (!current() ||
        m_bim->addIfcProjectInstance(current(), OdString::fromQString(fileLike(QStringLiteral("site.ifc"), false)), uuid)
          .isNull())
      ADD_FAILURE() << "site.ifc not linked";
    return uuid;
  }

  FakeDock m_dock;
  QComboBox m_combo;
  // The actions have no parent and belong to the fixture; the module is lent their addresses
  // through attach().
  QAction m_save{nullptr}, m_saveAs{nullptr}, m_delete{nullptr}, m_reset{nullptr}, m_distance{nullptr};
};

// Checks the template in three stages: as raw text, as the model the module reads from its copy,
// and through the IFC checker on that copy.
TEST_F(BimProjectsTest, TheTemplateIsAnIfc4x3ProjectWithItsSite)
{
  const QByteArray content = kvn::testing::readFile(templatePath());
  ASSERT_FALSE(content.isEmpty());
  // Counts the lines that begin with "#", one for each numbered entity. An entity added to or
  // removed from the template changes this number and probably the table below.
  EXPECT_EQ(content.count("\n#"), 68);
  EXPECT_TRUE(content.contains("FILE_SCHEMA(('IFC4X3'));"));

  newDrawing();
  kvnDbIfcProjectInstancePtr pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject();
  ASSERT_FALSE(pDefault.isNull());
  ASSERT_FALSE(pDefault->getIfcModel().isNull());
  // countOf() includes subtypes: the 7 representation contexts contain the 5 sub-contexts, which
  // leaves 2 plain ones.
  const std::pair<const char*, unsigned> counts[] = {
    {"ifcproject", 1}, {"ifcsite", 1}, {"ifcrelaggregates", 1}, {"ifcsiunit", 18},
    {"ifcgeometricrepresentationcontext", 7} /* with the sub-contexts */, {"ifcgeometricrepresentationsubcontext", 5},
    {"ifcderivedunit", 3}, {"ifcunitassignment", 1}, {"ifcconversionbasedunit", 1}};
  for (const auto& c : counts)
    EXPECT_EQ(pDefault->countOf(c.first), c.second) << c.first;

  // Comes last because the macro may end the test early; the text and the counts have been checked
  // by then.
  kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(ifcFolder() + QStringLiteral("/Default_4.3_m.ifc"));
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(check.json.value(QStringLiteral("schema")).toString(), QStringLiteral("IFC4X3"));
}

// qnew in a project: the template's copy in the IFC folder, the instance
// under "Default" with version 3 and its protected configuration, shown in
// the dock and offered by the selector; the drawing stays unmodified.
TEST_F(BimProjectsTest, ANewDrawingGetsItsDefaultProject)
{
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  EXPECT_EQ(ifcFiles(), QStringList{QStringLiteral("Default_4.3_m.ifc")});
  EXPECT_EQ(kvn::testing::readFile(ifcFolder() + QStringLiteral("/Default_4.3_m.ifc")), kvn::testing::readFile(templatePath()));
  OdDbDictionaryPtr pDict = instancesDict(pDb);
  ASSERT_EQ(pDict->numEntries(), 1u);
  EXPECT_EQ(pDict->getAt(OD_T("Default")), m_bim->getCurrentDefaultIfcProjectId());
  kvnDbIfcProjectInstancePtr pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject();
  ASSERT_FALSE(pDefault.isNull());
  EXPECT_EQ(pDefault->getIfcVersion(), kvn::ifc::kIfc4x3);
  // The stored path is relative to the project root and mixes separators by design of the
  // expectation: "/IFC", then the platform's own separator, so "/IFC\Default_4.3_m.ifc" on
  // Windows.
  EXPECT_EQ(pDefault->getFilepath().toQString(), QStringLiteral("/IFC") + QDir::separator() + "Default_4.3_m.ifc");
  const kvnDbIfcProjectInstance::Configurations& confs = pDefault->getVisibleConfIds();
  // Fatal, because begin() is dereferenced next and an empty map has no first entry.
  ASSERT_EQ(confs.size(), 1u);
  // The name is "Only " plus the file name up to its first dot: "Default_4.3_m.ifc" gives
  // "Default_4", just as "site.ifc" gives "Only site" in the tests below.
  EXPECT_EQ(confs.begin()->first, L"Only Default_4");
  EXPECT_TRUE(confs.begin()->second.second) << "protected";
  EXPECT_EQ(m_dock.shown, QStringList{QStringLiteral("Default")});
  // The empty text is the separator between the fixed entries and the configurations.
  EXPECT_EQ(comboTexts(), (QStringList{"All", "None", "", "Only Default_4"}));
  EXPECT_TRUE(m_saveAs.isEnabled());
  EXPECT_TRUE(m_distance.isEnabled());
  EXPECT_FALSE(m_console->isDatabaseModified(pDb)) << "setting the drawing up is no edit";

  // A second change to the same drawing does nothing.
  const int drops = m_dock.drops;
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  // Dropping and showing the same project again would leave shown unchanged, so the counter is
  // what reveals a needless rebuild.
  EXPECT_EQ(m_dock.drops, drops);
  EXPECT_EQ(m_dock.shown, QStringList{QStringLiteral("Default")});
  EXPECT_EQ(comboTexts().size(), 4);
  // An unknown topic neither.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:something_else>"), QString());
  EXPECT_EQ(m_dock.drops, drops);
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
  // Closing removes the separator and the configurations but keeps the two entries put in by
  // SetUp().
  EXPECT_EQ(comboTexts(), (QStringList{"All", "None"}));
  EXPECT_TRUE(m_bim->getCurrentDwgDb().isNull());
}

// A drawing outside any project gets no default project and no copy anywhere.
TEST_F(BimProjectsTest, WithoutAProjectThereIsNoDefaultProject)
{
  // Must precede newDrawing(), since the default project is set up while the drawing is being
  // created.
  m_projects->m_root.clear();
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  EXPECT_EQ(instancesDict(pDb)->numEntries(), 0u);
  EXPECT_TRUE(m_bim->getCurrentDefaultIfcProjectId().isNull());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Default_4.3_m.ifc")));
  EXPECT_TRUE(m_dock.shown.isEmpty());
  EXPECT_EQ(comboTexts(), (QStringList{"All", "None"}));
  OdString uuid;
  // The template exists and is readable, as the first test shows, so the refusal comes from the
  // missing project and not from the file.
  EXPECT_TRUE(m_bim->addIfcProjectInstance(pDb, OdString::fromQString(templatePath()), uuid).isNull());
}

// Every case breaks one condition and leaves the others intact. The IFC folder and the instances
// dictionary are compared after each, so a half-finished link, such as a file copied before the
// failure, would show.
TEST_F(BimProjectsTest, AddingAnInstanceFailsWithoutTrace)
{
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  const QStringList before = ifcFiles();
  const QString site = fileLike(QStringLiteral("site.ifc"), false);
  struct Case
  {
    const char* what;
    OdDbDatabase* db;
    QString file;
    // Empty asks for a new key; a filled one is used as the key itself. "Default" collides with
    // the default project's entry.
    OdString uuid;
  };
  const QString garbage = QDir(m_dir.path()).filePath(QStringLiteral("broken.ifc"));
  // Starts with the line of a real STEP file and then breaks off, so the failure has to come from
  // reading the content.
  kvn::testing::writeFile(garbage, "ISO-10303-21;\nthis is no IFC file\n");
  const Case cases[] = {
    {"no drawing", nullptr, site, OdString()},
    {"no file", pDb, QDir(m_dir.path()).filePath(QStringLiteral("none.ifc")), OdString()},
    {"a taken uuid", pDb, site, OD_T("Default")},
    {"a file that gives no model", pDb, garbage, OdString()},
  };
  for (const Case& c : cases)
  {
    // A copy, because the parameter is written to and the cases are const.
    OdString uuid = c.uuid;
    EXPECT_TRUE(m_bim->addIfcProjectInstance(c.db, OdString::fromQString(c.file), uuid).isNull()) << c.what;
    EXPECT_EQ(ifcFiles(), before) << c.what;
    // The one entry is the default project.
    EXPECT_EQ(instancesDict(pDb)->numEntries(), 1u) << c.what;
  }
  EXPECT_EQ(m_bim->ifcProjectInstanceIds().size(), 1u);
}

// Linking files: a new key in braces, a file of the same name and content
// reused, one of the same name and other content copied under a free name.
TEST_F(BimProjectsTest, LinkedFilesLandInTheIfcFolder)
{
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  OdString uuid;
  kvnDbIfcProjectInstancePtr first =
    m_bim->addIfcProjectInstance(pDb, OdString::fromQString(fileLike(QStringLiteral("site.ifc"), false)), uuid);
  ASSERT_FALSE(first.isNull());
  const QString key = uuid.toQString();
  // 38 characters: 32 hex digits, 4 hyphens and the 2 braces.
  EXPECT_TRUE(key.startsWith(QLatin1Char('{')) && key.endsWith(QLatin1Char('}')) && key.size() == 38) << key.toStdString();
  EXPECT_EQ(instancesDict(pDb)->getAt(uuid), first->objectId());
  EXPECT_EQ(first->getFilepath().toQString(), QStringLiteral("/IFC") + QDir::separator() + "site.ifc");
  EXPECT_EQ(comboTexts(), (QStringList{"All", "None", "", "Only Default_4", "Only site"}));

  // The same file again: reused, a second instance.
  OdString again;
  kvnDbIfcProjectInstancePtr second =
    m_bim->addIfcProjectInstance(pDb, OdString::fromQString(fileLike(QStringLiteral("site.ifc"), false)), again);
  ASSERT_FALSE(second.isNull());
  // Two instances with different keys may share one file, so the path does not identify an
  // instance.
  EXPECT_EQ(second->getFilepath(), first->getFilepath());
  EXPECT_EQ(ifcFiles(), (QStringList{"Default_4.3_m.ifc", "site.ifc"}));

  // Another "site.ifc": its own copy, and what it holds is what is read.
  OdString other;
  // Overwrites the source "site.ifc" with the renamed site. The path is the same as before, so the
  // content has to be compared to tell that the existing copy cannot be reused.
  kvnDbIfcProjectInstancePtr third =
    m_bim->addIfcProjectInstance(pDb, OdString::fromQString(fileLike(QStringLiteral("site.ifc"), true)), other);
  ASSERT_FALSE(third.isNull());
  EXPECT_EQ(third->getFilepath().toQString(), QStringLiteral("/IFC") + QDir::separator() + "site_1.ifc");
  EXPECT_EQ(ifcFiles(), (QStringList{"Default_4.3_m.ifc", "site.ifc", "site_1.ifc"}));
  EXPECT_TRUE(kvn::testing::readFile(ifcFolder() + QStringLiteral("/site_1.ifc")).contains("'Other'"));
  // The default project and three linked instances, although the folder holds three files.
  EXPECT_EQ(m_dock.shown.size(), 4);
  EXPECT_EQ(m_bim->ifcProjectInstanceIds().size(), 4u);
}

// Linked projects and their configurations come back with the drawing, the
// default project first; the configuration last picked is picked again.
TEST_F(BimProjectsTest, ProjectsAndConfigurationsSurviveSaveAndOpen)
{
  const OdString uuid = drawingWithSite();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  // Picking an entry remembers it in the drawing; a later pick takes its place.
  const auto remembered = [pDb]() {
    // Follows the entry in the named objects dictionary. A missing entry or one of another class
    // ends as a null field and yields an empty string. The captured pDb must still be open, so the
    // lambda is of no use after the close below.
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    OdDbFieldPtr field = OdDbField::cast(nod->getAt(KVN_CURRENT_IFC_VISIBILITY_CONF_KEY).openObject());
    return field.isNull() ? QString() : field->getFieldCode(OdDbField::kTextField).toQString();
  };
  m_combo.setCurrentIndex(1);
  EXPECT_EQ(remembered(), QStringLiteral("None"));
  m_combo.setCurrentIndex(4);
  EXPECT_EQ(remembered(), QStringLiteral("Only site"));

  const QString path = QDir(m_dir.path()).filePath(QStringLiteral("garden.dwg"));
  m_console->runCommandNow(QStringLiteral("saveas \"") + path + QLatin1Char('"'), true, nullptr);
  // Closing first makes the open build everything from the file; the selector is back to "All" and
  // "None" in between.
  m_console->runCommandNow(QStringLiteral("close"), true, nullptr);
  m_console->runCommandNow(QStringLiteral("open \"") + path + QLatin1Char('"'), true, nullptr);
  // Fetched anew, since pDb belonged to the drawing that was closed.
  OdDbDatabase* opened = current();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(m_dock.shown, (QStringList{QStringLiteral("Default"), uuid.toQString()}));
  EXPECT_EQ(comboTexts(), (QStringList{"All", "None", "", "Only Default_4", "Only site"}));
  // The close emptied the selector of this entry, so the choice can only have come from the
  // drawing.
  EXPECT_EQ(m_combo.currentText(), QStringLiteral("Only site"));
  // Opening finds the linked files in place and makes no further copies such as "site_1.ifc".
  EXPECT_EQ(ifcFiles(), (QStringList{"Default_4.3_m.ifc", "site.ifc"}));
  EXPECT_FALSE(m_console->isDatabaseModified(opened));
}

// A remembered field of another class is the not-that-kind-of-class error,
// printed once; the drawing keeps its default project.
TEST_F(BimProjectsTest, ARememberedEntryOfAnotherClassIsReported)
{
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  OdDbDatabase* pDb = current();
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  // Puts an Xrecord under the key where the module keeps a field.
  nod->setAt(KVN_CURRENT_IFC_VISIBILITY_CONF_KEY, OdDbXrecord::createObject());
  // Closes the dictionary, which is open for write, before the module reads it during the
  // broadcasts.
  nod.release();
  // Shown again: closed elsewhere, then current once more.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_closed>"), QString());
  // A change to the drawing that is already current does nothing, so the closed topic has to come
  // first for the drawing to be set up again.
  app()->broadcastRefresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  EXPECT_EQ(m_bim->getCurrentDwgDb().get(), pDb);
  EXPECT_FALSE(m_bim->getCurrentDefaultIfcProjectId().isNull());
  // One entry and not two: the models were dropped before the project was shown again.
  EXPECT_EQ(m_dock.shown, QStringList{QStringLiteral("Default")});
}
} // namespace

namespace
{
// The states every instance's tree shows at its first node below the root.
QList<int> nodeStates(kvnBimKit& bim)
{
  // One number per instance in the order of ifcProjectInstanceIds(), the default project first.
  // After "None" a node gives 0 and after "All" 2; -1 stands for an instance without a tree or
  // without nodes below the root, so it cannot pass for a hidden one.
  QList<int> out;
  for (const OdDbObjectId& id : bim.ifcProjectInstanceIds())
  {
    kvnDbIfcProjectInstancePtr pInstance = id.openObject();
    auto tree = pInstance->getRepresentationTree();
    auto root = tree ? tree->getRoot() : nullptr;
    out << (root && root->getChildrenCount() ? int(root->getChild(0)->isVisible()) : -1);
  }
  return out;
}

// Runs the dialog's modal loop with the step, which ends it.
template <class Open, class Step> void inDialog(Open open, Step step)
{
  // Queued before open() blocks, so the dialog's own event loop runs the step. The step must close
  // the dialog, or open() does not return.
  QTimer::singleShot(0, step);
  open();
}

// A free name is returned unchanged. For a taken one, a number after the last underscore is
// counted up until free, so "Plan_3" with "Plan_4" also taken becomes "Plan_5". Without such a
// number "_1" is appended: "Plan_A" becomes "Plan_A_1" and "Plan_" becomes "Plan__1". The
// comparison respects case.
TEST(BimVisibilityConfNames, UniqueNamesKeepEveryCharacter)
{
  const struct
  {
    const char* name;
    QStringList taken;
    const char* expected;
  } cases[] = {
    {"Default", {}, "Default"},
    {"Default", {"All", "None"}, "Default"},
    {"Default", {"Default"}, "Default_1"},
    {"Default", {"Default", "Default_1", "Default_2"}, "Default_3"},
    {"Plan_3", {"Plan_3"}, "Plan_4"},
    {"Plan_3", {"Plan_3", "Plan_4"}, "Plan_5"},
    {"Plan_A", {"Plan_A"}, "Plan_A_1"},
    {"Plan_", {"Plan_"}, "Plan__1"},
    {"plan", {"Plan"}, "plan"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnBimVisibilityConfs::uniqueConfName(QString::fromLatin1(c.name), c.taken), QString::fromLatin1(c.expected))
      << c.name;
}

// Two instances with their protected configurations: picking, saving under
// a name, deleting and the action states after each.
TEST_F(BimProjectsTest, ConfigurationsArePickedSavedAndDeleted)
{
  const OdString uuid = drawingWithSite();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  EXPECT_EQ(comboTexts(), (QStringList{"All", "None", "", "Only Default_4", "Only site"}));
  EXPECT_FALSE(m_delete.isEnabled());
  EXPECT_FALSE(m_save.isEnabled());

  m_combo.setCurrentText(QStringLiteral("None"));
  // One state for the default project and one for "site.ifc".
  EXPECT_EQ(nodeStates(*m_bim), (QList<int>{0, 0}));
  m_combo.setCurrentText(QStringLiteral("All"));
  EXPECT_EQ(nodeStates(*m_bim), (QList<int>{2, 2}));
  // The default project has no "Only site": everything of it hidden.
  m_combo.setCurrentText(QStringLiteral("Only site"));
  EXPECT_EQ(nodeStates(*m_bim).first(), 0);
  EXPECT_FALSE(m_delete.isEnabled()) << "a protected configuration";
  // Reports a visibility change as the dock would. Reset becomes available, but save stays off
  // because the current configuration is protected.
  m_bim->representationInstanceVisibilityChanged();
  EXPECT_TRUE(m_reset.isEnabled());
  EXPECT_FALSE(m_save.isEnabled());

  // Save as: the name check turns reserved names into "Default" made free.
  const struct
  {
    // The rows depend on their order, as every saved name is taken for the next: empty gives
    // "Default", the reserved "All" then gives "Default_1", and "Only me", refused for its "Only "
    // prefix, gives "Default_2".
    const char* typed;
    const char* saved;
  } names[] = {{"", "Default"}, {"All", "Default_1"}, {"Only me", "Default_2"}, {"Mine", "Mine"}, {"mine", "mine"}};
  for (const auto& n : names)
  {
    inDialog([this]() { m_saveAs.trigger(); },
             [this, &n]() {
               m_bim->visibilityConfs().nameEdit()->setText(QString::fromLatin1(n.typed));
               // Corrects the text in the edit and closes the dialog too, which ends the modal
               // loop.
               m_bim->visibilityConfs().checkName();
             });
    EXPECT_EQ(m_combo.currentText(), QString::fromLatin1(n.saved)) << n.typed;
  }
  EXPECT_EQ(m_bim->visibilityConfs().nameEdit()->text(), QStringLiteral("mine_1")) << "the next proposal";
  // Saving reaches every instance, the linked one as well as the default project.
  for (const OdDbObjectId& id : m_bim->ifcProjectInstanceIds())
  {
    kvnDbIfcProjectInstancePtr pInstance = id.openObject();
    EXPECT_TRUE(pInstance->getVisibility(L"Mine") != nullptr);
    EXPECT_TRUE(pInstance->getVisibility(L"mine") != nullptr) << "names differing in case are two";
  }
  EXPECT_TRUE(m_delete.isEnabled());
  // The same report as above, now on an unprotected configuration, so save is enabled this time.
  m_bim->representationInstanceVisibilityChanged();
  EXPECT_TRUE(m_save.isEnabled());
  m_save.trigger();
  // Once saved, the current state equals the configuration and there is nothing to reset.
  EXPECT_FALSE(m_reset.isEnabled());

  // A cancelled dialog saves nothing.
  const int entries = m_combo.count();
  inDialog([this]() { m_saveAs.trigger(); }, [this]() { m_bim->visibilityConfs().nameDialog()->reject(); });
  EXPECT_EQ(m_combo.count(), entries);

  // Delete: back to "All", the entry gone in the box and the instances.
  m_delete.trigger();
  EXPECT_EQ(m_combo.currentIndex(), 0);
  EXPECT_FALSE(comboTexts().contains(QStringLiteral("mine")));
  kvnDbIfcProjectInstancePtr pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject();
  EXPECT_TRUE(pDefault->getVisibility(L"mine") == nullptr);
  // Deleting respects case as well, so "Mine" outlives "mine".
  EXPECT_TRUE(pDefault->getVisibility(L"Mine") != nullptr);
  // Closes the instance so that this test does not hold it open while the reset runs.
  pDefault.release();
  // Enabled by hand, because trigger() does nothing on a disabled action.
  m_reset.setEnabled(true);
  m_reset.trigger();
  EXPECT_FALSE(m_reset.isEnabled());
}

TEST_F(BimProjectsTest, SetVisibilityConfAppliesWhatTheBoxOffers)
{
  newDrawing();
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  // The calls go through the service interface, as other modules would make them.
  IkvnBimModule* bim = m_bim;
  auto tree = bim->getBimVisDockRepresentationTree();
  EXPECT_FALSE(bim->setVisibilityConf(pDb, OdString(), false, tree, nullptr));
  EXPECT_FALSE(bim->setVisibilityConf(nullptr, OD_T("All"), false, tree, nullptr));
  {
    // Saved directly on the instance, so the selector does not learn of "Stored". The block closes
    // the instance, open for write, before the module needs it.
    kvnDbIfcProjectInstancePtr pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject(OdDb::kForWrite);
    ASSERT_TRUE(pDefault->saveCurrentVisibilityAs(L"Stored", false));
  }
  EXPECT_FALSE(bim->setVisibilityConf(pDb, OD_T("Stored"), false, tree, nullptr)) << "not in the box";
  EXPECT_TRUE(bim->setVisibilityConf(pDb, OD_T("None"), true, tree, nullptr));
  EXPECT_EQ(nodeStates(*m_bim), QList<int>{0});
  EXPECT_TRUE(bim->setVisibilityConf(pDb, OD_T("All"), false, tree, nullptr));
  EXPECT_EQ(nodeStates(*m_bim), QList<int>{2});
  EXPECT_TRUE(bim->setVisibilityConf(pDb, OD_T("Only Default_4"), false, tree, nullptr));
  EXPECT_EQ(m_combo.currentIndex(), 0) << "the box keeps its entry";
  // The current configuration is read from the box: "Only Default_4" has just been applied to the
  // tree, yet the answer is still "All".
  EXPECT_EQ(bim->getCurrentVisibilityConf(), OdString(OD_T("All")));
}

TEST_F(BimProjectsTest, TheSelectionDialogOffersTheBoxsEntries)
{
  newDrawing();
  IkvnBimModule* bim = m_bim;
  OdString picked;
  inDialog([&]() { picked = bim->selectVisibilityConfDialog(); },
           [this]() {
             QComboBox* choice = m_bim->visibilityConfs().selectionCombo();
             // "All", "None", the separator and "Only Default_4"; index 3, picked below, is
             // therefore the configuration.
             EXPECT_EQ(choice->count(), 4);
             EXPECT_TRUE(choice->itemText(2).isEmpty()) << "the separator";
             choice->setCurrentIndex(3);
             m_bim->visibilityConfs().selectionDialog()->accept();
           });
  EXPECT_EQ(picked, OdString(OD_T("Only Default_4")));
  inDialog([&]() { picked = bim->selectVisibilityConfDialog(); },
           [this]() { m_bim->visibilityConfs().selectionDialog()->reject(); });
  // picked still held "Only Default_4" from the first dialog, so an empty string shows that
  // cancelling returns no name.
  EXPECT_TRUE(picked.isEmpty());
}
} // namespace
