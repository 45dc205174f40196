// The console service's tool panels, and its output and notifications.
#include "kvnConsoleService.h"

#include "kvnCommandText.h"
#include "kvnConsoleCommands.h"
#include "kvnConsoleDock.h"
#include "kvnConsoleDocument.h"
#include "kvnConsoleServiceJournal.h"
#include "kvnFileNames.h"

#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdDbHandle.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "OdRxObjectImpl.h"
#include "kvnCallJournal.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include "kvnServices.h"
#include "IkvnProjectManager.h"
#include "kvnFileNames.h"
#include "OdDbHostAppServices.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cstdio>

// ---------------------------------------------------------------------------
// Tool panels

void kvnConsoleService::showToolPanel(OdRxObject* db, OdPropSource* source, bool asToolbar)
{
  if (journalOn())
    note("showToolPanel",
         QJsonObject{{QStringLiteral("db"), databaseText(db)}, {QStringLiteral("toolbar"), asToolbar}});
  kvnConsoleDocument* doc = resolve(db);
  // A source already listed for this drawing is not added twice, and a null source or unknown
  // drawing changes nothing. The toolbar flag reaches only the journal.
  if (!doc || !source || doc->panels.contains(source))
    return;
  doc->panels.append(source);
  updateToolPanelView();
}

// With a null db the source leaves the drawing that resolve() gives and then every open one, so no
// panel list still holds a pointer to a source about to go.
void kvnConsoleService::removeToolPanel(OdRxObject* db, OdPropSource* source)
{
  if (journalOn())
    note("removeToolPanel", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  if (kvnConsoleDocument* doc = resolve(db))
    doc->panels.removeAll(source);
  // A source may go with its command whichever drawing it was shown in.
  if (!db)
    for (const auto& doc : m_docs)
      doc->panels.removeAll(source);
  updateToolPanelView();
}

void kvnConsoleService::refreshToolPanels()
{
  if (journalOn())
    note("refreshToolPanels");
  OdPropServices* services = getPropServices();
  // Values are refreshed in place only while the dialog shows exactly the current drawing's
  // sources, in the same order. After a panel came or went, or the current drawing changed, the
  // lists differ and the view is laid out again.
  if (services && !m_panelDialog.isEmpty() && m_current && m_current->panels == m_panelSources)
    services->refreshSources(m_panelDialog, nullptr, false);
  else
    updateToolPanelView();
}

// Returns a copy of the list, empty for an unknown drawing, so a caller may loop over it while
// panels are added or removed.
QList<OdPropSource*> kvnConsoleService::toolPanels(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  return doc ? doc->panels : QList<OdPropSource*>();
}

// Takes a typed "name=value" and hands it to the first panel row whose key or visible name
// matches, ignoring case. An empty result means that no row matched; a refused value still returns
// text, so the caller can tell the two apart.
QString kvnConsoleService::typeToolPanelOption(const QString& answer)
{
  const int equals = answer.indexOf(QLatin1Char('='));
  const QString name = answer.left(equals).trimmed();
  // Without an equals sign the index is -1 and left() gives the whole text, so the index must be
  // tested as well as the name: "Width" and "=5" are both turned down. Only the first sign splits:
  // "a=b=c" sets a to "b=c".
  if (equals <= 0 || name.isEmpty())
    return QString();
  const QString value = answer.mid(equals + 1).trimmed();
  for (OdPropSource* source : toolPanels(selectionDatabase()))
  {
    OdString xml;
    if (!source || !source->getPropertyValuesXml(xml))
      continue;
    // The rows one after another: read under a root of their own.
    QXmlStreamReader reader(QStringLiteral("<Rows>%1</Rows>").arg(xml.toQString()));
    // Malformed XML also ends this loop, since the reader reports its end after an error; the
    // search then goes on with the next source.
    while (!reader.atEnd())
    {
      if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Property"))
        continue;
      const QXmlStreamAttributes attributes = reader.attributes();
      const QString item = attributes.value(QLatin1String("Name")).toString();
      // A panel's names carry its scope as "#scope#key".
      const QString key = item.mid(item.lastIndexOf(QLatin1Char('#')) + 1);
      const QString shown = attributes.value(QLatin1String("VisibleName")).toString();
      if (key.compare(name, Qt::CaseInsensitive) != 0 && shown.compare(name, Qt::CaseInsensitive) != 0)
        continue;
      const QString parent = attributes.value(QLatin1String("Path")).toString();
      const QString path = parent.isEmpty() ? item : parent + QLatin1Char('/') + item;
      OdPropSource::Action_t action = 0;
      // Rows without a visible name are reported by their key, the part after the last "#".
      const QString title = shown.isEmpty() ? key : shown;
      // On refusal the text shows the value read from the XML before the attempt, which is the one
      // the panel keeps. The search stops here either way: later rows of the same name are not
      // tried.
      const QString said =
        source->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action)
          ? QStringLiteral("%1 = %2").arg(title, value)
          : QStringLiteral("%1 keeps %2.").arg(title, attributes.value(QLatin1String("Value")).toString());
      refreshToolPanels();
      return said;
    }
  }
  return QString();
}

// The describer gives the text line of each panel; an empty function brings back the numbered
// lines. The view is rebuilt at once so that lines already shown change too.
void kvnConsoleService::setToolPanelDescriber(std::function<QString(OdPropSource*)> describer)
{
  m_describePanel = std::move(describer);
  updateToolPanelView();
}

void kvnConsoleService::updateToolPanelView()
{
  if (!m_dock)
    return;
  QStringList shown;
  QList<OdPropSource*> sources;
  if (m_current)
  {
    sources = m_current->panels;
    // Numbering starts at 1: the first source without a describer reads "Tool panel 1".
    for (int i = 0; i < sources.size(); ++i)
      shown.append(m_describePanel ? m_describePanel(sources.at(i)) : QStringLiteral("Tool panel %1").arg(i + 1));
  }
  // Laid out as pages where the property services are; else the text lines.
  if (layOutToolPanels(sources))
    m_dock->setToolPanels(QStringList());
  else
    m_dock->setToolPanels(shown);
}

void kvnConsoleService::closeToolPanelDialog()
{
  OdPropServices* services = getPropServices();
  if (!m_panelDialog.isEmpty() && services)
  {
    // An embedded dialog stays in its layout when closed: it goes here.
    QPointer<QWidget> widget = services->dialogWidget(m_panelDialog);
    // The widget is looked up before the dialog is closed. The QPointer turns null if closing
    // deletes the widget, so deleteLater() is called only on one that is still there.
    services->closeDialog(m_panelDialog);
    if (widget)
      widget->deleteLater();
  }
  m_panelDialog.empty();
  m_panelSources.clear();
  // The views go last: the dialog was given bare pointers to them, so they must live until it is
  // closed.
  m_panelViews.clear();
}

namespace
{
// A panel source as the console's dialog shows it: the dialog lays out what
// lies below the source's root ("Entity" for most, "Options" for some) and
// hands edits back with the root in front, which the source does not expect.
class PanelView : public OdPropSource
{
public:
  // The source is borrowed, not owned; the view must not be used after its source is gone.
  explicit PanelView(OdPropSource* source) : m_source(source) {}
  // Finds the first Path attribute in the source's XML and keeps its first segment:
  // Path="Entity/General" gives "Entity". It must run before the dialog hands back edits, because
  // below() strips nothing while m_root is empty.
  OdString rootPath()
  {
    OdString xml;
    if (!m_source->getPropertyValuesXml(xml))
      return OdString();
    const QString text = xml.toQString();
    const QLatin1String key("Path=\"");
    const int start = text.indexOf(key);
    if (start < 0)
      return OdString();
    const int from = start + key.size();
    const int end = text.indexOf(QLatin1Char('"'), from);
    if (end < 0)
      return OdString();
    m_root = text.mid(from, end - from).section(QLatin1Char('/'), 0, 0);
    return OdString::fromQString(m_root);
  }
  bool getPropertyValuesXml(OdString& xml) override { return m_source->getPropertyValuesXml(xml); }
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override
  {
    return m_source->setPropertyValue(below(path), value, action);
  }
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override
  {
    return m_source->getPropertyPossibleValues(below(path), values, icons);
  }

private:
  // With the root "Entity", "Entity/General/Width" becomes "General/Width". The slash belongs to
  // the prefix, so "EntityList/Width" passes unchanged, as does any path outside the root.
  OdString below(const OdString& path) const
  {
    const QString text = path.toQString();
    const QString prefix = m_root + QLatin1Char('/');
    return !m_root.isEmpty() && text.startsWith(prefix) ? OdString::fromQString(text.mid(prefix.size())) : path;
  }
  OdPropSource* m_source;
  QString m_root;
};
} // namespace

// Returns true when the pages are dealt with, which includes having no sources to show, and false
// when the caller must fall back to text lines.
bool kvnConsoleService::layOutToolPanels(const QList<OdPropSource*>& sources)
{
  OdPropServices* services = getPropServices();
  if (!services || !m_dock)
  {
    m_panelDialog.empty();
    m_panelSources.clear();
    return false;
  }
  // The same sources in a dialog whose widget still exists need no rebuilding. The widget is
  // checked because the dialog's name alone does not show that it is still open.
  if (!m_panelDialog.isEmpty() && sources == m_panelSources && services->dialogWidget(m_panelDialog))
    return true;
  closeToolPanelDialog();
  m_dock->setToolPanelAreaVisible(!sources.isEmpty());
  if (sources.isEmpty())
    return true;
  services->createDialog(m_panelDialog, OD_T("Tool panel"), m_dock->toolPanelLayout(), nullptr);
  // createDialog() reports through the name it fills in; one left empty means no dialog, so the
  // area shown above is hidden again.
  if (m_panelDialog.isEmpty())
  {
    m_dock->setToolPanelAreaVisible(false);
    return false;
  }
  for (OdPropSource* source : sources)
  {
    // rootPath() is called before the view is handed over, both for the root argument and to set
    // what later edits are stripped of. Moving the unique_ptr into m_panelViews leaves the view at
    // the same address, so the dialog's pointer stays good.
    auto view = std::make_unique<PanelView>(source);
    const OdString root = view->rootPath();
    services->addSourceToDialog(m_panelDialog, view.get(), root, OdString(), nullptr, L'|');
    m_panelViews.push_back(std::move(view));
  }
  // Recorded only once the dialog is filled, as this list is what later calls compare against to
  // keep or refresh it.
  m_panelSources = sources;
  return true;
}

// ---------------------------------------------------------------------------
// Output and notifications

void kvnConsoleService::printLine(const OdString& text, int destination)
{
  // The destination is journalled only; the text takes the same way as every other line.
  if (journalOn())
    note("printLine", QJsonObject{{QStringLiteral("text"), text.toQString()}, {QStringLiteral("destination"), destination}});
  output(text.toQString());
}

// Lines go to standard output unless the application's property is set to a false value; an unset
// property or no application object counts as yes.
bool kvnConsoleService::linesToStandardOutput() const
{
  // A program whose standard output is its own (the converter) turns this off.
  const QVariant value =
    QCoreApplication::instance() ? QCoreApplication::instance()->property("ConsoleLinesToStandardOutput") : QVariant();
  return !value.isValid() || value.toBool();
}

void kvnConsoleService::output(const QString& literal, bool error)
{
  // The line leaves the module, kept by listeners and in the history: it owns its
  // characters, so that it outlives the module's literals once the module is unloaded.
  // A control character a user typed is shown, never sent to a terminal.
  const QString text = kvnEscapedControls(QString(literal.constData(), literal.size()));
  // Every line the user reads, prompts' echoes and commands' results too.
  if (journalOn())
    note("consoleLine", QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("error"), error}});
  // loadStartupScript() compares this count before and after a load to learn whether an error line
  // was written.
  if (error)
    ++m_errorLines;
  m_history.append(text);
  // The oldest lines go first: at 5001 lines one is erased, which leaves 5000.
  if (m_history.size() > kHistoryLines)
    m_history.erase(m_history.begin(), m_history.begin() + (m_history.size() - kHistoryLines));
  if (m_dock)
  {
    m_dock->appendLine(text, error);
    // Nobody may watch the dock while a script runs: its errors go to stderr too.
    if (error && m_scriptActive)
    {
      const QByteArray line = text.toUtf8() + '\n';
      std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
      std::fflush(stderr);
    }
  }
  else if (linesToStandardOutput())
  {
    // Without a dock, errors go to standard output along with the other lines, and the flush makes
    // each appear at once.
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
  }
  // Emitted last and wherever the line was shown, so a listener that reads the history finds the
  // line already there.
  emit lineAdded(text, error);
}

void kvnConsoleService::refreshDisplay(OdRxObject* db)
{
  if (journalOn())
    note("refreshDisplay", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  kvnConsoleDocument* doc = resolve(db);
  if (IkvnViewSystem* views = getViewSystem())
    if (doc)
      views->updateViews(doc->database());
}

void kvnConsoleService::entitiesChanged(OdRxObject* db)
{
  if (journalOn())
    note("entitiesChanged", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
}

void kvnConsoleService::refreshGrips(OdRxObject* db)
{
  if (journalOn())
    note("refreshGrips", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
}

bool kvnConsoleService::saveWithoutResults() const
{
  if (journalOn())
    note("saveWithoutResults", QJsonObject(), false);
  return false;
}

bool kvnConsoleService::segmentLengthsEnabled(OdRxObject* db) const
{
  if (journalOn())
    note("segmentLengthsEnabled", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, false);
  return false;
}

// The topic is wrapped into an event name: "command_added" is sent as
// "<event-refresh:command_added>". Without the services object nothing is sent.
void kvnConsoleService::broadcast(const char* topic, const QString& data)
{
  if (IkvnServices* app = IkvnServices::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:%1>").arg(QLatin1String(topic)), data);
}

// A null command still sends the event, with empty data.
void kvnConsoleService::commandStackChanged(OdEdCommand* command, bool added)
{
  // The command's group and name joined by "|", as the command menus read them.
  broadcast(added ? "command_added" : "command_removed",
            command ? command->groupName().toQString() + QLatin1Char('|') + command->globalName().toQString()
                    : QString());
}

void kvnConsoleService::commandStarted()
{
  m_commandStarted = true;
}

void kvnConsoleService::commandFinished()
{
  // A command that ends inside another leaves the prompt alone, as the outer one may still be
  // using it.
  if (m_depth > 0)
    return;
  m_input->endPrompt();
  // A null prompt clears the dock's prompt text and turns secret input off, so the next typed line
  // is not hidden.
  promptShown(nullptr);
  dropErasedSelections();
}

void kvnConsoleService::dropErasedSelections()
{
  // Every open drawing is checked, not just the current one, and only those that lost selected
  // objects have their selection refreshed.
  for (const auto& doc : m_docs)
    if (doc->dropErasedSelected())
      refreshSelection(doc->database());
}
