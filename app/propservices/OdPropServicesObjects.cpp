// Descriptions of drawing objects from their sources and property patterns,
// and edited values written back through them.
#include "OdPropServicesImpl.h"

#include "OdqDxfDataCursor.h"
#include "OdqPropValueTexts.h"

#include "IkvnAppProps.h"
#include "IkvnMessages.h"
#include "kvnServices.h"
#include "IkvnPropSystem.h"
#include "OdPropBase.h"
#include "OdPropContext.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"
#include "OdDbEditScopes.h"
#include "OdDbObject.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <exception>

namespace {

inline OdString od(const QString& text) { return OdString::fromQString(text); }

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

QString escaped(const QString& text) { return OdPropContext::escapeXml(od(text)).toQString(); }

// Gives one attribute with a leading blank, so results can be strung together straight after
// "<Property". The value is escaped here and must come in unescaped; the name is written as it
// stands.
QString attribute(const QString& name, const QString& value)
{
  return QLatin1Char(' ') + name + QStringLiteral("=\"") + escaped(value) + QLatin1Char('"');
}

// A class name that may name a pattern file: letters, digits and "_".
bool isPatternClassName(const QString& name)
{
  if (name.isEmpty())
    return false;
  // The limit to codes below 128 is needed because isLetterOrNumber alone also accepts letters of
  // other scripts. With dots, slashes and colons refused, a class name can't lead findPattern out
  // of its folders.
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
      return false;
  return true;
}

QString sourceErrorText(const OdError& error) { return error.description().toQString(); }

// Type codes, as OdqXmlUtils::typeCodeOf returns them, whose elements patternToDescription leaves
// out of the description.
const int kSkippedKinds[] = {1200, 1201, 1202, 1203, 1204, 1206, 5000};

// Kinds whose text applyPatternValue checks as comma-separated floating-point numbers against the
// exclusive bounds Min and Max.
bool isRealKind(int kind) { return kind == 5001 || kind == 1041 || kind == 50 || kind == 1219; }

// A bound of a pattern element; absent when missing, empty or not a number.
bool readBound(const QDomElement& e, const char* name, double& value)
{
  // On failure value keeps what the caller put there, so a default set before the call stays in
  // force.
  const QString text = e.attribute(QString::fromLatin1(name)).trimmed();
  if (text.isEmpty())
    return false;
  bool ok = false;
  const double number = text.toDouble(&ok);
  if (ok)
    value = number;
  return ok;
}

// Drops the page level of a path: "Pages/Line/Geometry" becomes "Geometry". A path with fewer than
// three parts, such as "Pages/Line", or with another first part comes back unchanged.
QString pathRule(const OdString& path)
{
  const QString text = path.toQString();
  QStringList parts = text.split(QLatin1Char('/'));
  if (parts.size() >= 3 && parts[0] == QLatin1String("Pages"))
    return parts.mid(2).join(QLatin1Char('/'));
  return text;
}

void logPatternProblem(const QString& text)
{
  qWarning("%s", qPrintable(text));
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->showStatusMessage(text, 4000);
}


// The object's data, fetched when a class first asks for it and kept for
// the next ones.
class LazyObjectData
{
public:
  explicit LazyObjectData(const OdDbObjectId& id) : m_id(id) {}
  const OdResBufPtr& get()
  {
    // A flag of its own, not a null test on m_data, marks the fetch as done, so an object without
    // data is asked once and not again for each class. The same chain is handed out every time;
    // setValueXmlProps relies on this when it edits the chain through a cursor and then passes it
    // to oddbEntMod.
    if (!m_fetched)
    {
      m_data = OdqDxfDataCursor::fetchObjectData(m_id);
      m_fetched = true;
    }
    return m_data;
  }

private:
  OdDbObjectId m_id;
  OdResBufPtr m_data;
  bool m_fetched = false;
};

} // namespace

// ---- Patterns

QStringList OdPropServicesImpl::patternFolders() const
{
  QStringList folders;
  if (IkvnServices* app = IkvnServices::instance())
    if (IkvnAppProps* props = qobject_cast<IkvnAppProps*>(app->findService(QString::fromLatin1(IkvnAppProps::serviceId()))))
    {
      const QString paths = props->stringValue(OD_T("Vars/proppatternpaths"), OdString()).toQString();
      // Empty parts are skipped, so "a;;b" gives two folders and an unset variable none. An empty
      // name would make QDir search the current directory.
      for (const QString& part : paths.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        folders.append(part);
    }
  // Stands last because findPattern takes the first file that loads: a user's file of the same
  // name goes before the built-in one.
  folders.append(QStringLiteral(":/prop-patterns"));
  return folders;
}

OdPropServicesImpl::PatternPtr OdPropServicesImpl::findPattern(const QString& className)
{
  if (className.isEmpty())
    return PatternPtr();
  QString file = className;
  // Both spellings of a class lead to one file and one cache entry: "AcDbLine" and "OdDbLine" are
  // looked up as "OdDbLine.xml".
  if (file.startsWith(QLatin1String("AcDb")))
    file.replace(0, 4, QStringLiteral("OdDb"));
  const bool hasExtension = file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
  // Names come from the DXF data of foreign drawings: never a path.
  if (!isPatternClassName(hasExtension ? file.left(file.size() - 4) : file))
    return PatternPtr();
  if (!hasExtension)
    file += QStringLiteral(".xml");
  // A found entry may hold a null pointer, which means that no pattern exists. Hence the test is
  // on the iterator and not on the value.
  auto cached = m_patterns.constFind(file);
  if (cached != m_patterns.constEnd())
    return cached.value();
  for (const QString& folder : patternFolders())
  {
    const QString path = QDir(folder).absoluteFilePath(file);
    if (!QFileInfo::exists(path))
      continue;
    PatternPtr pattern = std::make_shared<OdqXmlUtils>();
    const QString error = pattern->loadFile(path, true);
    // A file that fails to load is reported and the search goes on, so a broken user file still
    // lets a later folder supply the pattern.
    if (error.isEmpty())
    {
      m_patterns.insert(file, pattern);
      return pattern;
    }
    logPatternProblem(error);
  }
  // The miss is kept too, which saves the folder search for classes without a pattern. A file
  // added later is not noticed until clearPatternCache() is called.
  m_patterns.insert(file, PatternPtr());
  return PatternPtr();
}

OdString& OdPropServicesImpl::pageNameOfClass(OdString& result, const OdString& className, OdPropBase* source) const
{
  QString name;
  // source may be null, as for pages built from a pattern; dynamic_cast then gives null and the
  // class name decides.
  if (const IPropBasePageInfo* info = dynamic_cast<const IPropBasePageInfo*>(source))
    name = info->pageName().toQString();
  if (name.isEmpty() && !className.isEmpty())
  {
    QString rest = className.toQString();
    for (const char* prefix : {"AcDb", "kvnDb", "OdDb", "kvnOdDb"})
      if (rest.startsWith(QLatin1String(prefix)))
        rest = rest.mid(int(qstrlen(prefix)));
    // Puts a blank before a capital that follows a small letter, and before the last capital of a
    // run when a small letter comes next. "BlockReference" becomes "Block Reference" and "DBText"
    // becomes "DB Text": between D and B nothing is inserted, since the T after B is not small.
    for (int i = 1; i < rest.size(); ++i)
    {
      const QChar prev = rest.at(i - 1);
      const QChar c = rest.at(i);
      const bool nextLower = i + 1 < rest.size() && rest.at(i + 1).isLower();
      if ((prev.isLower() && c.isUpper()) || (prev.isUpper() && c.isUpper() && nextLower))
      {
        rest.insert(i, QLatin1Char(' '));
        ++i;
      }
    }
    name = rest;
  }
  // Reached with an empty name when there is no class name, or when nothing is left after its
  // prefix, as with "AcDb" alone.
  if (name.isEmpty())
    name = tr("General");
  return result = od(name);
}

// Walks the pattern in its own order and gathers neighbouring elements of one path in pending.
// When the path changes, the group is either moved to finished or dropped, which keeps headings
// without content out of the result. Values come from the cursor, which must already stand on the
// right class.
QString OdPropServicesImpl::patternToDescription(const QString& basePath, const OdqXmlUtils& pattern,
                                                 OdqDxfDataCursor& cursor)
{
  struct Entry
  {
    QString text;
    QString type;
  };
  QList<Entry> finished;
  QList<Entry> pending;
  QString first, prefix, current;
  QSet<QString> flushed;
  // Remembers the path as well, so a later group that returns to a path already written is kept
  // even if it is a lone category.
  auto flush = [&]() {
    finished += pending;
    flushed.insert(current);
  };

  for (const QString& key : pattern.propertyPaths())
  {
    const QDomElement e = pattern.findElement(key);
    const QString grCode = e.attribute(QStringLiteral("GrCode"));
    const QString elementPath = e.attribute(QStringLiteral("Path"));
    const QString name = e.attribute(QStringLiteral("Name"));
    if (name.isEmpty())
      continue;
    // The first named element fixes the root that basePath replaces. With first "Entity" and
    // basePath "Merged", the element path "Entity/Geometry" becomes "Merged/Geometry"; elements
    // outside that root are skipped. The empty prefix serves as the mark for "not yet set", so
    // basePath must not be empty.
    if (prefix.isEmpty())
    {
      first = elementPath;
      prefix = basePath;
    }
    QString path;
    if (!first.isEmpty())
    {
      if (!elementPath.startsWith(first))
        continue;
      path = prefix + elementPath.mid(first.size());
    }
    else
      path = elementPath.isEmpty() ? prefix : prefix + QLatin1Char('/') + elementPath;
    if (current.isEmpty())
      current = path;
    if (path != current)
    {
      // A lone category survives if the next path begins with its own, as content then follows
      // below it: a category at "Entity" followed by "Entity/Geometry" is kept. If the next path
      // lies elsewhere, the category is dropped unless its path was written before.
      bool keep = pending.size() > 1 || path.startsWith(current);
      if (!keep)
        keep = (pending.size() == 1 && pending.first().type != QLatin1String("category")) || flushed.contains(current);
      if (keep)
        flush();
      pending.clear();
      current = path;
    }
    QString type = e.attribute(QStringLiteral("Type"));
    // Without a type, the group code decides: an element that has one is a text value, one that
    // has none is a heading.
    if (type.isEmpty())
      type = grCode.isEmpty() ? QStringLiteral("category") : QStringLiteral("string");
    const bool header = type == QLatin1String("category") || type == QLatin1String("toolbar");
    // A value can't open the description. Values are passed over until a category or toolbar has
    // been taken.
    if (!header && pending.isEmpty() && finished.isEmpty())
      continue;
    const int kind = OdqXmlUtils::typeCodeOf(type);
    if (std::find(std::begin(kSkippedKinds), std::end(kSkippedKinds), kind) != std::end(kSkippedKinds))
      continue;
    QString text = attribute(QStringLiteral("Path"), path) + attribute(QStringLiteral("Name"), name) +
                   attribute(QStringLiteral("Type"), type);
    if (!header)
    {
      QString value = e.attribute(QStringLiteral("Value"));
      if (!grCode.isEmpty() && cursor.locateGroupCode(grCode, false, QString()))
      {
        // The pattern's Value is a template for the object's text: "%1" stands for the value and
        // "%2" for the group code found. With value 7 and code 62, "%1 (%2)" gives "7 (62)".
        // Without either mark the object's value replaces the template altogether.
        const QString templ = value;
        value = cursor.currentValueText();
        // Read before the colour step below, which may move the cursor on to the 420 item.
        const QString code = QString::number(cursor.current()->restype());
        if (kind == 5011)
        {
          bool ok = false;
          OdCmEntityColor color = OdqPropValueTexts::entityColorFromText(value, &ok);
          if (ok && !cursor.currentClass().isEmpty() && cursor.current())
          {
            OdResBuf* next = cursor.current()->nextPtr();
            // A true colour follows its index directly as group 420, and then takes precedence
            // over the index. Its low 24 bits are the RGB value, so 16711680 (0xFF0000) is pure
            // red; the top byte is set to the colour method.
            if (next && next->restype() == 420)
            {
              cursor.setCurrent(next);
              const OdUInt32 rgb = static_cast<OdUInt32>(next->getInt32()) & 0xFFFFFF;
              color.setColor((OdUInt32(OdCmEntityColor::kByColor) << 24) | rgb);
            }
            value = OdqPropValueTexts::entityColorToText(color);
          }
        }
        if (templ.contains(QLatin1String("%2")))
          value = QString(templ).replace(QLatin1String("%1"), value).replace(QLatin1String("%2"), code);
        else if (templ.contains(QLatin1String("%1")))
          value = QString(templ).replace(QLatin1String("%1"), value);
      }
      else
      {
        // The object has no such group code, so the marks are removed and the rest of the template
        // serves as the default. An empty colour reads as ByLayer, since DXF data leaves out the
        // colour group in that case.
        if (value.contains(QLatin1Char('%')))
          value.remove(QLatin1String("%1")).remove(QLatin1String("%2"));
        if (kind == 5011)
          value = value.isEmpty() ? tr("ByLayer")
                                  : OdqPropValueTexts::entityColorToText(OdqPropValueTexts::entityColorFromText(value));
      }
      text += attribute(QStringLiteral("Value"), value);
    }
    // Passes on the attributes not handled above. The names are compared in lower case, and Value
    // is copied here for headings alone: for other elements it has been written already, and a
    // repeated attribute would make the XML invalid.
    const QDomNamedNodeMap attributes = e.attributes();
    for (int i = 0; i < attributes.count(); ++i)
    {
      const QDomAttr a = attributes.item(i).toAttr();
      const QString lower = a.name().toLower();
      if (a.name().isEmpty() || lower == QLatin1String("grcode") || lower == QLatin1String("path") ||
          lower == QLatin1String("name") || lower == QLatin1String("type") || (!header && lower == QLatin1String("value")))
        continue;
      text += attribute(a.name(), a.value());
    }
    pending.append({text, type});
  }
  // The last group has no following path to be judged by, so it is decided here. A lone heading is
  // dropped unless its path was written before.
  if (pending.size() > 1 ||
      (pending.size() == 1 && pending.first().type != QLatin1String("category") &&
       pending.first().type != QLatin1String("toolbar")) ||
      flushed.contains(current))
    flush();
  QString result;
  for (const Entry& entry : finished)
    result += QStringLiteral("<Property%1 />\n").arg(entry.text);
  return result;
}

// For each class the registered sources are asked first; the pattern is used only if none of them
// delivered. The texts are gathered by page name, so several classes can share a page, and are
// wrapped into tabs at the end.
OdString& OdPropServicesImpl::getObjectPropertiesXml(OdString& result, const OdString& basePath,
                                                     const OdDbObjectId& id, const OdStringArray& classNames)
{
  result.empty();
  if (basePath.isEmpty() || classNames.isEmpty())
    return result;
  // QMap sorts by key, so pages are written in the order of their names. The order wanted by the
  // sources travels separately, in the pageindex attribute.
  QMap<QString, QString> pages;
  QMap<QString, int> pageIndexes;
  LazyObjectData objectData(id);
  for (const OdString& className : classNames)
  {
    if (className.isEmpty())
      continue;
    bool wrote = false;
    for (const OdPropBasePtr& source : createSources(id, className))
    {
      OdString page;
      pageNameOfClass(page, className, source.get());
      OdString text;
      // Stays false when the source throws. The failure is logged and the remaining sources and
      // classes still get their turn.
      bool ok = false;
      try
      {
        ok = source->getPropertyValuesXml(text);
      }
      catch (const OdError& error)
      {
        qWarning("Property source of %s: %s", qPrintable(className.toQString()),
                 qPrintable(sourceErrorText(error)));
      }
      catch (const std::exception& error)
      {
        qWarning("Property source of %s: %s", qPrintable(className.toQString()), error.what());
      }
      if (!ok)
        continue;
      const QString pageName = page.toQString();
      pages[pageName] += text.toQString();
      const IPropBasePageInfo* info = dynamic_cast<const IPropBasePageInfo*>(source.get());
      const int index = info ? info->pageSize() : 999;
      // The lowest index wins: sources answering 20 and 5 for one page give 5. 999 is both the
      // default and the upper limit.
      pageIndexes[pageName] = qMin(pageIndexes.value(pageName, 999), index);
      wrote = true;
    }
    if (wrote)
      continue;
    PatternPtr pattern = findPattern(className.toQString());
    if (!pattern)
      continue;
    if (objectData.get().isNull())
      continue;
    OdqDxfDataCursor cursor(objectData.get(), id.database());
    if (!cursor.selectClass(className.toQString()))
      continue;
    OdString page;
    pageNameOfClass(page, className, nullptr);
    pages[page.toQString()] = patternToDescription(basePath.toQString(), *pattern, cursor);
    // An index already set by a source for the same page is kept.
    if (!pageIndexes.contains(page.toQString()))
      pageIndexes[page.toQString()] = 999;
  }

  bool tabs = true;
  if (IkvnPropSystem* propSystem = getPropSystem())
  {
    OdDbSelectionSetPtr selection = propSystem->paletteSelection(0);
    // With two or more selected entities the tab control and the page headings are left out and
    // the pages are simply joined. No property system or no selection counts as a single object.
    tabs = selection.isNull() || selection->numEntities() < 2;
  }
  QString text;
  if (tabs)
    text = QStringLiteral("<Property Path=\"Entity\" Name=\"Pages\" Value=\"\" Type=\"tabcontrol\" alignment=\"fill\" "
                          "Merge=\"true\" no_stretch=\"true\" />");
  for (auto it = pages.constBegin(); it != pages.constEnd(); ++it)
  {
    QString page = it.value();
    if (!tabs || page.isEmpty())
    {
      text += page;
      continue;
    }
    const QString name = escaped(it.key());
    // The closing quote is left out of the search text, so the root itself and everything below it
    // are moved: on page "Line", "Entity/Geometry" becomes "Entity/Pages/Line/Geometry". The name
    // is escaped first because it goes into finished attribute text.
    page.replace(QStringLiteral("Path=\"Entity"), QStringLiteral("Path=\"Entity/Pages/") + name);
    page.replace(QStringLiteral("Path=\"Merged"), QStringLiteral("Path=\"Merged/Pages/") + name);
    // The page's heading: its path "Entity/Pages" and its name together form the path under which
    // the moved entries lie.
    text += QStringLiteral("<Property") + attribute(QStringLiteral("Path"), QStringLiteral("Entity/Pages")) +
            attribute(QStringLiteral("no_stretch"), QStringLiteral("false")) +
            attribute(QStringLiteral("add_spacer"), QStringLiteral("true")) + attribute(QStringLiteral("Name"), it.key()) +
            attribute(QStringLiteral("Value"), QString()) + attribute(QStringLiteral("Type"), QStringLiteral("category")) +
            attribute(QStringLiteral("alignment"), QStringLiteral("fill")) +
            attribute(QStringLiteral("Merge"), QStringLiteral("true")) +
            attribute(QStringLiteral("VisibleName"), it.key()) +
            attribute(QStringLiteral("pageindex"), QString::number(pageIndexes.value(it.key(), 999))) +
            QStringLiteral(" />\n") + page;
  }
  return result = od(text);
}

// ---- Edits

bool OdPropServicesImpl::applyPatternValue(const OdqXmlUtils& pattern, OdqDxfDataCursor& cursor, const QString& path,
                                           const QString& value, const QString& wantedCode, QString& error)
{
  error.clear();
  // False tells setValueXmlProps to try the next class. From here on the result is true, even on
  // errors, which ends its search.
  if (!pattern.propertyPaths().contains(path))
    return false;
  const QDomElement e = pattern.findElement(path);
  const QString grCode = e.attribute(QStringLiteral("GrCode"));
  if (grCode.isEmpty())
  {
    error = tr("OdPropServices::setValueXmlProps error : an empty group code for path \"%1\".").arg(path);
    return true;
  }
  if (!cursor.locateGroupCode(grCode, true, wantedCode))
  {
    error = tr("OdPropServices::setValueXmlProps error : internal error to set value at path \"%1\".").arg(path);
    return true;
  }
  QString type = e.attribute(QStringLiteral("Type"));
  if (type.isEmpty())
    type = QStringLiteral("string");
  const int kind = OdqXmlUtils::typeCodeOf(type);
  QString v = value;
  if (isRealKind(kind))
  {
    // These limits stay in force for a bound that is missing or not a number.
    double min = -1e100, max = 1e100;
    readBound(e, "Min", min);
    readBound(e, "Max", max);
    // Each part is checked against the same bounds, so "1.5,2,3" is three checks. Empty text has
    // no parts and passes on to the cursor unchecked.
    for (const QString& part : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
      bool ok = false;
      const double number = part.trimmed().toDouble(&ok);
      if (!ok)
      {
        error = tr("Error : Invalid input.");
        return true;
      }
      if (max < min)
      {
        error = tr("Error : Invalid range values at path \"%1\".").arg(path);
        return true;
      }
      // Both bounds are exclusive here: with Min 0 and Max 10, 0.5 passes while 0 and 10 are
      // refused. The integer check below includes its bounds.
      if (number <= min || number >= max)
      {
        error = tr("Error : Out of range (%1, %2).").arg(min).arg(max);
        return true;
      }
    }
  }
  else if (kind == 5010)
  {
    for (const QString& part : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
      bool ok = false;
      // Whole decimal numbers only; "2.5" and "0x10" are invalid input.
      const qint64 number = part.trimmed().toLongLong(&ok, 10);
      if (!ok)
      {
        error = tr("Error : Invalid input.");
        return true;
      }
      bool boundOk = false;
      // A bound that doesn't parse, also a missing one, sets boundOk to false and is not applied.
      const qint64 min = e.attribute(QStringLiteral("Min")).toLongLong(&boundOk, 10);
      if (boundOk && min > number)
      {
        error = tr("Error : Out of range (< %1).").arg(min);
        return true;
      }
      const qint64 max = e.attribute(QStringLiteral("Max")).toLongLong(&boundOk, 10);
      if (boundOk && max < number)
      {
        error = tr("Error : Out of range (> %1).").arg(max);
        return true;
      }
    }
  }
  else if (kind == 5011)
  {
    bool ok = false;
    const OdCmEntityColor color = OdqPropValueTexts::entityColorFromText(v, &ok);
    if (!ok)
    {
      error = tr("Error : Invalid input.");
      return true;
    }
    // The index is written in either case, also for a true colour, whose RGB value then goes into
    // the 420 item after it.
    v = QString::number(color.colorIndex());
    if (color.isByColor())
    {
      const OdUInt32 rgb = color.color() & 0xFFFFFF;
      // The order matters, as each step works from the cursor's place: first the index, then on to
      // 420, then the RGB value. If a step fails, the chain may be partly changed, but
      // setValueXmlProps doesn't store it once error is set.
      if (!cursor.setCurrentValueText(v) || !cursor.locateNextGroupCode(QStringLiteral("420"), true, true) ||
          !cursor.setCurrentValueText(QString::number(rgb)))
      {
        error = tr("Error : Internal error to set color.");
        return true;
      }
      // Group 430 holds a colour name, which would no longer match the new RGB value. The return
      // skips the write below, as the value is already in the chain.
      cursor.removeNextGroupCode(QStringLiteral("430"), true);
      return true;
    }
    // An old 420 item left behind an indexed colour would still take precedence when the value is
    // read again.
    if (cursor.removeNextGroupCode(QStringLiteral("420"), true))
      cursor.removeNextGroupCode(QStringLiteral("430"), true);
  }
  switch (cursor.writeCurrentValueText(v))
  {
  case OdqDxfDataCursor::kWritten:
    break;
  case OdqDxfDataCursor::kOutOfRange:
  {
    qint64 min = 0, max = 0;
    cursor.currentIntegerRange(min, max);
    // The limits are those of the item's own integer type. With a range of -32768 to 32767, the
    // input 40000 reports "(> 32767)".
    error = v.trimmed().toLongLong() < min ? tr("Error : Out of range (< %1).").arg(min)
                                           : tr("Error : Out of range (> %1).").arg(max);
    break;
  }
  case OdqDxfDataCursor::kNotReadable:
  case OdqDxfDataCursor::kUnknownHandle:
    error = tr("Error : Invalid input.");
    break;
  default:
    error = tr("OdPropServices::setValueXmlProps error : unsupported group code to set value at path \"%1\".").arg(path);
    break;
  }
  return true;
}

// An empty result means success, any other text is the message for the user. The classes are tried
// in the given order, sources before the pattern; the first that takes the value or fails on it
// ends the search. A source stores the value by itself, whereas a pattern only changes the fetched
// chain, which is written back at the end.
OdString& OdPropServicesImpl::setValueXmlProps(OdString& result, const OdDbObjectId& id,
                                               const OdStringArray& classNames, const OdString& path,
                                               const OdString& value, const OdString& wantedCode,
                                               OdPropSource::Action_t& action)
{
  const QString invalidParams = tr("Invalid params of OdPropServices::setValueXmlProps.");
  if (classNames.isEmpty() || path.isEmpty())
    return result = od(invalidParams);
  // A value typed on a page is the user's edit: locked layers hold.
  OdDbUserEditScope userEdit(id.database());
  const QString propertyPath = pathRule(path);
  const OdString sourcePath = od(propertyPath);
  // A reason left from an edit before is none of this one's.
  odPropSourceRefusal();
  QString error;
  LazyObjectData objectData(id);
  bool applied = false;
  QString appliedClass, appliedCode;
  for (const OdString& className : classNames)
  {
    for (const OdPropBasePtr& source : createSources(id, className))
    {
      try
      {
        if (source->setPropertyValue(sourcePath, value, action))
          return result = OdString();
      }
      catch (const OdError& e)
      {
        // An exception ends the edit at once, unlike in the two reading methods, which log it and
        // go on.
        return result = od(sourceErrorText(e));
      }
      catch (const std::exception& e)
      {
        return result = od(QString::fromLocal8Bit(e.what()));
      }
    }
    PatternPtr pattern = findPattern(className.toQString());
    if (!pattern)
      continue;
    if (objectData.get().isNull())
      return result = od(invalidParams);
    OdqDxfDataCursor cursor(objectData.get(), id.database());
    if (className.isEmpty() || !cursor.selectClass(className.toQString()))
      continue;
    if (applyPatternValue(*pattern, cursor, propertyPath, value.toQString(), wantedCode.toQString(), error))
    {
      applied = true;
      appliedClass = className.toQString();
      // Kept for the check after the write, which must look for the same code in the same class.
      appliedCode = pattern->findElement(propertyPath).attribute(QStringLiteral("GrCode"));
      break;
    }
  }
  if (!applied)
  {
    // A source that refused the value said why.
    const OdString reason = odPropSourceRefusal();
    return result = reason.isEmpty() ? od(tr("OdPropServices::setValueXmlProps error : path to set value was not found."))
                                     : reason;
  }
  if (error.isEmpty())
  {
    const QString writeError = tr("OdPropServices::setValueXmlProps: setResBuf error.");
    OdDbObjectPtr pObj;
    // Opened before the write so that a locked layer is reported with its own text; other failures
    // to open show as a null pointer and give the general write error.
    const OdResult opened = id.openObject(pObj, OdDb::kForWrite);
    if (opened == eOnLockedLayer)
      error = sourceErrorText(OdError(opened));
    else if (!OdDbDatabase::cast(baseDatabaseBy(id)).get() || pObj.isNull())
      error = writeError;
    else
    {
      try
      {
        if (oddbEntMod(id, objectData.get().get()) != eOk)
          error = writeError;
        else
        {
          // An object that passes over a code it does not know has not taken the value.
          pObj = nullptr;
          // Needs a fresh fetch: objectData would hand back the edited chain, in which the code is
          // found whether or not the object took it.
          OdqDxfDataCursor check(OdqDxfDataCursor::fetchObjectData(id), id.database());
          if (!check.selectClass(appliedClass) || !check.locateGroupCode(appliedCode, false, wantedCode.toQString()))
            error = writeError;
        }
      }
      catch (const OdError&)
      {
        error = writeError;
      }
    }
  }
  return result = od(error);
}

// Only sources are asked, not patterns. The first one that answers true ends the search; one that
// throws an OdError is logged and passed over.
bool OdPropServicesImpl::getPossibleValues(const OdDbObjectId& id, const OdStringArray& classNames,
                                           const OdString& path, OdStringArray& values, OdStringArray& icons)
{
  const OdString sourcePath = od(pathRule(path));
  for (const OdString& className : classNames)
    for (const OdPropBasePtr& source : createSources(id, className))
    {
      try
      {
        if (source->getPropertyPossibleValues(sourcePath, values, icons))
          return true;
      }
      catch (const OdError& error)
      {
        qWarning("Property source of %s: %s", qPrintable(className.toQString()), qPrintable(sourceErrorText(error)));
      }
    }
  return false;
}
