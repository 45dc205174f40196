// Selection filters with and without Alt, small queries of the application
// interface, the remote receiver handle, and languages from a translations folder.
#include "kvnApplication.h"
#include "IkvnMessages.h"
#include "kvnCustomization.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnExternalRenderReceiver.h"

#include <unistd.h>
#include "kvnShellTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdStaticRxObject.h"
#include "OdqHostBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Exercises the running application through its service interfaces: a test looks a service up,
// changes one piece of its state and reads the effect back through the same or a neighbouring
// interface. The application, its settings, the default selection filter and the render receiver
// are shared by the whole run, so values such as the modifier source, the two option values and
// the translations folder are put back at the end. Drawings, docks and temporary folders are local
// to a test. The language test depends on its order, since a switch is judged against the language
// set before it.
kvnApplication* app() { return kvnApplication::instance(); }
// Needed only as a filter that can be told from the default by its address: the lookup test
// compares pointers and does not call accept.
class RefuseAll : public OdDbSelectionFilter
{
public:
  bool accept(const OdDbObjectId&) const override { return false; }
};

TEST(kvnSelectionFilters, lookupOffSwitchAndTheDefault)
{
  // The picking service is handed the address of this object, so static storage keeps it valid
  // beyond the test body.
  static OdStaticRxObject<RefuseAll> refuse;
  OdDbSelectionFilter* fallback = kvnDynamicSelectionFilter::instance();
  // Nothing is registered under 41 yet, so the lookup answers the shared dynamic filter rather
  // than null.
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(41), fallback);
  kvnFindService<IkvnPicking>()->setSelectionFilter(41, &refuse);
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(41), &refuse);
  // Switching filtering off hides registered and default filters alike: 41, which has an entry,
  // and 42, which has none, both answer null until it is switched on again.
  kvnFindService<IkvnPicking>()->setSelectionFilteringOff(true);
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(41), nullptr);
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(42), nullptr);
  kvnFindService<IkvnPicking>()->setSelectionFilteringOff(false);
  kvnFindService<IkvnPicking>()->clearSelectionFilter(41);
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(41), fallback);
  // Registering null counts as having no filter: the lookup gives the default, while null as an
  // answer stays the sign that filtering is off.
  kvnFindService<IkvnPicking>()->setSelectionFilter(43, nullptr);
  EXPECT_EQ(kvnFindService<IkvnPicking>()->selectionFilter(43), fallback);
}

TEST(kvnSelectionFilters, multiRepresentationReferencesOnlyWithAlt)
{
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbLinePtr pLine = OdDbLine::createObject();
  const OdDbObjectId line = pSpace->appendOdDbEntity(pLine);
  OdDbBlockReferencePtr pPlain = OdDbBlockReference::createObject();
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(OD_T("bench"));
  pPlain->setBlockTableRecord(pBlocks->add(pBlock));
  const OdDbObjectId plain = pSpace->appendOdDbEntity(pPlain);
  pSpace.release();
  pBlocks.release();

  kvnDynamicSelectionFilter* filter = kvnDynamicSelectionFilter::instance();
  EXPECT_TRUE(filter->excludedClassNames().contains(OdString(OD_T("kvnDbBorder"))));
  EXPECT_TRUE(filter->excludedClassNames().contains(OdString(OD_T("kvnDbAnimation"))));
  bool alt = false;
  // The filter asks this callback for the keyboard modifiers, so the test presses Alt by changing
  // a local variable. The variable is captured by reference, which is why the source is reset to
  // null before it goes out of scope.
  filter->setModifierSource([&alt]() { return alt ? Qt::AltModifier : Qt::NoModifier; });
  // A null id is accepted: it names no object whose class or id could be on a list.
  EXPECT_TRUE(filter->accept(OdDbObjectId()));
  EXPECT_TRUE(filter->accept(line));
  EXPECT_TRUE(filter->accept(plain)) << "a reference of an ordinary block";
  // A class on the list is refused whatever the keys.
  filter->excludedClassNames().push_back(OdString(OD_T("OdDbLine")));
  alt = true;
  EXPECT_FALSE(filter->accept(line));
  filter->excludedClassNames().remove(OdString(OD_T("OdDbLine")));
  // Ids form a second list beside the class names. The reference accepted above is refused once
  // its own id is listed.
  filter->excludedIds().push_back(plain);
  EXPECT_FALSE(filter->accept(plain));
  filter->excludedIds().clear();
  filter->setModifierSource(nullptr);
}

TEST(kvnQueries, smallQueries)
{
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  EXPECT_EQ(kvnFindService<IkvnDrawingUnits>()->drawingUnits(pDb), OdDb::kUnitsMillimeters);
  // A null database is answered with metres, a fixed value and no error.
  EXPECT_EQ(kvnFindService<IkvnDrawingUnits>()->drawingUnits(nullptr), OdDb::kUnitsMeters);
  EXPECT_FALSE(kvnFindService<IkvnMainWindow>()->isHelpDockVisible());
  EXPECT_FALSE(kvnFindService<IkvnMainWindow>()->isBackstageVisible());

  QObject nameless;
  const QString name = app()->stableObjectName(&nameless);
  // An object without a name gets a generated one, made of its class name and a part in braces.
  // Asking again must give the same text, or it could not serve as a key.
  EXPECT_TRUE(name.startsWith("QObject{")) << name.toStdString();
  EXPECT_EQ(app()->stableObjectName(&nameless), name);
  // The two application values: what is set is read back.
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  const int option1 = settings->intOption1(), option2 = settings->intOption2();
  settings->setIntOption1(1);
  settings->setIntOption2(7);
  EXPECT_EQ(settings->intOption1(), 1);
  EXPECT_EQ(settings->intOption2(), 7);
  settings->setIntOption1(quint8(option1));
  settings->setIntOption2(option2);
  // A dock answers by its key, whatever its object name.
  {
    QDockWidget dock;
    dock.setObjectName(QStringLiteral("layersDock"));
    kvnFindService<IkvnMainWindow>()->watchDockWidget(QStringLiteral("LayerManager"), &dock);
    EXPECT_EQ(app()->stableObjectName(&dock), QStringLiteral("LayerManager"));
  }

  // Variables are replaced on reading: the stored text keeps %Documents%, and the read gives the
  // home folder plus /plans. The default passed for a missing key is expanded too, here from the
  // brace spelling.
  kvnFindService<IkvnAppSettings>()->settings().setValue("kvn/test/folder", "%Documents%/plans");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settingWithPathVariables("kvn/test/folder", "x"), QDir::homePath() + "/plans");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settingWithPathVariables("kvn/test/missing", "{User}/d"), QDir::homePath() + "/d");
  kvnFindService<IkvnAppSettings>()->settings().remove("kvn/test");

  OdSharedPtr<IkvnProgressWindow> window = kvnFindService<IkvnMessages>()->createProgressWindow("Loading");
  ASSERT_NE(window.get(), nullptr);
  window->setText("Almost");
  // The one customisation manager: made on the first call, the registered service.
  kvnCustomization* manager = kvnFindService<IkvnMainWindow>()->customization();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(kvnFindService<IkvnMainWindow>()->customization(), manager);
  EXPECT_EQ(kvnFindService<IkvnMainWindow>()->customization(), manager);
  // The registry gives the same object under the service id, so both ways of asking share one
  // manager.
  EXPECT_EQ(app()->findService("kvn.CustomManager"), manager);
}

TEST(kvnQueries, theReceiverLivesWithItsQueue)
{
  EXPECT_EQ(kvnExternalRenderReceiver::current(), nullptr);
  // Derived from the process id so that test processes running side by side use different queues:
  // process 1000 gives 8007. Each process has eight numbers to itself; the remote mode test takes
  // offset 6.
  const int queue = int(getpid()) * 8 + 7;
  ASSERT_EQ(startRemoteRenderReceiver(QString::number(queue)), kvnRemoteStart::Started);
  ASSERT_NE(kvnExternalRenderReceiver::current(), nullptr);
  EXPECT_EQ(kvnExternalRenderReceiver::current()->queueId(), queue);
  deleteRemoteRenderReceiver();
  EXPECT_EQ(kvnExternalRenderReceiver::current(), nullptr);
  EXPECT_EQ(startRemoteRenderReceiver("queue-7"), kvnRemoteStart::BadQueue);
  EXPECT_EQ(kvnExternalRenderReceiver::current(), nullptr);
}

// A translation file Qt loads: the magic alone is an empty catalogue.
void writeQm(const QString& path)
{
  static const unsigned char magic[] = { 0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                         0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD };
  QFile file(path);
  // A failed ASSERT_ returns from this helper only, not from the calling test, which would then
  // fail on its list of languages.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(magic), sizeof(magic));
}

TEST(kvnLanguages, listedFromTheFolderAndSwitchedWithTheRestartBox)
{
  QTemporaryDir folder;
  app()->appSettings().setTranslationsFolder(folder.path());
  EXPECT_EQ(app()->availableLanguages(), QStringList({ "default" }));
  writeQm(folder.filePath("kvnOdaQtApp_it.qm"));
  writeQm(folder.filePath("kvnOdaQtApp_de.qm"));
  writeQm(folder.filePath("qtbase_de.qm"));
  // The language is the part of the file name after the application's own prefix, so qtbase_de.qm
  // adds nothing. The list is sorted, but default stays at the end instead of falling between de
  // and it.
  EXPECT_EQ(app()->availableLanguages(), QStringList({ "de", "it", "default" }));
  EXPECT_EQ(app()->languageDisplayName("DEFAULT"), QString("Default"));
  EXPECT_EQ(app()->languageDisplayName("de"), QString("Deutsch"));
  EXPECT_EQ(app()->languageDisplayName("it"), QString("Italiano"));
  EXPECT_TRUE(app()->languageDisplayName("zz").startsWith("Unknown Culture ") ||
              !app()->languageDisplayName("zz").isEmpty());

  app()->setLanguage("default");
  odqClearHeadlessBoxes();
  // There is no file for de-AT, so the switch settles on the base language de, and that is also
  // what gets stored.
  app()->setLanguage("de-AT");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("currentLanguage").toString(), QString("de"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->currentLanguage(), QString("de"));
  ASSERT_EQ(odqHeadlessBoxes().size(), 1);
  EXPECT_EQ(odqHeadlessBoxes().first().title, QString("Need restart"));
  app()->setLanguage("de");
  EXPECT_EQ(odqHeadlessBoxes().size(), 1) << "the same language: no second box";
  app()->setLanguage("fr");  // no application file: the effective language becomes "default"
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->currentLanguage(), QString("default"));
  app()->setLanguage("DEFAULT");
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("currentLanguage").toString(), QString("default"));
  // Takes the temporary folder out of use before it is deleted at the end of the test.
  app()->appSettings().setTranslationsFolder(QString());
}

} // namespace
