// The program's plot style folder: the tables of the user's own folder are
// offered by the plot dialog and opened by its "Edit" button, with no
// DDPLOTSTYLEPATHS set.
#include "kvnApplication.h"
#include "kvnStartupFiles.h"
#include "kvnTestSupport.h"

#include "OdqPlotDialog.h"
#include "OdqPropertyDialog.h"
#include "OdqServices.h"

#include "OdDbPlotSettingsValidator.h"
#include "OdPropServices.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QToolButton>

namespace {

// The validator module found in the build's program folder.
OdDbPlotSettingsValidator* programValidator()
{
  const QString folder = OdqServices::applicationFolder();
  const QStringList extra = OdqServices::extraModuleFolders();
  OdqServices::setModuleSearchContext(kvn::testing::binDir(), {"QuillonOrbis"});
  OdDbPlotSettingsValidator* pValidator = kvnFindService<IkvnDocuments>()->hostAppServices()->plotSettingsValidator();
  OdqServices::setModuleSearchContext(folder, QStringList({"QuillonOrbis", "/s", extra.join(';')}));
  return pValidator;
}

QStringList items(const QComboBox* combo)
{
  QStringList list;
  for (int i = 0; combo && i < combo->count(); ++i)
    list << combo->itemText(i);
  return list;
}

TEST(kvnPlotStyleFolders, thePlotDialogOffersTheUsersTablesAndEditOpensTheEditor)
{
  if (!getPropServices())
    GTEST_SKIP() << "no property services in this program";
  const QByteArray oldPaths = qgetenv("DDPLOTSTYLEPATHS");
  qunsetenv("DDPLOTSTYLEPATHS");
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  const QString folder = QDir(kvnFindService<IkvnAppSettings>()->appDocumentsFolder()).filePath(QStringLiteral("PlotStyles"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString table = QDir(folder).filePath(QStringLiteral("lawn.ctb"));
  pServices->savePlotStyleTable(OdString::fromQString(table), pServices->createPlotStyleTable(true));

  // As the program starts: the validator was given no folders.
  OdDbPlotSettingsValidator* pValidator = programValidator();
  ASSERT_NE(pValidator, nullptr);
  pValidator->setPlotStyleFolders(OdStringArray());
  OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  pDb->setPSTYLEMODE(true);

  bool edited = false;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog*) {
    edited = true;
    return 0;
  });
  {
    OdqPlotDialog dialog(pDb.get(), nullptr, Qt::WindowFlags(), OdSharedPtr<QPrinter>());
    QComboBox* styles = dialog.findChild<QComboBox*>(QStringLiteral("plotStyles"));
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(items(styles), (QStringList{"None", "lawn.ctb"}));
    emit styles->textActivated(QStringLiteral("lawn.ctb"));
    QToolButton* edit = dialog.findChild<QToolButton*>(QStringLiteral("styleEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isEnabled());
    edit->click();
  }
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  EXPECT_TRUE(edited) << "the table editor was opened";
  const OdStringArray folders = pValidator->plotStyleFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(QDir::cleanPath(folders.first().toQString()), QDir::cleanPath(folder));
  pValidator->setPlotStyleFolders(OdStringArray());
  QFile::remove(table);
  if (!oldPaths.isNull())
    qputenv("DDPLOTSTYLEPATHS", oldPaths);
}

// A fresh home gets the program's own tables in its plot style folder: the
// plot dialog offers the colour-dependent ones to a drawing of that mode and
// every one to a drawing of named styles, and each reads as a table of its kind.
TEST(kvnPlotStyleFolders, aFreshHomesPlotDialogOffersTheShippedTables)
{
  if (!getPropServices())
    GTEST_SKIP() << "no property services in this program";
  const QByteArray oldPaths = qgetenv("DDPLOTSTYLEPATHS");
  qunsetenv("DDPLOTSTYLEPATHS");
  const QString folder = QDir(kvnFindService<IkvnAppSettings>()->appDocumentsFolder()).filePath(QStringLiteral("PlotStyles"));
  ASSERT_TRUE(QDir(folder).entryList({"*.ctb", "*.stb"}, QDir::Files).isEmpty()) << "the home is not fresh";
  kvnCreateFirstRunFolders(kvnFindService<IkvnAppSettings>()->appConfigFolder(), kvnFindService<IkvnAppSettings>()->appDocumentsFolder(), kvn::testing::binDir(),
                           QStringLiteral("Projects"));
  const QStringList shipped = QDir(folder).entryList({"*.ctb", "*.stb"}, QDir::Files, QDir::Name);
  EXPECT_EQ(shipped, (QStringList{"Grayscale.ctb", "Grayscale.stb", "Monochrome.ctb", "Monochrome.stb",
                                  "Object Colour.ctb", "Object Colour.stb"}));
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  for (const QString& name : shipped)
  {
    SCOPED_TRACE(name.toStdString());
    const OdPsPlotStyleTablePtr table = pServices->loadPlotStyleTable(OdString::fromQString(QDir(folder).filePath(name)));
    ASSERT_FALSE(table.isNull());
    EXPECT_EQ(table->isColorDependent(), name.endsWith(".ctb"));
    EXPECT_EQ(table->plotStyleSize(), name.endsWith(".ctb") ? 255u : 1u);
  }

  OdDbPlotSettingsValidator* pValidator = programValidator();
  ASSERT_NE(pValidator, nullptr);
  pValidator->setPlotStyleFolders(OdStringArray());
  for (const bool colourDependent : {true, false})
  {
    SCOPED_TRACE(colourDependent);
    OdDbDatabasePtr pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
    pDb->setPSTYLEMODE(colourDependent);
    OdqPlotDialog dialog(pDb.get(), nullptr, Qt::WindowFlags(), OdSharedPtr<QPrinter>());
    QComboBox* styles = dialog.findChild<QComboBox*>(QStringLiteral("plotStyles"));
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(items(styles), colourDependent ? (QStringList{"None", "Grayscale.ctb", "Monochrome.ctb", "Object Colour.ctb"})
                                             : QStringList{"None"} + shipped);
  }
  pValidator->setPlotStyleFolders(OdStringArray());
  for (const QString& name : shipped)
    QFile::remove(QDir(folder).filePath(name));
  if (!oldPaths.isNull())
    qputenv("DDPLOTSTYLEPATHS", oldPaths);
}

} // namespace
