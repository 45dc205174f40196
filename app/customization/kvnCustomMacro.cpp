// Command macros: binding, construction from values, presentation, running
// and the property setters.
#include "kvnCustomItems.h"

#include "IkvnMainWindow.h"
#include "IkvnConsole.h"
#include "kvnBoundedImage.h"
#include "kvnCuiPath.h"
#include "kvnCustomGroup.h"

#include <QBitmap>
#include <QColor>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QPixmapCache>

// Wraps a MenuMacro element of the customisation XML in a QAction that runs its command on the
// console. Both constructors find or create the element, keep handles to its parts and end in
// setUpAction, which connects the action to execute. The getters read the DOM on each call and so
// see what the setters wrote, while the setters touch the DOM alone and leave the action as it is
// until updateAction or updateToolTip runs. Texts may hold expressions: kvnCuiEvaluate resolves
// them through the console and hands them back unchanged when there is no console.
QString kvnCuiEvaluate(const QString& text)
{
  IkvnConsole* console = getConsole();
  return console ? console->evaluateExpressions(text) : text;
}

// QDomElement is a shared handle, so edits through the members kept here land in the document the
// element belongs to. A missing child gives a null element, which the matching setter tests before
// it writes. The handles must be filled before setUpAction, which reads the name and help texts
// from them.
kvnMenuMacro::kvnMenuMacro(kvnCustomGroup* group, const QDomElement& menuMacroElement)
  : m_macroElement(menuMacroElement)
{
  (void)group;
  const QDomElement macro = menuMacroElement.firstChildElement(QStringLiteral("Macro"));
  m_nameElement = markTranslatable(macro.firstChildElement(QStringLiteral("Name")));
  m_revisionElement = macro.firstChildElement(QStringLiteral("Revision"));
  m_modifiedRevElement = macro.firstChildElement(QStringLiteral("ModifiedRev"));
  m_helpElement = markTranslatable(macro.firstChildElement(QStringLiteral("HelpString")));
  setUpAction(false);
}

kvnMenuMacro::kvnMenuMacro(kvnCustomGroup* group, const QString& uid, const QString& command, const QString& type,
                           const QString& largeImage, const QString& smallImage, const kvnLocalizedText& name,
                           const kvnLocalizedText& helpString, const kvnRevision& revision,
                           const kvnRevision& modifiedRevision)
{
  QDomDocument document;
  QDomElement parent;
  if (group)
  {
    document = group->document();
    parent = group->macroGroupElement();
  }
  else
  {
    // Without a group the macro needs a document of its own. The member keeps it for the object's
    // lifetime and the local copy shares its nodes; the skeleton below only provides a parent to
    // append to, as a group would.
    m_ownDocument.setContent(QStringLiteral("<?xml version=\"1.0\"?>"));
    document = m_ownDocument;
    QDomElement section = document.createElement(QStringLiteral("CustSection"));
    section.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    section.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    document.appendChild(section);
    QDomElement menuGroup = document.createElement(QStringLiteral("MenuGroup"));
    section.appendChild(menuGroup);
    parent = document.createElement(QStringLiteral("MacroGroup"));
    menuGroup.appendChild(parent);
  }
  m_macroElement = document.createElement(QStringLiteral("MenuMacro"));
  m_macroElement.setAttribute(QStringLiteral("UID"), uid);
  // Macro has to stay the first child element of MenuMacro, because macroChild takes the first one
  // without looking at its tag.
  QDomElement macro = document.createElement(QStringLiteral("Macro"));
  m_macroElement.appendChild(macro);
  parent.appendChild(m_macroElement);
  macro.setAttribute(QStringLiteral("type"), type);
  // Appends the new element at once, so the order of the calls below is the order of the elements
  // in the file.
  auto child = [&](const char* tag) {
    QDomElement element = document.createElement(QLatin1String(tag));
    macro.appendChild(element);
    return element;
  };
  m_revisionElement = writeRevision(child("Revision"), revision);
  m_modifiedRevElement = writeRevision(child("ModifiedRev"), modifiedRevision);
  m_nameElement = writeLocalizedText(child("Name"), name.uid, name.text);
  setElementText(child("Command"), command);
  m_helpElement = writeLocalizedText(child("HelpString"), helpString.uid, helpString.text);
  child("SmallImage").setAttribute(QStringLiteral("Name"), smallImage);
  child("LargeImage").setAttribute(QStringLiteral("Name"), largeImage);
  // The command line entry is derived from the arguments: uid "M1" with command "line" gives the
  // UID "XLS_CLICMD_M1" and the text "LINE".
  QDomElement cli = child("CLICommand");
  cli.setAttribute(QStringLiteral("xlate"), 1);
  cli.setAttribute(QStringLiteral("UID"), QStringLiteral("XLS_CLICMD_") + uid);
  setElementText(cli, command.toUpper());
  setUpAction(true);
}

kvnMenuMacro::~kvnMenuMacro() = default;

// A macro with an empty or absent command gets no action at all, so m_action stays null and users
// of it have to test it. The action is a child of this object and is deleted with it.
void kvnMenuMacro::setUpAction(bool fromValues)
{
  if (selectElement(m_macroElement, QStringLiteral("Macro/Command")).text().isEmpty())
    return;
  QAction* action = new QAction(m_nameElement.text(), this);
  m_action = action;
  if (fromValues)
    action->setObjectName(m_nameElement.text());
  // Lets code that holds only the action find its way back to the macro.
  action->setProperty("Macro", QVariant::fromValue(this));
  if (!fromValues)
    updateToolTip(action);
  connect(action, &QAction::triggered, this, &kvnMenuMacro::execute);
  updateAction(false, action);
}

QDomElement kvnMenuMacro::macroChild() const { return m_macroElement.firstChildElement(); }

QString kvnMenuMacro::macroChildName(const char* tag) const
{
  return macroChild().firstChildElement(QLatin1String(tag)).attribute(QStringLiteral("Name"));
}

QString kvnMenuMacro::uid() const { return elementUid(m_macroElement); }

// With evaluate the text is resolved at the time of the call, so two calls may differ when the
// expression depends on changing state. An empty text is returned without asking the console.
QString kvnMenuMacro::command(bool evaluate) const
{
  const QString text = selectElement(m_macroElement, QStringLiteral("Macro/Command")).text();
  return evaluate && !text.isEmpty() ? kvnCuiEvaluate(text) : text;
}

QString kvnMenuMacro::nameText(bool evaluate) const
{
  const QString text = m_nameElement.text();
  return evaluate && !text.isEmpty() ? kvnCuiEvaluate(text) : text;
}

QString kvnMenuMacro::helpUrl() const { return macroChildName("HtmlHelpUrl"); }
QString kvnMenuMacro::type() const { return macroChild().attribute(QStringLiteral("type")); }

namespace
{
// Cuts three characters, not four, because the colon belongs to the resource path:
// "qrc:/images/a.png" becomes ":/images/a.png".
QString withoutQrc(const QString& path)
{
  return path.startsWith(QLatin1String("qrc:")) ? path.mid(3) : path;
}

bool exists(const QString& path) { return QFileInfo::exists(path); }
} // namespace

QString kvnMenuMacro::smallImagePath() const { return withoutQrc(macroChildName("SmallImage")); }
QString kvnMenuMacro::largeImagePath() const { return withoutQrc(macroChildName("LargeImage")); }

// Finds the picture by trying places in turn: ":/images/a.png" as written, then
// ":/data/images/a.png", then ":/data/images/CUI/a.png". With evaluate the result is an existing
// file, an "RGB:" colour or empty; without it a path that was not found is still returned, so that
// raw expressions can be inspected.
QString kvnMenuMacro::imagePath(bool evaluate, bool preferLarge) const
{
  const QString small = smallImagePath();
  // The large picture is considered only when a small one is named; a macro with a large picture
  // alone yields an empty path.
  const QString large = preferLarge && !small.isEmpty() ? largeImagePath() : QString();
  QString path = large.isEmpty() ? small : large;
  if (evaluate && !path.isEmpty())
    path = kvnCuiEvaluate(path);
  if (path.isEmpty())
    return path;
  // The prefix is handled again because an evaluated expression may itself produce a "qrc:/" path.
  path.replace(QLatin1String("qrc:/"), QLatin1String(":/"));
  if (!exists(path) && path.startsWith(QLatin1String(":/images")))
    path.replace(QLatin1String(":/images/"), QLatin1String(":/data/images/"));
  if (!exists(path))
  {
    // Worked on a copy, so that path keeps its value when the CUI folder has no such picture
    // either.
    QString cui = path;
    cui.replace(QLatin1String(":/data/images/"), QLatin1String(":/data/images/CUI/"));
    if (exists(cui))
      path = cui;
  }
  // A colour such as "RGB:0x112233" is not a file and must survive this test, since icon() draws
  // it.
  if (!exists(path) && evaluate && !path.startsWith(QLatin1String("RGB:")))
    path.clear();
  return path;
}

QIcon kvnMenuMacro::icon(bool flag) const
{
  const QString path = imagePath(true, flag);
  if (path.isEmpty())
    return QIcon();
  if (path.startsWith(QLatin1String("RGB:")))
  {
    // Hexadecimal colours are stored blue first while QColor wants red first, so the byte pairs
    // are swapped: "0x112233" becomes "#332211". Other text, such as a colour name, goes to QColor
    // as it is.
    QString colour = path.split(QLatin1Char(':')).last();
    if (colour.startsWith(QLatin1String("0x")) && colour.size() == 8)
      colour = QLatin1Char('#') + colour.mid(6, 2) + colour.mid(4, 2) + colour.mid(2, 2);
    const int side = flag ? 16 : 32;
    QPixmap swatch(side, side);
    swatch.fill(QColor(colour));
    return QIcon(swatch);
  }
  QPixmap pixmap;
  if (!QPixmapCache::find(path, &pixmap))
  {
    // A customisation file may name any picture: read within the bound, a
    // refusal warned once (the null picture is kept too).
    QString error;
    pixmap = QPixmap::fromImage(kvnReadBoundedImage(path, kvnMaxImageSide, &error));
    if (pixmap.isNull())
      qWarning().noquote() << QStringLiteral("the picture %1 of a command cannot be shown: %2").arg(path, error);
    // A picture without transparency gets a mask guessed from its background. This happens before
    // the insertion below, so cached copies carry the mask too.
    if (!pixmap.isNull() && !pixmap.hasAlphaChannel())
      pixmap.setMask(pixmap.createHeuristicMask(true));
    QPixmapCache::insert(path, pixmap);
  }
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QKeySequence kvnMenuMacro::shortcut() const
{
  const QString text = macroChildName("Shortcut");
  return text.isEmpty() ? QKeySequence() : QKeySequence(text, QKeySequence::NativeText);
}

// Looks at the unevaluated path, because the "$(" mark is gone once the expression has been
// resolved.
bool kvnMenuMacro::hasDynamicImage() const { return imagePath(false, false).contains(QLatin1String("$(")); }

// Derives the action's state from the name as it evaluates now; a null action means the macro's
// own. "Line" is shown and enabled, "~Line" is shown but disabled, and an expression that
// evaluates to nothing is hidden and disabled. A macro with no name at all is hidden yet stays
// enabled.
void kvnMenuMacro::updateAction(bool large, QAction* action)
{
  if (!action)
    action = m_action.data();
  if (!action)
    return;
  const QString raw = nameText(false);
  const QString evaluated = raw.isEmpty() ? QString() : nameText(true);
  const bool visible = !raw.isEmpty() && !evaluated.isEmpty();
  if (action->isVisible() != visible)
    action->setVisible(visible);
  const bool enabled = raw.isEmpty() || (!evaluated.isEmpty() && !evaluated.startsWith(QLatin1Char('~')));
  if (action->isEnabled() != enabled)
    action->setEnabled(enabled);
  const QString path = imagePath(true, large);
  // The IconPath property remembers the last resolved path, so the icon is rebuilt only when that
  // path changes. An empty path leaves the present icon in place.
  if (!path.isEmpty() && path != action->property("IconPath").toString())
  {
    action->setProperty("IconPath", path);
    const QIcon shown = icon(false);
    if (!shown.isNull())
      action->setIcon(shown);
  }
}

// Does nothing while the action's RetrievingTooltip property is true. The help text serves as both
// tool tip and "What's This" text, and the help address travels with the action as its helpURL
// property.
void kvnMenuMacro::updateToolTip(QAction* action)
{
  if (!action || action->property("RetrievingTooltip").toBool())
    return;
  const QString help = m_helpElement.text();
  if (action->toolTip() != help)
  {
    action->setToolTip(help);
    action->setWhatsThis(help);
  }
  const QString url = helpUrl();
  if (action->property("helpURL").toString() != url)
    action->setProperty("helpURL", url);
}

void kvnMenuMacro::execute()
{
  const QString text = command(true);
  if (text.isEmpty())
  {
    // With nothing to run, a menu attached to the action is opened at the cursor instead.
    if (m_action && m_action->menu())
      m_action->menu()->popup(QCursor::pos());
    return;
  }
  // Triggering a checked, checkable action unchecks it before this slot runs, so the check is put
  // back here. setChecked does not emit triggered, so execute is not entered again.
  if (m_action && m_action->isCheckable() && !m_action->isChecked())
    m_action->setChecked(true);
  IkvnConsole* console = getConsole();
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  const QString url = helpUrl();
  // The help page is requested before the macro starts, and only while the help dock is visible
  // and the macro names a page.
  if (console && app && app->isHelpDockVisible() && !url.isEmpty())
    console->runCommandNow(QStringLiteral("help %1").arg(url), false, nullptr);
  if (console)
    console->runMacro(text, true, nullptr, false);
  // The command may have changed what the picture expression depends on. In this object's own
  // thread the call is made directly, from another thread it is queued.
  if (hasDynamicImage())
    QMetaObject::invokeMethod(this, [this] { updateAction(false); }, Qt::AutoConnection);
}

// ---- Setters

void kvnMenuMacro::setName(const kvnLocalizedText& name)
{
  // A macro read without a Name element keeps none; the new name is then dropped silently.
  if (m_nameElement.isNull())
    return;
  setElementText(m_nameElement, name.text);
  setElementUid(m_nameElement, name.uid);
}

void kvnMenuMacro::setHelpString(const kvnLocalizedText& help)
{
  if (m_helpElement.isNull())
    return;
  setElementText(m_helpElement, help.text);
  setElementUid(m_helpElement, help.uid);
}

// Unlike the other setters this one creates the element when it is missing, so a picture, shortcut
// or help address can be given to a macro that had none. Only a missing Macro element makes it do
// nothing.
void kvnMenuMacro::setMacroChildName(const char* tag, const QString& value)
{
  QDomElement macro = macroChild();
  if (macro.isNull())
    return;
  QDomElement element = macro.firstChildElement(QLatin1String(tag));
  if (element.isNull())
  {
    // New elements must come from a document, so the parents are climbed up to the document node.
    // An element that is not attached to one falls back to its ownerDocument.
    QDomNode node = m_macroElement;
    while (!node.isNull() && !node.isDocument())
      node = node.parentNode();
    QDomDocument document = node.isNull() ? m_macroElement.ownerDocument() : node.toDocument();
    macro.appendChild(document.createElement(QLatin1String(tag)));
    element = macro.firstChildElement(QLatin1String(tag));
  }
  element.setAttribute(QStringLiteral("Name"), value);
}

void kvnMenuMacro::setHtmlHelpUrl(const QString& url) { setMacroChildName("HtmlHelpUrl", url); }
void kvnMenuMacro::setLargeImage(const QString& path) { setMacroChildName("LargeImage", path); }
void kvnMenuMacro::setSmallImage(const QString& path) { setMacroChildName("SmallImage", path); }
void kvnMenuMacro::setShortcut(const QKeySequence& keys)
{
  setMacroChildName("Shortcut", keys.toString(QKeySequence::PortableText));
}

void kvnMenuMacro::setCommand(const QString& command)
{
  QDomElement element = selectElement(m_macroElement, QStringLiteral("Macro/Command"));
  if (!element.isNull())
    setElementText(element, command);
}

void kvnMenuMacro::setType(const QString& type)
{
  QDomElement macro = macroChild();
  if (!macro.isNull())
    macro.setAttribute(QStringLiteral("type"), type);
}

void kvnMenuMacro::setUid(const QString& uid) { setElementUid(m_macroElement, uid); }

void kvnMenuMacro::setRevision(const kvnRevision& revision)
{
  if (!m_revisionElement.isNull())
    writeRevision(m_revisionElement, revision);
}

void kvnMenuMacro::setModifiedRevision(const kvnRevision& revision)
{
  if (!m_modifiedRevElement.isNull())
    writeRevision(m_modifiedRevElement, revision);
}
