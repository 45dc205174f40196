/*
 * Lists a drawing's linetypes in a grid with a toolbar and a property panel, and applies the edits
 * made there to the database. initLinetypeManagerState has to prepare the LinetypeManagerState
 * before the page is filled. The fill function creates property paths and the set function takes
 * them apart again; Row.<i> is an index into state.names, so the names are read again after a
 * delete, an import or a rename. Deletes and renames first ask a refusal function, whose empty
 * answer means go ahead. An OdError thrown during an edit ends as a message in
 * setLinetypeManagerValue.
 */
#include "odqLinetypeManager.h"
#include "odqStatePage.h"

#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "OdDbLayerTable.h"
#include "OdDbLinetypeTable.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdPropContext.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

void tellRefusal(const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(tr("Line Types"), text, QString(), QString(), QMessageBox::Critical, QMessageBox::Ok, -1);
}

// Compares without regard to case, so "bylayer" counts as the fixed name too.
bool isFixedName(const QString& name)
{
  for (const OdChar* fixed : {ODDB_LINETYPE_BYLAYER, ODDB_LINETYPE_BYBLOCK, ODDB_LINETYPE_CONTINUOUS})
    if (name.compare(OdString(fixed).toQString(), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Rows store names rather than ids, so the record is looked up at each use. A missing table or an
// erased record gives a null id, which callers have to expect.
OdDbObjectId recordOfName(const LinetypeManagerState& state, const OdString& name)
{
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(state.tableId.openObject());
  if (pTable.isNull())
    return OdDbObjectId();
  const OdDbObjectId id = pTable->getAt(name);
  return id.isErased() ? OdDbObjectId() : id;
}

// The linetype of row i; eInvalidIndex for a row outside the names.
OdDbObjectId rowRecord(const LinetypeManagerState& state, const QString& path)
{
  const int at = path.indexOf(QLatin1String("DbLineTypes/Row."));
  bool ok = false;
  // 16 is the length of "DbLineTypes/Row.", so "DbLineTypes/Row.4/Active" gives 4. setValue calls
  // this only after finding that text in the path.
  const int row = path.mid(at + 16).section(QLatin1Char('/'), 0, 0).toInt(&ok);
  if (!ok || row < 0 || row >= int(state.names.size()))
    throw OdError(eInvalidIndex);
  return recordOfName(state, state.names[row]);
}

// Gives the current layer the linetype; the layer's linetype is then current.
void activate(LinetypeManagerState& state, const OdDbObjectId& linetypeId)
{
  // safeOpenObject throws when the layer cannot be opened for writing; setLinetypeManagerValue
  // turns that into a message.
  OdDbLayerTableRecordPtr pLayer = state.database->getCLAYER().safeOpenObject(OdDb::kForWrite);
  pLayer->setLinetypeObjectId(linetypeId);
  state.currentLinetypeId = pLayer->linetypeObjectId();
}

// True means the path was handled, including a button pressed with nothing selected; false means
// the path is not one this page edits.
bool setValue(LinetypeManagerState& state, const QString& path, const QString& value, OdPropSource::Action_t& action)
{
  // A reference, so assigning to it changes the selection kept in the state.
  OdDbLinetypeTableRecordPtr& pSelected = state.selected;
  if (path == QLatin1String("DbLTypeOperations/Activate"))
  {
    if (!pSelected.isNull())
      activate(state, pSelected->objectId());
    return true;
  }
  if (path == QLatin1String("DbLTypeOperations/Delete"))
  {
    if (pSelected.isNull())
      return true;
    const OdDbObjectId id = pSelected->objectId();
    QString refusal = linetypeDeleteRefusal(state.database, id);
    if (refusal.isEmpty())
    {
      OdDbObjectPtr pRecord = id.safeOpenObject(OdDb::kForWrite);
      // The check above does not rule out a refusal by the database itself. A failed result
      // becomes the same kind of text, so both cases share the message below.
      const OdResult res = pRecord->erase();
      if (res != eOk)
        refusal = tr("The drawing refused to delete the linetype: %1").arg(OdError(res).description().toQString());
    }
    if (!refusal.isEmpty())
    {
      // After a refusal the selection, the names and the action all stay as they were.
      tellRefusal(refusal);
      return true;
    }
    // Drops the erased record; the next fill selects the first row it can open.
    pSelected = nullptr;
    refreshLinetypeNames(state);
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (path == QLatin1String("DbLTypeOperations/Import"))
  {
    if (IkvnConsole* console = getConsole())
      console->runCommandNow(QStringLiteral("linetypesload"), false, state.database.get());
    // Runs whether or not the command added linetypes, since its outcome is not examined here.
    refreshLinetypeNames(state);
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (path == QLatin1String("DbLTypeParams/Name"))
  {
    if (pSelected.isNull())
      return true;
    const QString refusal = linetypeRenameRefusal(state.database, pSelected->objectId(), value);
    if (!refusal.isEmpty())
    {
      // "-" is the answer for an unchanged name: nothing to do and nothing to tell the user.
      if (refusal != QLatin1String("-"))
        tellRefusal(refusal);
      action = OdPropSource::Action_t(12);
      return true;
    }
    // The selected record is held open for reading. Writing needs the upgrade, and the downgrade
    // afterwards gives up write access while the page keeps the pointer. The edits of the comment
    // and the scale below follow the same pattern.
    pSelected->upgradeOpen();
    pSelected->setName(od(value));
    pSelected->downgradeOpen();
    // Rows find their record by name, so the old name would no longer lead to the renamed
    // linetype.
    refreshLinetypeNames(state);
    action = OdPropSource::Action_t(12);
    return true;
  }
  if (path == QLatin1String("DbLTypeParams/Comments"))
  {
    if (!pSelected.isNull())
    {
      pSelected->upgradeOpen();
      pSelected->setComments(od(value));
      pSelected->downgradeOpen();
    }
    return true;
  }
  if (path == QLatin1String("DbLTypeParams/RelativeScale"))
  {
    if (!pSelected.isNull())
    {
      pSelected->upgradeOpen();
      pSelected->setIsScaledToFit(value == QLatin1String("true"));
      pSelected->downgradeOpen();
    }
    return true;
  }
  if (!path.contains(QLatin1String("DbLineTypes/Row.")))
    return false;
  if (value == QLatin1String("<setCurrent>"))
  {
    const OdDbObjectId id = rowRecord(state, path);
    // If the name no longer leads to a record, this leaves nothing selected, and the next fill
    // chooses a row.
    pSelected = OdDbLinetypeTableRecord::cast(id.openObject());
    return true;
  }
  // The value is ignored: a click on this cell only makes the row's linetype active, and there is
  // no switching off.
  if (path.section(QLatin1Char('/'), -1) == QLatin1String("Active"))
  {
    const OdDbObjectId id = rowRecord(state, path);
    if (id.isNull())
      throw OdError(eKeyNotFound);
    activate(state, id);
    return true;
  }
  return false;
}

} // namespace

// A null database is allowed: the ids are null, the list is empty, and setLinetypeManagerValue
// later answers false.
void initLinetypeManagerState(LinetypeManagerState& state, OdDbDatabase* pDb)
{
  state.database = pDb;
  state.tableId = pDb ? pDb->getLinetypeTableId() : OdDbObjectId();
  state.selected = nullptr;
  // openObject with a cast gives null instead of throwing, so a current layer that cannot be
  // opened just leaves no linetype marked active.
  OdDbLayerTableRecordPtr pLayer = pDb ? OdDbLayerTableRecord::cast(pDb->getCLAYER().openObject()) : nullptr;
  state.currentLinetypeId = pLayer.isNull() ? OdDbObjectId() : pLayer->linetypeObjectId();
  refreshLinetypeNames(state);
}

void refreshLinetypeNames(LinetypeManagerState& state)
{
  state.names.clear();
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(state.tableId.openObject());
  // The arguments start the iterator at the beginning and skip erased records.
  if (!pTable.isNull())
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(true, true); !it->done(); it->step())
    {
      OdDbSymbolTableRecordPtr pRecord = it->getRecord();
      if (!pRecord.isNull())
        state.names.append(pRecord->getName());
    }
  state.count = int(state.names.size());
}

bool fillLinetypeManagerPage(LinetypeManagerState& state, OdPropContext& root)
{
  const QString images = QStringLiteral(":/data/images/");
  {
    OdPropContext toolbar = root.addProperty(OD_T("DbLTypeOperations"), OdString(), OD_T("toolbar"));
    toolbar.attr(OD_T("alignment"), OD_T("left")).attr(OD_T("ImageWidth"), OD_T("16"));
    // QT_TR_NOOP only marks the texts for the translation files; tr() translates them when the
    // buttons are made.
    const struct
    {
      const OdChar* name;
      const char* image;
      const char* text;
      const char* comment;
    } buttons[] = {{OD_T("Activate"), "layer/layer_status_cur.png", QT_TR_NOOP("Activate"), QT_TR_NOOP("Curr. Layer")},
                   {OD_T("Delete"), "layer/layers-remove.png", QT_TR_NOOP("Delete"), QT_TR_NOOP("Remove")},
                   {OD_T("Import"), "file_open.png", QT_TR_NOOP("Import"), QT_TR_NOOP("Import")}};
    for (const auto& b : buttons)
      toolbar.addProperty(b.name, OdString(), OD_T("button"))
        .attr(OD_T("Image"), od(images + QLatin1String(b.image)))
        .setButtonText(od(tr(b.text)))
        .attr(OD_T("Comment"), od(tr(b.comment)));
  }
  {
    OdPropContext grid = root.addProperty(OD_T("DbLineTypes"), OdString(), OD_T("grid"));
    for (int i = 0; i < state.count && i < int(state.names.size()); ++i)
    {
      OdDbLinetypeTableRecordPtr pRecord = OdDbLinetypeTableRecord::cast(recordOfName(state, state.names[i]).openObject());
      // A name without a record gets no row, yet i still counts it, so Row.i remains the index
      // rowRecord uses.
      if (pRecord.isNull())
        continue;
      // Filling can change the state: with nothing selected, the first row that opens becomes the
      // selection. The next lines rely on this when they read the selected record's id.
      if (state.selected.isNull())
        state.selected = pRecord;
      OdDbObjectIdArray ids;
      ids.append(pRecord->objectId());
      OdPropContext row = grid.addProperty(od(QStringLiteral("Row.%1").arg(i)), OdString(), OD_T("row"));
      row.setSubEntPath(ids, 0, i).setIsCurrent(pRecord->objectId() == state.selected->objectId());
      row.addProperty(OD_T("Name"), pRecord->getName(), OD_T("string")).setVisibleName(od(tr("Name"))).setDisabled();
      row.addProperty(OD_T("Comments"), pRecord->comments(), OD_T("string"))
        .setVisibleName(od(tr("Description")))
        .setDisabled();
      // Active refers to the current layer's linetype, the one activate() sets, and not to the
      // database's current linetype.
      const bool active = pRecord->objectId() == state.currentLinetypeId;
      row.addProperty(OD_T("Active"), active ? OD_T("true") : OD_T("false"), OD_T("boolpictured"))
        .setVisibleName(od(tr("Active")))
        .attr(OD_T("Image"), od(images + (active ? QStringLiteral("layer/layer_status_cur.png")
                                                : QStringLiteral("layer/layer_status.png"))))
        .setImageHeight(16);
    }
  }
  OdPropContext params = root.addCategory(OD_T("DbLTypeParams"));
  params.setVisibleName(od(tr("Properties"))).setFixedHeight(true).setExpandable(false);
  // Null when no linetype could be listed; the panel then shows empty texts and an unticked scale.
  const OdDbLinetypeTableRecord* p = state.selected.get();
  params.addProperty(OD_T("Name"), p ? p->getName() : OdString(), OD_T("string")).setVisibleName(od(tr("Name")));
  params.addProperty(OD_T("Comments"), p ? p->comments() : OdString(), OD_T("string"))
    .setVisibleName(od(tr("Description")));
  params.addProperty(OD_T("RelativeScale"), p && p->isScaledToFit() ? OD_T("true") : OD_T("false"), OD_T("bool"))
    .setVisibleName(od(tr("Scale to fit")));
  return true;
}

bool setLinetypeManagerValue(LinetypeManagerState& state, const OdString& path, const OdString& value,
                             OdPropSource::Action_t& action)
{
  if (state.database.isNull())
    return false;
  try
  {
    return setValue(state, path.toQString(), value.toQString(), action);
  }
  catch (const OdError& e)
  {
    // A stale row or a record of the wrong kind: refused, never thrown into the dialog.
    tellRefusal(tr("The linetype edit was refused: %1").arg(e.description().toQString()));
    return false;
  }
}

ConfigurablePropBasePtr createLinetypeManagerPage(const std::shared_ptr<LinetypeManagerState>& state)
{
  return odqCreateStatePage(state, &fillLinetypeManagerPage, &setLinetypeManagerValue);
}

// Answers the reason a linetype may not be deleted, or an empty string. The specific reasons come
// first, so the general "in use" is given only when none of them applies.
QString linetypeDeleteRefusal(OdDbDatabase* pDb, const OdDbObjectId& linetypeId)
{
  OdDbLinetypeTableRecordPtr pRecord = OdDbLinetypeTableRecord::cast(linetypeId.openObject());
  if (!pDb || pRecord.isNull())
    return tr("The linetype is not in the drawing.");
  const QString name = pRecord->getName().toQString();
  // Checked by name and by id; either match is enough to refuse.
  if (isFixedName(name) || linetypeId == pDb->getLinetypeByLayerId() || linetypeId == pDb->getLinetypeByBlockId() ||
      linetypeId == pDb->getLinetypeContinuousId())
    return tr("The linetype \"%1\" belongs to every drawing and cannot be deleted.").arg(name);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(pDb->getCLAYER().openObject());
  if (!pLayer.isNull() && pLayer->linetypeObjectId() == linetypeId)
    return tr("The linetype \"%1\" is the current layer's.").arg(name);
  // The current linetype for new objects is a setting of its own, separate from the current
  // layer's linetype tested above.
  if (pDb->getCELTYPE() == linetypeId)
    return tr("The linetype \"%1\" is the current linetype.").arg(name);
  OdDbObjectIdArray ids;
  ids.append(linetypeId);
  // purge() erases nothing; it removes from the list those ids that are still referenced. With one
  // id going in, an empty list means the linetype is in use, and a list still holding it means it
  // can be deleted.
  pDb->purge(ids);
  if (ids.isEmpty())
    return tr("The linetype \"%1\" is in use.").arg(name);
  return QString();
}

// Answers the reason a new name is refused, "-" for an unchanged name, or an empty string when the
// rename may go ahead.
QString linetypeRenameRefusal(OdDbDatabase* pDb, const OdDbObjectId& linetypeId, const QString& name)
{
  OdDbLinetypeTableRecordPtr pRecord = OdDbLinetypeTableRecord::cast(linetypeId.openObject());
  if (!pDb || pRecord.isNull())
    return tr("The linetype is not in the drawing.");
  const QString old = pRecord->getName().toQString();
  // Tested before the fixed names, so confirming "ByLayer" unchanged raises no message. The
  // comparison respects case, so "dash" to "DASH" counts as a real rename.
  if (name == old)
    return QStringLiteral("-");
  if (isFixedName(old))
    return tr("The linetype \"%1\" cannot be renamed.").arg(old);
  if (name.trimmed().isEmpty())
    return tr("A linetype name cannot be empty.");
  if (OdDbSymbolTableRecord::validateName(od(name)) != eOk)
    return tr("A linetype name cannot hold < > / \\ \" : ; ? * | , = or `.");
  // Keeps an ordinary linetype from taking a fixed name in a different case.
  if (isFixedName(name))
    return tr("The name \"%1\" belongs to a fixed linetype.").arg(name);
  OdDbSymbolTablePtr pTable = pDb->getLinetypeTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr p = it->getRecord();
    // The record's own id is left out; otherwise changing "dash" to "DASH" would collide with
    // itself, since names are compared without case.
    if (!p.isNull() && it->getRecordId() != linetypeId && p->getName().toQString().compare(name, Qt::CaseInsensitive) == 0)
      return tr("A linetype named \"%1\" exists already.").arg(name);
  }
  return QString();
}
