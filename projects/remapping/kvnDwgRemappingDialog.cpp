/*
 * Repairs the incoming drawing, compares it with the template in one table per symbol kind, and
 * applies the chosen actions to both drawings. Each table's property source calls back into the
 * static grid functions here, which edit the same action and target maps that the apply step works
 * from. The tables must therefore outlive the dialog. Grid paths carry a symbol name as a Base64
 * row key, which the setter and the choice list turn back into the name. The purge button does not
 * touch the running tables: it closes the dialog and queues a whole new run on the event loop.
 */
#include "kvnDwgRemappingDialog.h"

#include "OdPropContext.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbAuditInfo.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLayout>
#include <QPushButton>
#include <QSet>

namespace
{
// Fixes go into the drawing; the text report is not wanted.
class dwgAudit : public OdDbAuditInfo
{
public:
  dwgAudit()
  {
    setFixErrors(true);
    setPrintDest(OdDbAuditInfo::kSilent);
  }
  void printError(const OdString&, const OdString&, const OdString&, const OdString&) override {}
  void printInfo(const OdString&) override {}
};

// Messages still come out when no console is registered: they then go to Qt's warning log, without
// the quotes QDebug would add.
void say(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
  else
    qWarning().noquote() << text;
}

// Indexed by the kind value in buildTables, so the order has to follow the kind constants. The
// macro only marks the texts for translation; tr translates them when the tables are built.
const char* const kTitles[] = {QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "Layers"),
                               QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "Text Style"),
                               QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "Line Type"),
                               QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "UCS"),
                               QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "Dimensions Style"),
                               QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "Materials")};

// Materials live in a dictionary rather than a symbol table; passing true creates that dictionary
// when the drawing has none. Any other kind value ends in this branch too.
OdDbObjectId containerOf(OdDbDatabase* pDb, int kind)
{
  switch (kind)
  {
  case kvnLayers:
    return pDb->getLayerTableId();
  case kvnTextStyles:
    return pDb->getTextStyleTableId();
  case kvnLinetypes:
    return pDb->getLinetypeTableId();
  case kvnUcss:
    return pDb->getUCSTableId();
  case kvnDimStyles:
    return pDb->getDimStyleTableId();
  default:
    return pDb->getMaterialDictionaryId(true);
  }
}

// The part of the path after the title and its "/" (a leading "/" aside), or null when the path is another page's.
bool pathAfterTitle(const SymbolRemappingTable& table, const OdString& path, QString& rest)
{
  // With the title "Layers", both "/Layers/V2FsbA==/action" and the same path without its first
  // slash leave "V2FsbA==/action".
  QString text = path.toQString();
  if (text.startsWith(QLatin1Char('/')))
    text.remove(0, 1);
  // The slash is part of the comparison, so the caption property "Layers_title" is not taken for
  // something inside the "Layers" grid.
  const QString head = table.title + QLatin1Char('/');
  if (!text.startsWith(head))
    return false;
  rest = text.mid(head.size());
  return true;
}

// The row's symbol name and the column from "<row key>/<column>".
bool rowAndColumn(const QString& rest, QString& name, QString& column)
{
  const int slash = rest.lastIndexOf(QLatin1Char('/'));
  // Refuses both a text without a slash (-1) and an empty row key (0).
  if (slash <= 0)
    return false;
  column = rest.mid(slash + 1);
  return kvnDwgRemappingDialog::nameOfRowKey(rest.left(slash), name);
}
} // namespace

// Going through UTF-8 keeps non-ASCII names intact, and the Base64 text is plain ASCII. "Wall"
// becomes "V2FsbA==".
QString kvnDwgRemappingDialog::rowKey(const QString& name)
{
  return QString::fromLatin1(name.toUtf8().toBase64());
}

bool kvnDwgRemappingDialog::nameOfRowKey(const QString& key, QString& name)
{
  const QByteArray raw = key.toLatin1();
  if (key.isEmpty() || raw.size() != key.size())
    return false;
  // By default Qt skips characters outside the alphabet, so a damaged key could still decode to
  // some name. With this option such a key fails instead.
  const QByteArray::FromBase64Result decoded =
    QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty())
    return false;
  // The name is already overwritten when the comparison below fails, so callers may use it only
  // after a true result.
  name = QString::fromUtf8(decoded.decoded);
  // Text that is no UTF-8 does not come back to the same bytes.
  return name.toUtf8() == decoded.decoded;
}

QString kvnDwgRemappingDialog::actionLabel(int code)
{
  switch (code)
  {
  case kvnIgnore:
    return tr("Ignore");
  case kvnAddNew:
    return tr("Add New");
  case kvnRemap:
    return tr("Remap");
  default:
    return QString();
  }
}

// Compares with the labels in the current translation, ignoring case, so "remap" is accepted as
// "Remap".
int kvnDwgRemappingDialog::parseActionLabel(const QString& text)
{
  for (int code : {kvnIgnore, kvnAddNew, kvnRemap})
    if (text.compare(actionLabel(code), Qt::CaseInsensitive) == 0)
      return code;
  return -1;
}

// Writes the page from the table's present state. The grid name, row keys and column names written
// here are the path parts that setRemappingValue and listRemappingChoices take apart again.
bool kvnDwgRemappingDialog::fillRemappingGrid(SymbolRemappingTable& table, OdPropContext& context)
{
  const OdString title = table.odTitle;
  context.addProperty(title + OD_T("_title"), title, OD_T("label"))
    .attr(OD_T("VisibleName"), title)
    .attr(OD_T("Enabled"), OD_T("false"));
  OdPropContext grid = context.addProperty(title, OdString(), OD_T("grid"));
  for (auto it = table.importSymbols.constBegin(); it != table.importSymbols.constEnd(); ++it)
  {
    const QString& name = it.key();
    // An empty name has no usable key, as nameOfRowKey refuses an empty one.
    if (name.isEmpty())
      continue;
    OdPropContext row = grid.addProperty(OdString::fromQString(rowKey(name)), OdString(), OD_T("row"));
    const QMap<QString, QString> summary = table.symbolSummary(name);
    // Summary columns are numbered in the key order of the map, and the key itself is the visible
    // heading. Keys "Color" and "Linetype" would give col0 and col1.
    int column = 0;
    for (auto s = summary.constBegin(); s != summary.constEnd(); ++s, ++column)
      row.addProperty(OdString::fromQString(QStringLiteral("col%1").arg(column)), OdString::fromQString(s.value()),
                      OD_T("string"))
        .attr(OD_T("VisibleName"), OdString::fromQString(s.key()))
        .attr(OD_T("Enabled"), OD_T("false"));
    row.addProperty(OD_T("status"), OdString::fromQString(table.statuses.value(name)), OD_T("string"))
      .attr(OD_T("VisibleName"), OdString::fromQString(tr("Status")))
      .attr(OD_T("Enabled"), OD_T("false"));
    const int action = table.actions.value(name);
    row.addProperty(OD_T("action"), OdString::fromQString(actionLabel(action)), OD_T("combo"))
      .attr(OD_T("VisibleName"), OdString::fromQString(tr("Import Action")));
    row.addProperty(OD_T("referenced"), table.isSymbolInUse(it.value()) ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .attr(OD_T("VisibleName"), OdString::fromQString(tr("Object in Use")))
      .attr(OD_T("Enabled"), OD_T("false"));
    const OdString target = OdString::fromQString(table.targetNames.value(name));
    const OdString label = OdString::fromQString(tr("Remapped Name"));
    // The editor follows the action: Remap picks from a list filled by listRemappingChoices, Add
    // New takes free text, and otherwise the cell is blank and disabled. A blank cell does not
    // clear the target name kept in the table.
    if (action == kvnRemap)
      row.addProperty(OD_T("replacement_symbol"), target, OD_T("combo")).attr(OD_T("VisibleName"), label);
    else if (action == kvnAddNew)
      row.addProperty(OD_T("replacement_symbol"), target, OD_T("string")).attr(OD_T("VisibleName"), label);
    else
      row.addProperty(OD_T("replacement_symbol"), OdString(), OD_T("string"))
        .attr(OD_T("VisibleName"), label)
        .attr(OD_T("Enabled"), OD_T("false"));
  }
  return true;
}

bool kvnDwgRemappingDialog::setRemappingValue(SymbolRemappingTable& table, const OdString& path,
                                              const OdString& value)
{
  QString rest, name, column;
  // The checks run left to right, each using what the one before it filled in. The last one
  // matters because operator[] below would otherwise create entries for a symbol the drawing does
  // not have.
  if (!pathAfterTitle(table, path, rest) || !rowAndColumn(rest, name, column) || !table.importSymbols.contains(name))
    return false;
  if (column == QLatin1String("action"))
  {
    const int code = parseActionLabel(value.toQString());
    const OdDbObjectId id = table.importSymbols.value(name);
    // These are the limits listRemappingChoices applies to its list, checked again because the
    // value arrives as text. A symbol in use cannot be ignored, and a special symbol cannot be
    // added to the template.
    if (code < 0 || (code == kvnIgnore && table.isSymbolInUse(id)) ||
        (code == kvnAddNew && table.isSpecialSymbol(id)))
      return false;
    table.actions[name] = code;
    return true;
  }
  if (column == QLatin1String("replacement_symbol"))
  {
    // Kept as typed and not compared with the template's names: the column serves Add New as well
    // as Remap, and an added name need not exist there yet.
    table.targetNames[name] = value.toQString();
    return true;
  }
  // The summary, status and "referenced" columns end here, as they are for display.
  return false;
}

bool kvnDwgRemappingDialog::listRemappingChoices(SymbolRemappingTable& table, const OdString& path,
                                                 OdStringArray& values)
{
  QString rest, name, column;
  if (!pathAfterTitle(table, path, rest) || !rowAndColumn(rest, name, column) || !table.importSymbols.contains(name))
    return false;
  const OdDbObjectId id = table.importSymbols.value(name);
  if (column == QLatin1String("action"))
  {
    // An ordinary unused symbol gets all three actions, an ordinary one in use gets Add New and
    // Remap, and a special one in use gets Remap alone.
    if (!table.isSpecialSymbol(id))
      values.append(OdString::fromQString(tr("Add New")));
    values.append(OdString::fromQString(tr("Remap")));
    if (!table.isSymbolInUse(id))
      values.append(OdString::fromQString(tr("Ignore")));
    return true;
  }
  if (column == QLatin1String("replacement_symbol"))
  {
    // Names already chosen as targets come first, then the template's own, each listed once. A
    // name typed for one row can thus be picked for another. The comparison is case-sensitive.
    QSet<QString> seen;
    QStringList names = table.targetNames.values();
    names += table.templateSymbols.keys();
    for (const QString& n : names)
      if (!seen.contains(n))
      {
        seen.insert(n);
        values.append(OdString::fromQString(n));
      }
    return true;
  }
  return false;
}

kvnDwgRemappingDialog::Tables kvnDwgRemappingDialog::buildTables(OdDbDatabase* templateDb, OdDbDatabase* remappingDb)
{
  Tables tables;
  // One walk of the incoming drawing serves the six tables.
  const auto uses = std::make_shared<kvnDrawingUses>(remappingDb);
  // Tables are appended in kind order, so callers can index the result by kind. This relies on the
  // kinds being consecutive and starting at zero.
  for (int kind = kvnLayers; kind <= kvnMaterials; ++kind)
  {
    std::unique_ptr<SymbolRemappingTable> table(new SymbolRemappingTable(
      containerOf(templateDb, kind), containerOf(remappingDb, kind), tr(kTitles[kind]), kind));
    // The callbacks hold a plain pointer. Moving the unique_ptr into the vector leaves the table
    // at the same address, so the pointer stays good for as long as the vector keeps the table.
    SymbolRemappingTable* t = table.get();
    table->source = ConfigurablePropBase::create(
      OdString(), [t](OdPropContext& context) { return fillRemappingGrid(*t, context); },
      [t](const OdString& path, const OdString& value, OdPropSource::Action_t&) {
        return setRemappingValue(*t, path, value);
      },
      [t](const OdString& path, OdStringArray& values, OdStringArray&) { return listRemappingChoices(*t, path, values); },
      OdString());
    table->source->setPageSize(100);
    // run looks at the actions as soon as it has the tables, so the analysis must be finished
    // before they are returned.
    table->analyse(uses);
    tables.push_back(std::move(table));
  }
  return tables;
}

// templateChanged is passed through the six applies and is not cleared first, so the caller must
// start it at false.
bool kvnDwgRemappingDialog::applyTables(Tables& tables, OdDbDatabase* templateDb, OdDbDatabase* remappingDb,
                                        bool& templateChanged, bool& drawingChanged, QString* error)
{
  // Referenced symbols go before the ones that refer to them: dimension styles use text styles and
  // linetypes, and layers use linetypes and materials, so layers come last.
  static const int order[] = {kvnTextStyles, kvnLinetypes, kvnUcss, kvnDimStyles, kvnMaterials, kvnLayers};
  // Both transactions are open before the first change, so a failure in a late table also takes
  // back what the earlier ones did in either drawing.
  templateDb->startTransaction();
  remappingDb->startTransaction();
  // Declared outside the try block so that the handler can tell which table was being applied.
  SymbolRemappingTable* current = nullptr;
  try
  {
    for (int kind : order)
    {
      current = tables[static_cast<size_t>(kind)].get();
      current->applyRemapping(templateChanged);
    }
  }
  catch (const OdError& e)
  {
    remappingDb->abortTransaction();
    templateDb->abortTransaction();
    // An earlier table may have set this before the failure; left true, it would make run save a
    // template whose changes were rolled back.
    templateChanged = false;
    drawingChanged = false;
    // Gives, for example, Layers "Wall", or just the table's title when no symbol had been
    // started.
    const QString symbol = current && !current->currentSymbol.isEmpty()
                             ? QStringLiteral("%1 \"%2\"").arg(current->title, current->currentSymbol)
                             : current ? current->title : QString();
    if (error)
      *error = tr("The remapping was undone at %1: %2").arg(symbol, e.description().toQString());
    return false;
  }
  remappingDb->endTransaction();
  templateDb->endTransaction();
  // Changes are counted and notes printed after both commits, so an undone run does not report
  // changes that no longer exist.
  drawingChanged = false;
  for (const auto& table : tables)
  {
    drawingChanged = drawingChanged || table->importChanges > 0;
    for (const QString& note : table->notes)
      say(note);
  }
  return true;
}

kvnDwgRemappingDialog::Outcome kvnDwgRemappingDialog::run(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb,
                                                          bool tryToAutoMatch)
{
  Outcome outcome;
  // A missing drawing gives an Outcome with every flag false and no error text.
  if (templateDb.isNull() || remappingDb.isNull())
    return outcome;
  {
    // The audit goes first so that the tables are built from the repaired drawing. Its repairs lie
    // outside the transactions of applyTables and are not rolled back with them.
    dwgAudit audit;
    audit.setHostAppServices(remappingDb->appServices());
    remappingDb->auditDatabase(&audit);
  }
  Tables tables = buildTables(templateDb, remappingDb);
  OdPropServices* services = getPropServices();

  // A single Add New in any of the tables is enough to ask the user.
  bool needsDecision = false;
  for (const auto& table : tables)
    for (int action : table->actions)
      needsDecision = needsDecision || action == kvnAddNew;

  bool accepted = false;
  OdString dialogId;
  // Tested before the services, so automatic matching works even where no dialog can be shown.
  // With matching off the dialog comes up even if nothing has to be added.
  if (tryToAutoMatch && !needsDecision)
    accepted = true;
  else if (!services)
  {
    say(tr("%1 keeps its symbols: its remapping needs the \"Dwg Remapping\" dialog, which is not available.")
          .arg(remappingDb->getFilename().toQString()));
    return outcome;
  }
  else
  {
    services->createDialog(dialogId, OdString::fromQString(tr("Dwg Remapping")), nullptr, nullptr);
    // This is the order of the pages, not the kind order. The dialog gets plain pointers to
    // sources the tables own, so the tables must stay alive until closeDialog.
    for (int kind : {kvnLayers, kvnMaterials, kvnTextStyles, kvnLinetypes, kvnUcss, kvnDimStyles})
      services->addSourceToDialog(dialogId, tables[static_cast<size_t>(kind)]->source.get(), OdString(),
                                  OD_T("Properties"), nullptr, L':');
    services->setDialogButtons(dialogId, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (QWidget* widget = services->dialogWidget(dialogId))
    {
      widget->setMinimumWidth(400);
      // Purging runs through the console; without it there is no button.
      if (getConsole() && widget->layout())
      {
        auto* button = new QPushButton(tr("Remove all unused symbols from the importing database."), widget);
        button->setObjectName(QStringLiteral("purgeButton"));
        widget->layout()->addWidget(button);
        const OdString id = dialogId;
        // The lambda holds both drawings by smart pointer and the id by value, as it may not rely
        // on the locals of this function. With the widget as context, the connection ends when the
        // widget is destroyed.
        QObject::connect(
          button, &QPushButton::clicked, widget,
          [templateDb, remappingDb, services, id]() { purgeAndRestart(templateDb, remappingDb, services, id); },
          Qt::DirectConnection);
      }
    }
    outcome.dialogShown = true;
    accepted = services->execDialog(dialogId);
  }

  bool templateChanged = false, drawingChanged = false;
  if (accepted)
  {
    QString error;
    outcome.applied = applyTables(tables, templateDb, remappingDb, templateChanged, drawingChanged, &error);
    if (!outcome.applied)
    {
      outcome.error = error;
      say(error);
    }
  }
  // The id is still empty when automatic matching skipped the dialog.
  if (!dialogId.isEmpty() && services)
    services->closeDialog(dialogId);

  // Returns whether the file was written. A failure is reported and not thrown, so a template that
  // cannot be saved does not keep the drawing from being saved. A drawing without a file name is
  // passed over silently.
  auto writeBack = [&](OdDbDatabase* pDb, const char* what) {
    const OdString file = pDb->getFilename();
    if (file.isEmpty())
      return false;
    try
    {
      pDb->writeFile(file);
      return true;
    }
    catch (const OdError& e)
    {
      say(tr("The %1 %2 could not be saved: %3")
            .arg(tr(what), file.toQString(), e.description().toQString()));
      return false;
    }
  };
  if (templateChanged)
    outcome.templateSaved = writeBack(templateDb, QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "template"));
  if (drawingChanged)
    outcome.drawingSaved = writeBack(remappingDb, QT_TRANSLATE_NOOP("kvnDwgRemappingDialog", "drawing"));
  return outcome;
}

// Catches what run lets through, such as errors from the audit or from building the tables. The
// restart enters here from the event loop, and an exception must not travel through Qt's event
// handling.
void kvnDwgRemappingDialog::executeDialog(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb, bool tryToAutoMatch)
{
  try
  {
    run(templateDb, remappingDb, tryToAutoMatch);
  }
  catch (const OdError& e)
  {
    say(tr("The drawing keeps its symbols: %1").arg(e.description().toQString()));
  }
}

void kvnDwgRemappingDialog::purgeAndRestart(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb,
                                            OdPropServices* services, const OdString& dialogId)
{
  if (IkvnConsole* console = getConsole())
  {
    // An error from the purge is dropped and the restart goes ahead with the drawing as it then
    // is.
    try
    {
      console->executeCommand(QStringLiteral("purge all * Y"), false, remappingDb.get());
    }
    catch (const OdError&)
    {
    }
  }
  if (QWidget* widget = services ? services->dialogWidget(dialogId) : nullptr)
    widget->close();
  QObject* app = QCoreApplication::instance();
  if (!app)
    return;
  // Queued, so the new run starts from the event loop and not inside the button's click. The
  // captured smart pointers keep both drawings alive until then, and the application serves as
  // receiver because these functions are static.
  QMetaObject::invokeMethod(
    app, [templateDb, remappingDb]() { restartRemapping(templateDb, remappingDb); }, Qt::QueuedConnection);
}

void kvnDwgRemappingDialog::restartRemapping(OdDbDatabasePtr templateDb, OdDbDatabasePtr remappingDb)
{
  // Matching is on here whatever the first run used, so after a purge the dialog returns only if a
  // symbol still has to be added.
  executeDialog(templateDb, remappingDb, true);
}
