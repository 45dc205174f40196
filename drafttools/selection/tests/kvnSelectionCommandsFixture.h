#ifndef KVN_SELECTION_COMMANDS_FIXTURE_H
#define KVN_SELECTION_COMMANDS_FIXTURE_H

// The selection commands typed at the console, with their dialogs answered
// by a recording stand-in of the dialogs' widget work: it reads the page
// each dialog writes and sends the edits a user would make.
#include "OdDbAbstractViewportData.h"
#include "kvnDraftToolsModule.h"

#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "kvnCallJournal.h"
#include "../../module/tests/kvnDraftConsoleTest.h"
#include "kvnPropPageTesting.h"
#include "kvnRecordingAppProps.h"

#include "OdAbstractViewPE.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbSelectionSet.h"
#include "OdDbText.h"
#include "OdDbXmlDbEntity.h"
#include "OdPropContext.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace kvnSelectionTesting {

// One shown dialog as the user saw it.
struct Shown
{
  QString title;
  int buttons = 0;
  QMap<QString, QString> values; // element name -> Value
};

// The dialogs' widget work, with exec answered by the test: it gets the
// page's source, edits it and answers 1 (Ok) or 0 (Cancel).
class AnsweringWork : public OdqPropDialogWork
{
public:
  using Answer = std::function<int(OdPropSource*, Shown&)>;
  Answer answer;
  OdPropDialogButtonHandlerPtr handler;
  QList<Shown> shown;
  int refreshes = 0; // pages written anew by their source's request

  OdqPropDialogDataPtr createDialog(const QString& title, QLayout* layout, QWidget* parent) override
  {
    m_title = title;
    handler.reset();
    return OdqPropDialogWork::createDialog(title, layout, parent);
  }
  bool addSource(OdqPropDialogData& dialog, OdPropSource* source, const QString& basePath, const QString& rootName,
                 const QString& options, QChar separator) override
  {
    m_source = source;
    return OdqPropDialogWork::addSource(dialog, source, basePath, rootName, options, separator);
  }
  void setButtons(OdqPropDialogData& dialog, QDialogButtonBox::StandardButtons buttons) override
  {
    m_buttons = int(buttons);
    OdqPropDialogWork::setButtons(dialog, buttons);
  }
  void setButtonHandler(OdqPropDialogData& dialog, OdPropDialogButtonHandlerPtr buttonHandler) override
  {
    handler = buttonHandler;
    OdqPropDialogWork::setButtonHandler(dialog, buttonHandler);
  }
  // A click on a button of the dialog being answered.
  void click(QDialogButtonBox::ButtonRole role) const
  {
    if (handler)
      handler->onButtonClicked(role);
  }
  bool refreshSources(OdqPropDialogData& dialog, OdPropSource* source, bool flag) override
  {
    ++refreshes;
    return OdqPropDialogWork::refreshSources(dialog, source, flag);
  }
  bool exec(OdqPropDialogData&) override
  {
    Shown seen{m_title, m_buttons, pageValues(m_source)};
    const int result = answer ? answer(m_source, seen) : 0;
    shown << seen;
    return result == 1;
  }

private:
  QString m_title;
  int m_buttons = 0;
  OdPropSource* m_source = nullptr;
};

inline void send(OdPropSource* source, const QString& path, const QString& value)
{
  OdPropSource::Action_t action = 0;
  source->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
}

// Ticks the rows of a grid that show one of the texts in a value cell.
inline AnsweringWork::Answer tick(QStringList texts)
{
  return [texts](OdPropSource* source, Shown& seen) {
    for (auto it = seen.values.cbegin(); it != seen.values.cend(); ++it)
    {
      const int open = it.key().lastIndexOf(QLatin1Char('['));
      if (open < 0 || it.key().contains(QLatin1String("#count[")) || !texts.contains(it.value()))
        continue;
      const QString prefix = it.key().left(it.key().indexOf(QLatin1Char('#'), 1) + 1);
      send(source, QStringLiteral("Properties/") + prefix + QStringLiteral("select") + it.key().mid(open), QStringLiteral("true"));
    }
    return 1;
  };
}

inline AnsweringWork::Answer search(const QString& text, QStringList options = QStringList())
{
  return [text, options](OdPropSource* source, Shown&) {
    send(source, QStringLiteral("#searchtextdialog#search_text"), text);
    for (const QString& option : options)
      send(source, QStringLiteral("#searchtextdialog#") + option, QStringLiteral("true"));
    return 1;
  };
}

class SelectionCommandsTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    m_journaling.emplace(QDir(m_journalDir.path()).filePath(QStringLiteral("calls.jsonl")));
    startPlatform();
    registerPropServices();
    installPropDialogWork(&m_work);
    startEditor(OD_T("kvnSelectByCommandsTests"));
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    ASSERT_NO_FATAL_FAILURE(loadDraftModules());
  }
  void TearDown() override
  {
    stopDraftTools();
    installPropDialogWork(nullptr);
    unregisterPropServices();
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    m_journaling.reset();
  }
  // A new drawing with the layers "Paving" and "Lawn" and, in model space:
  // 0 Paving, 1 Lawn, 2 Lawn (red), 3 "0" (invisible), 4 Paving (0.25 mm), 5 a text "Old oak".
  void newDrawing()
  {
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    m_ids.clear();
    OdDbLayerTablePtr layers = db()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    for (const OdChar* name : {OD_T("Paving"), OD_T("Lawn")})
    {
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(name);
      layers->add(layer);
    }
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdChar* onLayer[] = {OD_T("Paving"), OD_T("Lawn"), OD_T("Lawn"), OD_T("0"), OD_T("Paving")};
    for (int i = 0; i < 5; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(db());
      line->setEndPoint(OdGePoint3d(i + 1, 1, 0));
      if (i == 2)
        line->setColorIndex(1);
      if (i == 3)
        line->setVisibility(OdDb::kInvisible);
      if (i == 4)
        line->setLineWeight(OdDb::kLnWt025);
      m_ids.append(space->appendOdDbEntity(line));
      ASSERT_EQ(line->setLayer(onLayer[i]), eOk);
    }
    OdDbTextPtr text = OdDbText::createObject();
    text->setDatabaseDefaults(db());
    text->setTextString(OD_T("Old oak"));
    m_ids.append(space->appendOdDbEntity(text));
  }
  void select(const std::vector<int>& indexes, OdDbDatabase* pDb = nullptr)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(pDb ? pDb : db());
    for (int i : indexes)
      set->append(m_ids[i]);
    m_console->setWorkingSelectionSet(pDb ? pDb : db(), set);
  }
  // The indexes of the selected entities, in the selection's order.
  std::vector<int> selected(OdDbDatabase* pDb = nullptr) const
  {
    std::vector<int> out;
    OdDbSelectionSetPtr set = m_console->workingSelectionSet(pDb ? pDb : db());
    if (set.isNull())
      return out;
    for (const OdDbObjectId& id : set->objectIdArray())
      out.push_back(int(std::find(m_ids.begin(), m_ids.end(), id) - m_ids.begin()));
    return out;
  }
  // Model space seen from above around (50, 50), 100 units wide: 0 inside the
  // square (10,10)-(60,60), 1 outside it, 2 across its right side, 3 across
  // its left side, 4 outside and hidden.
  void regionDrawing(const OdGeVector3d& up = OdGeVector3d::kYAxis)
  {
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    m_ids.clear();
    look(up);
    line(20, 20, 30, 20);
    line(80, 80, 90, 80);
    line(30, 50, 70, 50);
    line(5, 30, 15, 30);
    line(85, 10, 90, 10, true);
  }
  void look(const OdGeVector3d& up)
  {
    OdDbObjectPtr vp = db()->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPE::cast(vp)->setView(vp, OdGePoint3d(50, 50, 0), OdGeVector3d::kZAxis, up, 100, 100, false);
    // The drawing's view, where it has one, looks the same way.
    OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(vp);
    if (OdGsView* view = data.isNull() ? nullptr : data->gsView(vp))
      view->setView(OdGePoint3d(50, 50, 1), OdGePoint3d(50, 50, 0), up, 100, 100);
  }
  OdDbObjectId line(double x0, double y0, double x1, double y1, bool hidden = false)
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr l = OdDbLine::createObject();
    l->setDatabaseDefaults(db());
    l->setStartPoint(OdGePoint3d(x0, y0, 0));
    l->setEndPoint(OdGePoint3d(x1, y1, 0));
    if (hidden)
      l->setVisibility(OdDb::kInvisible);
    m_ids.append(space->appendOdDbEntity(l));
    return m_ids.last();
  }
  // A polyline in model space through the points.
  OdDbObjectId polyline(std::initializer_list<OdGePoint2d> points, bool closed)
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbPolylinePtr pline = OdDbPolyline::createObject();
    pline->setDatabaseDefaults(db());
    unsigned i = 0;
    for (const OdGePoint2d& point : points)
      pline->addVertexAt(i++, point);
    pline->setClosed(closed);
    return space->appendOdDbEntity(pline);
  }
  // The square (10,10)-(60,60) as a closed polyline, and an open one far from it.
  OdDbObjectId squareBorder()
  {
    return polyline({OdGePoint2d(10, 10), OdGePoint2d(60, 10), OdGePoint2d(60, 60), OdGePoint2d(10, 60)}, true);
  }
  OdDbObjectId openCurve() { return polyline({OdGePoint2d(0, 95), OdGePoint2d(5, 95)}, false); }
  std::vector<int> sortedSelection() const
  {
    std::vector<int> out = selected();
    std::sort(out.begin(), out.end());
    return out;
  }
  // The corners of the square (10,10)-(60,60) and the word that ends them.
  static QStringList square(const QString& end = QStringLiteral("Done"))
  {
    return {QStringLiteral("10,10"), QStringLiteral("60,10"), QStringLiteral("60,60"), QStringLiteral("10,60"), end};
  }
  QString handleOf(int i) const { return handle(m_ids[i]); }
  void type(const QString& command, OdDbDatabase* pDb = nullptr) { m_console->executeCommand(command, true, pDb); }
  bool didSelect() const { return m_props.values.value(QStringLiteral("Vars/DidSelectEntities"), false); }
  QStringList journalCalls(const QString& call) const
  {
    QStringList out;
    QFile file(kvnCallJournal::filePath());
    if (!file.open(QIODevice::ReadOnly))
      return out;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.contains(call.toUtf8()))
        out << QString::fromUtf8(line);
    return out;
  }

  QTemporaryDir m_journalDir;
  std::optional<kvnCallJournal::ScopedFile> m_journaling;
  AnsweringWork m_work;
  kvnRecordingAppProps m_props;
  OdDbObjectIdArray m_ids;
};

} // namespace kvnSelectionTesting

#endif
