#ifndef KVN_SITE_PALETTE_FIXTURE_H
#define KVN_SITE_PALETTE_FIXTURE_H
// Every site kind as the console makes it on a built border (kKinds, points
// in metres), and the program's window with the Properties dock and the
// console's dock in which a selection shows an object.
#include "kvnBorderTestFixture.h"

#include "kvnUndoneAndRedone.h"

#include "IkvnPropSystem.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdqPropPaletteFactory.h"
#include "OdqPropPaletteView.h"
#include "kvnConsoleDock.h"
#include "kvnDocumentViewEditing.h"
#include "kvnLineTyping.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

struct Step
{
  const char* what;
  std::vector<const char*> lines;
};

// Points in metres ("@x,y"), scaled into the drawing's unit.
inline const Step kKinds[] = {
  {"pool", {"Swimpool", "@10,30", "@20,30", "@20,35", "@10,35", ""}},
  {"building", {"Building", "@40,40", "@52,40", "@52,50", "@40,50", ""}},
  {"road", {"Road", "Road 2", "@10,10", "@60,20", "@110,10", ""}},
  {"road junction", {"RoadJunction", "@90,60"}},
  {"zone", {"xzone", "@5,50", "@25,50", "@25,70", "@5,70", "@5,50"}},
  {"contour line", {"contourline", "@30,70", "@60,70", ""}},
  {"constraint curve", {"constraincurve", "@30,5,1", "@60,5,1", ""}},
  {"wall", {"wall", "@70,40", "@90,40", ""}},
  {"fence", {"Fence", "@70,60", "@100,60", ""}},
  {"cone", {"Cone", "@100,70"}},
  {"rural road", {"Road", "Rural", "@10,76", "@50,77", ""}},
  // Enter at the owner prompt: a patio, a stair of its own.
  {"patio", {"Patio", "", "@30,30", "@36,30", "@36,36", "@30,36", ""}},
  {"stair", {"Stair", "", "@60,30", "@64,30", ""}},
  {"curb", {"Curb", "@2,2", "@12,2", ""}},
  {"hedge", {"Hedge", "@2,4", "@12,4", ""}},
  {"lawn", {"lawn", "@80,5", "@95,5", "@95,25", "@80,25", ""}},
  {"sweep", {"Sweep", "@100,40", "@102,40", "@102,42", "@100,42", ""}},
  {"extrude", {"extrude_vertical", "@104,46", "@108,46", "@108,48", ""}},
  {"fountain", {"fountain_create", "@15,60"}},
  {"pond", {"Pond", "@100,24", "@112,24", "@112,34", "@100,34", "@100,24", ""}},
};

class kvnSiteKindsTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    // "move" comes from the drafting tools, the fountain from the engine module.
    ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnEngineRender")).isNull());
  }

  // A point in metres, scaled into the drawing's unit and placed from the origin (in metres).
  static QString scaled(const char* line, double unit, const OdGePoint2d& origin = OdGePoint2d())
  {
    if (line[0] != '@')
      return QString::fromLatin1(line);
    QStringList xyz = QString::fromLatin1(line + 1).split(QLatin1Char(','));
    for (int i = 0; i < xyz.size() && i < 2; ++i)
      xyz[i] = QString::number((xyz[i].toDouble() + origin[i]) * unit, 'g', 15);
    return xyz.join(QLatin1Char(','));
  }

  // A new drawing in the unit with a built border over 120 by 80 m from the
  // origin; the kind typed on it, made, undone and redone. The object made:
  // the first new one in model space.
  OdDbObjectId madeOnASite(const Step& kind, OdDb::UnitsValue units, double unit, OdDbDatabasePtr& pDb,
                           const OdGePoint2d& origin = OdGePoint2d())
  {
    pDb = newDrawing();
    pDb->setINSUNITS(units);
    QStringList border{QStringLiteral("border_create")};
    for (const char* p : {"@0,0", "@120,0", "@120,80", "@0,80", "@0,0"})
      border << scaled(p, unit, origin);
    EXPECT_TRUE(m_console->runScript(border));
    const OdDbHandle seed = pDb->handseed();
    QStringList lines;
    for (const char* line : kind.lines)
      lines << scaled(line, unit, origin);
    {
      SCOPED_TRACE("made");
      kvn::testing::expectUndoneAndRedone(m_console, pDb, lines);
    }
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->objectId().getHandle() >= seed)
        return it->objectId();
    return OdDbObjectId();
  }
};

// The row of a name in the palette, searched through the whole tree.
inline QModelIndex paletteRow(QAbstractItemModel* model, const QString& label, const QModelIndex& parent)
{
  for (int r = 0; r < model->rowCount(parent); ++r)
  {
    const QModelIndex index = model->index(r, 0, parent);
    if (index.data().toString() == label)
      return index;
    const QModelIndex below = paletteRow(model, label, index);
    if (below.isValid())
      return below;
  }
  return QModelIndex();
}

// The program's window with the Properties dock and the console's dock: the
// objects shown in the palette as a selection shows them, lines typed in
// the console's line, which takes the focus, as the user types them.
class kvnSitePaletteTest : public kvnSiteKindsTest
{
protected:
  void SetUp() override
  {
    kvnSiteKindsTest::SetUp();
    ASSERT_FALSE(loadModule(OD_T("kvnPropSystem")).isNull());
    app()->registerService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), &m_factory);
    m_window.reset(new QMainWindow);
    m_window->resize(1000, 700);
    m_window->show();
    ASSERT_TRUE(m_console->attachToMainWindow(m_window.get()));
    // The drawing's view with its grip manager: a selected object shows its grips.
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    getViewSystem()->setEditingHostFactory([](IkvnView* view) { return new kvnDocumentViewEditing(view); });
  }
  void TearDown() override
  {
    for (OdDbDatabase* pDb : m_console->openDatabases())
      m_console->setDatabaseModified(pDb, false);
    if (IkvnViewSystem* views = getViewSystem())
    {
      views->setEditingHostFactory(IkvnViewSystem::EditingHostFactory());
      views->closeAllDocuments(false);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    app()->unregisterService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), &m_factory);
    kvnSiteKindsTest::TearDown();
  }

  // The palette showing the object.
  OdqPropPaletteView* shown(OdDbDatabase* pDb, const OdDbObjectId& id)
  {
    OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(pDb);
    selection->append(id);
    EXPECT_NE(getViewSystem()->viewOfDatabase(pDb, 0, 0, true), nullptr);
    m_console->setWorkingSelectionSet(pDb, selection);
    getPropSystem()->refreshPalette(pDb);
    getViewSystem()->updateViews(pDb);
    QApplication::processEvents();
    QDockWidget* dock = m_window->findChild<QDockWidget*>(QStringLiteral("kvnPropPalette"));
    return dock ? dock->findChild<OdqPropPaletteView*>() : nullptr;
  }

  void type(const QString& text)
  {
    QLineEdit* line = m_console->dock() ? m_console->dock()->lineEdit() : nullptr;
    ASSERT_NE(line, nullptr);
    line->setFocus();
    QApplication::processEvents();
    QStringList lines{text};
    kvnTypeNextLine(line, lines);
    QApplication::processEvents();
    m_console->runQueueNow();
    QApplication::processEvents();
  }

  OdqPropPaletteFactory m_factory;
  std::unique_ptr<QMainWindow> m_window;
};

#endif
