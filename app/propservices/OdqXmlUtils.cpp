/*
 * Keeps an XML document of Property elements and answers reads and writes by path. Loading checks
 * the text against size and structure limits, parses it and drops the indexes; the first lookup
 * rebuilds them from the document, and whatever changes the document must drop them again. A
 * built-in resource document is saved to a copy in the configuration folder, stamped so that a
 * later load can tell whether the copy still fits. When a root for objects is set, the entries of
 * several objects are merged into one set under the path prefix. Public methods take the instance
 * mutex and call each other while holding it, so it must be recursive. The free functions at the
 * end convert between OdVariant, QVariant and text.
 */
#include "OdqXmlUtils.h"
#include "kvnSafeRemoval.h"

#include "kvnXmlLimits.h"

#include "IkvnAppProps.h"
#include "IkvnAppSettings.h"
#include "IkvnMessages.h"
#include "kvnConversions.h"
#include "kvnServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QVector>

namespace {

// Gives the free functions the translation context that variesText also uses, so the messages
// share one group in the translation files.
QString tr(const char* text) { return QCoreApplication::translate("OdqXmlUtils", text); }

// The key under which an element is indexed, merged and looked up: Path "A/B" with Name "C" gives
// "A/B/C", and without a Path the Name alone. An element with neither gives an empty key, which
// the loops skip.
QString keyOf(const QDomElement& element)
{
  const QString path = element.attribute(QStringLiteral("Path"));
  const QString name = element.attribute(QStringLiteral("Name"));
  return path.isEmpty() ? name : path + QLatin1Char('/') + name;
}

// Lower-cased so that "Int" and "int" are one type; a missing Type reads as "string".
QString typeOf(const QDomElement& element)
{
  return element.attribute(QStringLiteral("Type"), QStringLiteral("string")).toLower();
}

// Qt's text-to-bool: false for "", "0" and "false" in any case.
bool qtBool(const QString& text) { return QVariant(text).toBool(); }

// Types whose content is parsed as text by the variantTo functions, rather than converted as a
// number.
bool isTextType(int type)
{
  return type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar;
}

// Bool is left out and needs its own test in the callers. The 64-bit unsigned type is included, so
// variantToText must test for it before it asks here.
bool isIntegerType(int type)
{
  switch (type)
  {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return true;
  default:
    return false;
  }
}

// Matches just the two generic pointer types; a variant holding a pointer to a derived class
// registered under its own type id is not recognised.
bool isPointerType(int type) { return type == QMetaType::VoidStar || type == QMetaType::QObjectStar; }

// Call it after isPointerType: the two pointer types are stored under different ids, and each has
// to be read back as the type it was stored with.
quintptr pointerOf(const QVariant& value)
{
  if (value.userType() == QMetaType::QObjectStar)
    return reinterpret_cast<quintptr>(value.value<QObject*>());
  return reinterpret_cast<quintptr>(value.value<void*>());
}

// Writes the document in the encoding of its declaration.
bool writeDocument(const QDomDocument& document, const QString& path)
{
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
  // leaves the previous file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QTextStream stream(&file);
  document.save(stream, 2, QDomNode::EncodingFromDocument);
  // The stream buffers its text, so it must be flushed before the status is checked and before the
  // commit, or the end of the document could be missing.
  stream.flush();
  if (stream.status() != QTextStream::Ok)
  {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// The creation time of a file as stamps record it; empty where the file
// system keeps none (resources, most Linux file systems).
QString birthTimeText(const QString& path)
{
  // The load compares this text with the stored stamp, so the format here and the one written by
  // saveFile must stay the same. A change of format would make existing copies look outdated.
  const QDateTime born = QFileInfo(path).birthTime();
  return born.isValid() ? born.toString(Qt::TextDate) : QString();
}

} // namespace

OdqXmlUtils::OdqXmlUtils() = default;
OdqXmlUtils::~OdqXmlUtils() = default;

QString OdqXmlUtils::loadFile(const QString& pathIn, bool preferCopy)
{
  // Held for the whole load. The nested loader used for the copy below is another instance with
  // its own mutex.
  QMutexLocker lock(&m_mutex);
  QString path = pathIn;
  if (path.isEmpty())
  {
    // Without a path there must be a document loaded earlier from a file; one that came from a
    // string has an empty m_path and cannot be reloaded.
    if (preferCopy || m_path.isEmpty())
      return tr("Empty Xml path name.");
    // m_copyOf is set when the document came from a writable copy, so the reset goes back to the
    // built-in file and not to the copy.
    path = m_copyOf.isEmpty() ? m_path : m_copyOf;
    // Loading again without a path resets a built-in document: its writable
    // copy goes, and the built-in file is read.
    const QString copyPath = writableCopyPath(path, false);
    // For an ordinary file writableCopyPath returns the path itself. The comparison with path then
    // keeps the reload from deleting the very file it is about to read.
    if (!copyPath.isEmpty() && copyPath != path && QFileInfo::exists(copyPath) && !QFile::remove(copyPath))
      return tr("Access deneed to delete Xml file \"%1\".").arg(copyPath);
  }
  QString filePath = path;
  // Qt's file classes open resources as ":/name", not as URLs: "qrc:/a.xml" loses three characters
  // and becomes ":/a.xml".
  if (filePath.startsWith(QLatin1String("qrc:/")))
    filePath = filePath.mid(3);
  if (!QFileInfo::exists(filePath))
    return tr("Xml file \"%1\" was not found.").arg(path);

  // The writable copy of a built-in document, when it was made from this
  // very file; a copy of an older one is carried over after the read.
  QDomDocument olderCopy;
  // Stays empty unless a copy exists whose stamps do not match; a non-empty value later triggers
  // the carrying over of values.
  QString olderCopyPath;
  if (preferCopy && filePath.startsWith(QLatin1Char(':')))
  {
    const QString copyPath = writableCopyPath(filePath, false);
    if (!copyPath.isEmpty() && copyPath != filePath && QFileInfo::exists(copyPath))
    {
      // The copy is read by a separate object, so a damaged copy leaves this one untouched. Its
      // path does not begin with ":", so the nested load does not look for a copy again.
      OdqXmlUtils copy;
      const QString copyError = copy.loadFile(copyPath);
      const QDomElement copyRoot = copy.m_document.documentElement();
      // Both stamps must match. Where the file system keeps no creation time, the missing
      // attribute and the empty text compare equal, and the size alone decides.
      if (copyError.isEmpty() &&
          copyRoot.attribute(QStringLiteral("BaseSize")) == QString::number(QFileInfo(filePath).size()) &&
          copyRoot.attribute(QStringLiteral("BaseTime")) == birthTimeText(filePath))
      {
        // The document is shared with the temporary loader, not cloned; that loader goes out of
        // scope here, so this object stays its sole user.
        m_document = copy.m_document;
        m_path = copyPath;
        // Remembered so that a later load without a path can find the built-in file again, while
        // saves go to the copy named by m_path.
        m_copyOf = filePath;
        m_fromResource = false;
        m_modified = false;
        dropIndexes();
        return QString();
      }
      // An unreadable copy is logged but does not stop the load: the built-in document is read
      // instead, and the copy is still backed up below.
      if (!copyError.isEmpty())
        qWarning("%s", qPrintable(copyError));
      olderCopy = copy.m_document;
      olderCopyPath = copyPath;
    }
  }

  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    return tr("Xml file \"%1\" is inaccesible").arg(path);

  // Larger than the limit: a part is enough for the check to refuse it.
  const QByteArray bytes = file.size() > kKvnXmlMaxBytes ? file.read(qint64(kKvnXmlMaxBytes) + 1) : file.readAll();
  // Parsed into a local document, so an error returns with the current document, path and flags
  // unchanged.
  QDomDocument document;
  QString message;
  int line = 0;
  int column = 0;
  // The limits are checked before the parser sees the bytes; the order matters because the parser
  // would build the whole tree first.
  if (!kvnCheckXmlLimits(bytes, message, &line, &column) || !document.setContent(bytes, &message, &line, &column))
    return tr("%1 - at line %2 column %3 of XML file \"%4\" ").arg(message).arg(line).arg(column).arg(path);

  m_document = document;
  m_path = filePath;
  m_copyOf.clear();
  // Tells saveFile to stamp the root with the size and creation time of the built-in file.
  m_fromResource = filePath.startsWith(QLatin1Char(':'));
  m_modified = false;
  dropIndexes();
  if (!olderCopyPath.isEmpty())
  {
    // The program's built-in document changed since the copy was made: the
    // user's values go into the new one and the old copy stays as a backup.
    const QString backup = olderCopyPath + QStringLiteral(".old");
    // QFile::copy does not overwrite an existing file, so an earlier backup has to go first.
    kvnRemoveFile(backup);
    const bool kept = QFile::copy(olderCopyPath, backup);
    // This runs after m_document holds the new document, since values are written into the
    // elements of the new one. An unreadable copy has no root element and carries nothing.
    if (!olderCopy.documentElement().isNull())
      carryValuesFrom(olderCopy);
    qWarning("%s", qPrintable(tr("The built-in document \"%1\" changed since \"%2\" was written: "
                                 "its values were carried into the new document%3.")
                                .arg(filePath, olderCopyPath,
                                     kept ? tr(", the old copy is kept as \"%1\"").arg(backup) : QString())));
  }
  return QString();
}

QString OdqXmlUtils::loadFromString(const QString& xml, const QString& pathPrefix, const QString& rootTag)
{
  QMutexLocker lock(&m_mutex);
  // The prefix names the place where mergeObjects puts its entries, and it also limits what
  // buildIndexes takes in. An empty root tag keeps the one already set.
  m_pathPrefix = pathPrefix;
  if (!rootTag.isEmpty())
    m_rootTag = rootTag;
  QDomDocument document;
  QString message;
  int line = 0;
  int column = 0;
  if (!kvnCheckXmlLimits(xml.toUtf8(), message, &line, &column) || !document.setContent(xml, &message, &line, &column))
    return tr("%1 - at line %2 column %3").arg(message).arg(line).arg(column);
  m_document = document;
  // With no path, saveFile has no target and answers false for a modified document; saveAs is the
  // way to write it.
  m_path.clear();
  m_copyOf.clear();
  m_fromResource = false;
  m_modified = false;
  dropIndexes();
  // Uses the objects root and filter from an earlier setFilter call. Without a root it does
  // nothing, which is not an error, so the answer is ignored.
  mergeObjects();
  return QString();
}

// ---- merging several objects --------------------------------------------------

namespace {

// One value for the whole process, not one for each document. Zero means that it has not been read
// from the settings yet.
int g_mergeLimit = 0;

// Entries whose path begins with one of these texts merge unless they say Merge="false".
const QStringList& alwaysMergedGroups()
{
  static const QStringList groups = {QStringLiteral("Entity/General"), QStringLiteral("Entity/Line Style"),
                                     QStringLiteral("Entity/Entity Style"), QStringLiteral("Entity/LineStyle"),
                                     QStringLiteral("Entity/EntityStyle")};
  return groups;
}

// The default depends on the group: an entry below "Entity/General" without a Merge attribute is
// merged, while elsewhere it takes an explicit Merge="true". The test is a plain text prefix, not
// a comparison of path parts.
bool isMerged(const QDomElement& element, const QString& path)
{
  const QString merge = element.attribute(QStringLiteral("Merge")).toLower();
  for (const QString& group : alwaysMergedGroups())
    if (path.startsWith(group))
      return merge != QLatin1String("false");
  return merge == QLatin1String("true");
}

// Appends t to the values text: each value after the separator, ":" unless a
// value holds one, then ";".
void extendValues(QString& values, const QString& text)
{
  // The first character of the list is its separator, so a reader can find it there. Values "1"
  // and "2" give ":1:2"; adding "a:b" to ":1" turns the list into ";1;a:b".
  QChar separator = values.isEmpty() ? QLatin1Char(':') : values.at(0);
  values += separator;
  if (text.contains(separator))
    values.replace(separator, QLatin1Char(';'));
  values += text;
}

// These attributes identify an entry and its kind, so a varies text in them would be meaningless;
// a difference drops the entry instead. The raw texts are compared, so "int" and "Int" count as
// different.
bool isKeyAttribute(const QString& name)
{
  return name == QLatin1String("Path") || name == QLatin1String("Name") || name == QLatin1String("Type");
}

} // namespace

// Translated, so the text depends on the language in use. The merge compares attributes with it,
// and an attribute that holds exactly this text counts as already varying.
QString OdqXmlUtils::variesText() { return QCoreApplication::translate("OdqXmlUtils", "*VARIES*"); }

int OdqXmlUtils::mergeElementLimit()
{
  // Once known, the limit is served from the cache, so a changed setting takes effect after
  // setMergeElementLimit(0).
  if (g_mergeLimit > 0)
    return g_mergeLimit;
  int limit = 5000;
  // Without the application services, or without the settings service, the default of 5000 stays.
  if (IkvnServices* app = IkvnServices::instance())
    if (IkvnAppProps* props =
          qobject_cast<IkvnAppProps*>(app->findService(QString::fromLatin1(IkvnAppProps::serviceId()))))
      limit = props->intValue(OD_T("Vars/propobjlimit"), 5000);
  g_mergeLimit = limit;
  return limit;
}

// Zero or a negative number clears the cache, and the next call to mergeElementLimit reads the
// setting again.
void OdqXmlUtils::setMergeElementLimit(int limit) { g_mergeLimit = limit > 0 ? limit : 0; }

QString OdqXmlUtils::objectsRoot() const
{
  QMutexLocker lock(&m_mutex);
  return m_objectsRoot;
}

QString OdqXmlUtils::filterValue() const
{
  QMutexLocker lock(&m_mutex);
  return m_filterValue;
}

QString OdqXmlUtils::filterAttribute() const
{
  QMutexLocker lock(&m_mutex);
  return m_filterAttribute;
}

// Empty arguments for the attribute and the root mean "keep the current one", while an empty
// filter value is a real value and selects all objects. The answer is true when a new merge was
// made.
bool OdqXmlUtils::setFilter(const QString& filterValue, const QString& filterAttribute, const QString& objectsRoot)
{
  QMutexLocker lock(&m_mutex);
  bool changed = false;
  // A root that begins with the prefix is ignored, since the merge would then take its own results
  // as input. Every text begins with an empty prefix, so no root is accepted before a prefix is
  // set.
  if (!objectsRoot.isEmpty() && !objectsRoot.startsWith(m_pathPrefix) && objectsRoot != m_objectsRoot)
  {
    m_objectsRoot = objectsRoot;
    changed = true;
  }
  if (m_objectsRoot.isEmpty())
  {
    m_filterValue.clear();
    return false;
  }
  if (!filterAttribute.isEmpty() && filterAttribute != m_filterAttribute)
  {
    m_filterAttribute = filterAttribute;
    changed = true;
  }
  // Filling in the default name does not count as a change and so does not start a merge by
  // itself.
  if (m_filterAttribute.isEmpty())
    m_filterAttribute = QStringLiteral("Filter");
  // With the same value and no other change the merged entries are still right, and the costly
  // merge is skipped.
  if (filterValue != m_filterValue)
    m_filterValue = filterValue;
  else if (!changed)
    return false;
  return mergeObjects();
}

namespace {

// The entries of the previous merge, those at or below prefix, go.
void removePreviousMerge(QDomElement& root, const QString& prefix)
{
  // The slash keeps siblings apart: with the prefix "Sel", the entry "Sel/Color" goes but
  // "Selection" stays.
  const QString below = prefix + QLatin1Char('/');
  QDomNodeList nodes = root.elementsByTagName(QStringLiteral("Property"));
  // Collected first and removed afterwards, because the node list is live and removing during the
  // loop would shift the elements not yet visited.
  QList<QDomElement> previous;
  for (int i = 0; i < nodes.count(); ++i)
  {
    const QDomElement element = nodes.at(i).toElement();
    const QString key = keyOf(element);
    if (key == prefix || key.startsWith(below))
      previous.append(element);
  }
  for (QDomElement& element : previous)
    element.parentNode().removeChild(element);
}

// The attributes of the other elements of one path merged into merged: a
// differing attribute shows the varies text, "Value" also lists each value in
// values. True when a key attribute differs, which drops the entry.
bool mergeAttributes(QDomElement& merged, const QList<QDomElement>& elements, const QString& varies, QString& values)
{
  bool dropped = false;
  // The first element is the one merged was cloned from, so the comparison starts with the second.
  for (int k = 1; k < elements.size() && !dropped; ++k)
  {
    const QDomElement other = elements.at(k);
    const QDomNamedNodeMap attributes = other.attributes();
    for (int a = 0; a < attributes.count() && !dropped; ++a)
    {
      const QDomAttr attribute = attributes.item(a).toAttr();
      const QString name = attribute.name();
      const QString value = attribute.value();
      if (name.isEmpty())
        continue;
      if ((name == QLatin1String("Skip") || name == QLatin1String("Hidden")) && qtBool(value))
        merged.setAttribute(name, QStringLiteral("true"));
      const QString mine = merged.attribute(name);
      // An attribute that merged lacks counts as a difference even when the other value is empty,
      // hence the test with hasAttribute. Once an attribute shows the varies text it stays as it
      // is.
      if ((merged.hasAttribute(name) && mine == value) || mine == varies)
        continue;
      if (name == QLatin1String("Value"))
      {
        // The list starts at the first difference, so the value held so far goes in before the
        // differing one: "1" and "2" give ":1:2".
        if (values.isEmpty())
          extendValues(values, mine);
        extendValues(values, value);
      }
      if (isKeyAttribute(name))
        dropped = true;
      else
        merged.setAttribute(name, varies);
    }
    // The loop above sees the attributes of the other element; this part finds those that merged
    // has and the other lacks. Names are collected first because the map is a live view of merged,
    // which is written below.
    const QDomNamedNodeMap mine = merged.attributes();
    QStringList missing;
    for (int a = 0; a < mine.count(); ++a)
    {
      const QString name = mine.item(a).toAttr().name();
      if (!other.hasAttribute(name))
        missing.append(name);
    }
    for (const QString& name : missing)
    {
      if (dropped)
        break;
      const QString value = merged.attribute(name);
      if (value == varies)
        continue;
      if (name == QLatin1String("Value"))
      {
        if (values.isEmpty())
          extendValues(values, value);
        // A missing Value is listed as an empty one: "5" against none gives ":5:".
        extendValues(values, QString());
      }
      if (isKeyAttribute(name))
        dropped = true;
      else
        merged.setAttribute(name, varies);
    }
  }
  return dropped;
}

} // namespace

bool OdqXmlUtils::mergeObjects()
{
  // Reached from loadFromString and setFilter with the mutex already held by the same thread.
  QMutexLocker lock(&m_mutex);
  if (m_objectsRoot.isEmpty())
  {
    m_filterValue.clear();
    return false;
  }
  QDomElement root = m_document.documentElement();
  // Merged entries need a place of their own: with an empty prefix they would
  // replace the objects' entries.
  if (root.isNull() || root.tagName() != m_rootTag || m_pathPrefix.isEmpty())
    return false;
  if (m_filterAttribute.isEmpty())
    m_filterAttribute = QStringLiteral("Filter");

  // The entries of the previous merge go.
  removePreviousMerge(root, m_pathPrefix);

  const int limit = mergeElementLimit();
  // A copy: attribute writes would make a live node list rebuild itself.
  QVector<QDomElement> elementsInOrder;
  const QDomNodeList nodes = root.elementsByTagName(QStringLiteral("Property"));
  elementsInOrder.reserve(nodes.count());
  for (int i = 0; i < nodes.count(); ++i)
    elementsInOrder.append(nodes.at(i).toElement());
  const int count = elementsInOrder.size();
  const QString objectsBelow = m_objectsRoot + QLatin1Char('/');
  const QString indexName = QStringLiteral("EntityIndex");
  // Stays -1 until the first header, so entries before it belong to no object and are skipped.
  // Each header raises it, which makes it the number of the object in document order.
  int object = -1;
  QString filter;
  int matched = 0;
  // Keeps the paths in the order in which they were first met, since the hash has none; the merged
  // entries are appended in this order.
  QStringList order;
  QMultiHash<QString, QDomElement> byPath;  // newest first
  for (int n = 0; n < count; ++n)
  {
    QDomElement element = elementsInOrder.at(n);
    const QString path = keyOf(element);
    if (path.isEmpty())
      continue;
    // An element at the root path itself starts a new object; the entries that follow below the
    // root belong to it until the next header. The document must therefore list the header before
    // its entries.
    const bool header = path == m_objectsRoot;
    if (header)
    {
      ++object;
      // The header's filter value is also written to the entries of its object, so the two agree
      // whatever the entries said.
      filter = element.attribute(m_filterAttribute);
    }
    else if (!path.startsWith(objectsBelow) || object < 0)
      continue;  // not an object's entry, or one without a header
    else if (element.attribute(m_filterAttribute) != filter)
      element.setAttribute(m_filterAttribute, filter);
    element.setAttribute(indexName, QString::number(object));
    // Past the limit the entries still get their index and filter, but none is matched, so the
    // result is the empty category below.
    if (count > limit)
      continue;
    // An object without a filter value passes under any filter, and an empty filter lets all
    // objects pass.
    if (!m_filterValue.isEmpty() && !filter.isEmpty() && filter != m_filterValue)
      continue;
    if (header)
      ++matched;
    const QList<QDomElement> held = byPath.values(path);
    if (held.isEmpty())
      order.append(path);
    // A path that does not merge keeps its first element alone. With one matched object that is
    // enough to show it; with two or more, the size check below leaves it out.
    if (!isMerged(element, path) && !held.isEmpty())
      continue;
    const QString index = QString::number(object);
    // An object counts once for each path. Without this, a path repeated inside one object could
    // reach the number of matched objects while another object lacks it.
    bool already = false;
    for (const QDomElement& other : held)
      already = already || other.attribute(indexName) == index;
    if (!already)
      byPath.insert(path, element);
  }

  // No object passed the filter, or the limit was exceeded. A category without content then stands
  // at the prefix: "A/B" gives Path "A" and Name "B".
  if (matched == 0)
  {
    QDomElement empty = m_document.createElement(QStringLiteral("Property"));
    const int slash = m_pathPrefix.lastIndexOf(QLatin1Char('/'));
    empty.setAttribute(QStringLiteral("Path"), slash < 0 ? QString() : m_pathPrefix.left(slash));
    empty.setAttribute(QStringLiteral("Name"), slash < 0 ? m_pathPrefix : m_pathPrefix.mid(slash + 1));
    empty.setAttribute(QStringLiteral("Type"), QStringLiteral("category"));
    empty.setAttribute(m_filterAttribute, m_filterValue);
    root.appendChild(empty);
  }
  else
  {
    const QString varies = variesText();
    // An entry is held back until the next one is ready, so that a category left at the very end,
    // with nothing after it, can be omitted.
    QDomElement last;
    for (const QString& path : order)
    {
      const QList<QDomElement> elements = byPath.values(path);
      // Fewer elements than matched objects means that some object lacks this path, so it is not
      // common to the selection.
      if (elements.size() < matched)
        continue;
      if (!last.isNull())
        root.appendChild(last);
      last = QDomElement();
      // The clone has no child nodes, and the object's own element stays unchanged. The newest
      // element comes first, so it supplies the starting attributes.
      QDomElement merged = elements.first().cloneNode(false).toElement();
      QString values;
      const bool dropped = mergeAttributes(merged, elements, varies, values);
      if (dropped)
        continue;
      const QString mergedPath = merged.attribute(QStringLiteral("Path"));
      // The root part of the path is replaced by the prefix: with the root "Objs" and the prefix
      // "Sel", the Path "Objs/General" becomes "Sel/General". An entry without a Path is the
      // header, which takes the prefix as its Name and carries the active filter.
      if (!mergedPath.isEmpty())
      {
        merged.setAttribute(QStringLiteral("Path"), m_pathPrefix + mergedPath.mid(m_objectsRoot.size()));
        merged.removeAttribute(m_filterAttribute);
      }
      else
      {
        merged.setAttribute(QStringLiteral("Name"), m_pathPrefix);
        merged.setAttribute(m_filterAttribute, m_filterValue);
      }
      // A varies text makes no sense as an image, a caption or a comment, so differing ones are
      // removed.
      for (const char* name : {"Image", "VisibleName", "Comment"})
        if (merged.attribute(QLatin1String(name)) == varies)
          merged.removeAttribute(QLatin1String(name));
      // The index tells the source objects apart and would name none of them in a merged entry.
      merged.removeAttribute(indexName);
      if (!values.isEmpty())
        merged.setAttribute(QStringLiteral("Values"), values);
      last = merged;
    }
    if (!last.isNull() && last.attribute(QStringLiteral("Type")) != QLatin1String("category"))
      root.appendChild(last);
  }
  m_modified = false;
  // Elements were removed and added, so cached handles and values no longer fit the document.
  dropIndexes();
  return true;
}

bool OdqXmlUtils::hasDocument() const
{
  QMutexLocker lock(&m_mutex);
  return !m_document.isNull();
}

QString OdqXmlUtils::pathPrefix() const
{
  QMutexLocker lock(&m_mutex);
  return m_pathPrefix;
}

QString OdqXmlUtils::rootTag() const
{
  QMutexLocker lock(&m_mutex);
  return m_rootTag;
}

// Expects the new document in m_document already. It writes values into entries that exist there
// and leaves their other attributes as the new document has them.
void OdqXmlUtils::carryValuesFrom(const QDomDocument& older)
{
  QDomElement root = m_document.documentElement();
  if (root.isNull())
    return;
  buildIndexes();
  const QDomNodeList nodes = older.elementsByTagName(QStringLiteral("Property"));
  QSet<QString> seen;
  for (int i = 0; i < nodes.count(); ++i)
  {
    const QDomElement element = nodes.at(i).toElement();
    const QString key = keyOf(element);
    // The first element of a key wins, as it does in buildIndexes. Elements without a Value have
    // nothing to carry.
    if (key.isEmpty() || seen.contains(key) || !element.hasAttribute(QStringLiteral("Value")))
      continue;
    seen.insert(key);
    QDomElement current = m_elements.value(key);
    if (!current.isNull())
    {
      // A value is carried if the type is still the same; text of another type might not parse. A
      // ref holds the path of its target, which is for the new document to decide.
      if (typeOf(current) == typeOf(element) && typeOf(current) != QLatin1String("ref"))
        current.setAttribute(QStringLiteral("Value"), element.attribute(QStringLiteral("Value")));
    }
    else if (element.attribute(QStringLiteral("Hidden")) == QLatin1String("true"))
      root.appendChild(m_document.importNode(element, true));
  }
  dropIndexes();
  // Makes the next saveFile write the result with fresh stamps; until then the outdated copy is
  // still on disk and would be carried over again at the next load.
  m_modified = true;
}

QString OdqXmlUtils::writableCopyPath(const QString& path, bool create)
{
  // Ordinary files are their own writable copy, so callers compare the result with the path to
  // tell the two cases apart.
  if (!path.startsWith(QLatin1Char(':')))
    return path;
  // The leading slash must go as well, because QDir::filePath returns an absolute path unchanged.
  // ":/xml/a.xml" becomes "xml/a.xml" inside the configuration folder.
  const QString relative = path.mid(path.startsWith(QLatin1String(":/")) ? 2 : 1);
  const QString target = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(relative);
  const QString folder = QFileInfo(target).absolutePath();
  if (create && !QDir().mkpath(folder))
  {
    // Said to the user: the values just set would be lost without a word.
    const QString text = tr("Unable to create folder\"%1\"").arg(folder);
    qWarning("%s", qPrintable(text));
    if (IkvnMessages* messages = kvnFindService<IkvnMessages>())
    {
      const IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
      messages->messageBox(tr("%1 Warning").arg(app ? app->applicationName() : QCoreApplication::applicationName()),
                           text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
    }
    return QString();
  }
  return target;
}

// Writes a separate export: the document keeps its own path and its modified state, and no stamps
// are added.
bool OdqXmlUtils::saveAs(const QString& path) const
{
  QMutexLocker lock(&m_mutex);
  if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  return writeDocument(m_document, path);
}

bool OdqXmlUtils::saveFile()
{
  QMutexLocker lock(&m_mutex);
  // Nothing to write is a success, so callers can save without asking first.
  if (!m_modified)
    return true;
  // A document read from a resource is written to its copy in the
  // configuration folder, stamped with the built-in file; later saves go there.
  const QString target = writableCopyPath(m_path, true);
  if (target.isEmpty())
    return false;
  // The stamps are read from the built-in file, so this must happen while m_path still names it,
  // before it is changed to the target.
  if (m_fromResource)
  {
    QDomElement root = m_document.documentElement();
    root.setAttribute(QStringLiteral("BaseSize"), QString::number(QFileInfo(m_path).size()));
    const QString born = birthTimeText(m_path);
    if (!born.isEmpty())
      root.setAttribute(QStringLiteral("BaseTime"), born);
  }
  const QFileInfo info(target);
  if (!QDir().mkpath(info.absolutePath()))
    return false;
  if (!writeDocument(m_document, target))
    return false;
  // Changed after the write succeeded; a failed save keeps the path and the modified state, so it
  // can be tried again.
  m_path = target;
  m_fromResource = false;
  m_modified = false;
  return true;
}

// Returns a handle into the live document, not a copy. A change made through it marks nothing as
// modified and leaves the indexes as they were; setPropertyValue does both. A null element means
// that the path is not indexed.
QDomElement OdqXmlUtils::findElement(const QString& path) const
{
  QMutexLocker lock(&m_mutex);
  buildIndexes();
  return m_elements.value(path);
}

// The value is left untouched when the path is not found.
bool OdqXmlUtils::findVariable(const OdString& path, OdVariant& value) const
{
  QVariant found;
  if (!findVariable(path.toQString(), found))
    return false;
  value = toOdVariant(found);
  return true;
}

// Answers false also for listed entries that carry no value, such as a category without a Value
// attribute.
bool OdqXmlUtils::findVariable(const QString& path, QVariant& value) const
{
  QMutexLocker lock(&m_mutex);
  buildIndexes();
  auto it = m_values.constFind(path);
  if (it == m_values.constEnd())
    return false;
  value = it.value();
  return true;
}

// In document order, each path once, and limited to the prefix when one is set.
QStringList OdqXmlUtils::propertyPaths() const
{
  QMutexLocker lock(&m_mutex);
  buildIndexes();
  return m_paths;
}

// Reads m_elements without building it, so the caller must have called buildIndexes. A target that
// is not indexed gives a null element.
QDomElement OdqXmlUtils::followRef(QDomElement element, int depth) const
{
  // A chain of references ends after a bounded number of steps, so a cycle
  // in a hand-edited file cannot hang the program.
  while (!element.isNull() && typeOf(element) == QLatin1String("ref"))
  {
    if (++depth > 32)
      return QDomElement();
    element = m_elements.value(element.attribute(QStringLiteral("Value")));
  }
  return element;
}

int OdqXmlUtils::propertyTypeCode(const QString& path) const
{
  QMutexLocker lock(&m_mutex);
  buildIndexes();
  const QDomElement element = followRef(m_elements.value(path));
  // The same code stands for an unknown path and for an unknown type name, so it does not tell
  // whether the entry exists.
  if (element.isNull())
    return 5000;
  return typeCodeOf(typeOf(element));
}

bool OdqXmlUtils::setPropertyValue(const QString& path, const OdVariant& value, const QString& typeName)
{
  QMutexLocker lock(&m_mutex);
  buildIndexes();
  QDomElement element = m_elements.value(path);
  // A missing entry is created if a type is given and the path has a slash after its first
  // character. "Options/Size" becomes Path "Options" and Name "Size"; a bare name is refused.
  if (element.isNull())
  {
    if (typeName.isEmpty() || path.indexOf(QLatin1Char('/'), 1) < 0)
      return false;
    QDomElement root = m_document.documentElement();
    if (root.isNull() || root.tagName() != m_rootTag)
      return false;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    element = m_document.createElement(QStringLiteral("Property"));
    element.setAttribute(QStringLiteral("Path"), path.left(slash));
    element.setAttribute(QStringLiteral("Name"), path.mid(slash + 1));
    element.setAttribute(QStringLiteral("Type"), typeName.toLower());
    // The mark lets carryValuesFrom recognise the entry later and keep it when the built-in
    // document changes.
    element.setAttribute(QStringLiteral("Hidden"), QStringLiteral("true"));
    root.appendChild(element);
    // Rebuilt at once, because followRef below looks up its targets in the index.
    dropIndexes();
    buildIndexes();
  }
  // A value set on a reference goes to the element it points to, so the reference itself keeps its
  // target path.
  element = followRef(element);
  if (element.isNull())
    return false;

  QString text;
  if (typeOf(element) == QLatin1String("colorref"))
  {
    // Colours are stored as hexadecimal text padded to six digits: 255 gives "0x0000ff", which
    // variantToUnsigned reads back.
    const unsigned int color = variantToUnsigned(toQVariant(value));
    text = QStringLiteral("0x%1").arg(color, 6, 16, QLatin1Char('0'));
  }
  else
    text = variantToText(value);
  element.setAttribute(QStringLiteral("Value"), text);
  // The values are cached in converted form, so the old one would still be returned without this.
  dropIndexes();
  m_modified = true;
  return true;
}

// Several names share a code, so a name cannot be recovered from it. The case of the name does not
// matter, and an unknown one gives 5000.
int OdqXmlUtils::typeCodeOf(const QString& typeName)
{
  static const QHash<QString, int> codes = {
    {QStringLiteral("string"), 5005},      {QStringLiteral("combo"), 6005},
    {QStringLiteral("material"), 6007},    {QStringLiteral("bool"), 290},
    {QStringLiteral("boolpictured"), 1290}, {QStringLiteral("boolnamed"), 1291},
    {QStringLiteral("button"), 1291},      {QStringLiteral("radiobutton"), 1292},
    {QStringLiteral("radio"), 1292},       {QStringLiteral("int"), 5010},
    {QStringLiteral("double"), 5001},      {QStringLiteral("distance"), 1041},
    {QStringLiteral("angle"), 50},         {QStringLiteral("colorref"), 6011},
    {QStringLiteral("odcolor"), 5011},     {QStringLiteral("folder"), 6006},
    {QStringLiteral("image"), 1204},       {QStringLiteral("grid"), 1200},
    {QStringLiteral("tree"), 1201},        {QStringLiteral("palette"), 1202},
    {QStringLiteral("filedialog"), 1203},  {QStringLiteral("file"), 1203},
    {QStringLiteral("category"), 1205},    {QStringLiteral("ref"), 1206},
    {QStringLiteral("label"), 1207},       {QStringLiteral("htmllabel"), 1207},
    {QStringLiteral("message"), 1207},     {QStringLiteral("none"), 5000},
    {QStringLiteral("row"), 5000},         {QStringLiteral("x"), 5001},
    {QStringLiteral("y"), 5001},           {QStringLiteral("z"), 5001},
    {QStringLiteral("toolbar"), 1217},     {QStringLiteral("menu"), 1217},
    {QStringLiteral("buttonsbar"), 1218},  {QStringLiteral("linetype"), 6012},
    {QStringLiteral("lineweight"), 6013},  {QStringLiteral("transparency"), 6014},
    {QStringLiteral("layer"), 6015},       {QStringLiteral("signedangle"), 1219},
    {QStringLiteral("tabcontrol"), 1220},  {QStringLiteral("font"), 6016},
  };
  return codes.value(typeName.toLower(), 5000);
}

QString OdqXmlUtils::filePath() const
{
  QMutexLocker lock(&m_mutex);
  return m_path;
}

bool OdqXmlUtils::isModified() const
{
  QMutexLocker lock(&m_mutex);
  return m_modified;
}

void OdqXmlUtils::setModified(bool modified)
{
  QMutexLocker lock(&m_mutex);
  m_modified = modified;
}

// Asks for a root element, where hasDocument asks just for a document.
bool OdqXmlUtils::isLoaded() const
{
  QMutexLocker lock(&m_mutex);
  return !m_document.documentElement().isNull();
}

// A deep copy, because QDomDocument shares its nodes on plain assignment and a caller could
// otherwise change this document outside the mutex.
QDomDocument OdqXmlUtils::document() const
{
  QMutexLocker lock(&m_mutex);
  return m_document.cloneNode(true).toDocument();
}

// Has to follow every change of the document: m_elements holds handles into it and m_values holds
// converted copies of its texts.
void OdqXmlUtils::dropIndexes()
{
  m_indexed = false;
  m_paths.clear();
  m_elements.clear();
  m_values.clear();
}

// Callable from const methods because the indexes are a cache; the caller must hold the mutex. It
// also applies the "SkipBase" elements, so the first lookup can change the document.
void OdqXmlUtils::buildIndexes() const
{
  if (m_indexed)
    return;
  // Set before the checks, so a document with the wrong root gives empty indexes and is not
  // examined again until they are dropped.
  m_indexed = true;
  QDomElement root = m_document.documentElement();
  if (root.isNull() || root.tagName() != m_rootTag)
    return;
  // The list follows the removals of "SkipBase" elements.
  const QDomNodeList nodes = root.elementsByTagName(QStringLiteral("Property"));
  // Positions stay valid although elements are removed, because a removal takes out the current
  // element, which lies behind all recorded positions.
  QHash<QString, int> firstPositions;
  for (int i = 0; i < nodes.count(); ++i)
  {
    QDomElement element = nodes.at(i).toElement();
    const QString key = keyOf(element);
    if (key.isEmpty())
      continue;
    auto first = firstPositions.constFind(key);
    // A "SkipBase" element acts as a marker: earlier elements with its key or below it get
    // Skip="true", then the marker itself goes. Without an earlier element of that key it is
    // indexed like any other.
    if (qtBool(element.attribute(QStringLiteral("SkipBase"))) && first != firstPositions.constEnd())
    {
      const QString below = key + QLatin1Char('/');
      for (int j = first.value(); j < i; ++j)
      {
        QDomElement earlier = nodes.at(j).toElement();
        const QString earlierKey = keyOf(earlier);
        if (earlierKey == key || earlierKey.startsWith(below))
          earlier.setAttribute(QStringLiteral("Skip"), QStringLiteral("true"));
      }
      element.parentNode().removeChild(element);
      // The live list has moved up by one, so the same position is visited again; otherwise the
      // next element would be missed.
      --i;
      continue;
    }
    if (first == firstPositions.constEnd())
      firstPositions.insert(key, i);
    // With a prefix set, entries outside it cannot be found through the lookups; they stay in the
    // document as input for the merge.
    if (!m_pathPrefix.isEmpty() && key != m_pathPrefix && !key.startsWith(m_pathPrefix + QLatin1Char('/')))
      continue;
    // The first element of a key wins, and later duplicates are ignored.
    if (m_elements.contains(key))
      continue;
    m_paths.append(key);
    m_elements.insert(key, element);

    const QString type = typeOf(element);
    const bool hasValue = element.hasAttribute(QStringLiteral("Value"));
    const QString text = element.attribute(QStringLiteral("Value"));
    // Converted once here by type. Text that does not parse as a number gives 0, and a "boolnamed"
    // or "button" entry with no text counts as true.
    QVariant value;
    if (type == QLatin1String("bool") || type == QLatin1String("boolpictured"))
      value = qtBool(text);
    else if (type == QLatin1String("boolnamed") || type == QLatin1String("button"))
      value = text.isEmpty() ? true : qtBool(text);
    else if (type == QLatin1String("radiobutton") || type == QLatin1String("radio"))
      value = qtBool(text);
    else if (type == QLatin1String("int"))
      value = text.toInt();
    else if (type == QLatin1String("double") || type == QLatin1String("angle") ||
             type == QLatin1String("distance") || type == QLatin1String("signedangle") ||
             type == QLatin1String("x") || type == QLatin1String("y") || type == QLatin1String("z"))
      value = text.toDouble();
    else if (type == QLatin1String("ref"))
    {
      // A reference takes the value already stored for its target, so the target has to come
      // earlier in the document. Otherwise the path is listed but has no value.
      auto it = m_values.constFind(text);
      if (it == m_values.constEnd())
        continue;
      value = it.value();
    }
    else if (!hasValue && (type == QLatin1String("category") || typeCodeOf(type) == 1207))
      continue;
    else
      value = text;
    m_values.insert(key, value);
  }
}

// ---- conversions -------------------------------------------------------------

QVariant toQVariant(const OdVariant& value)
{
  // The small integer types widen to int, so the receiving code has to deal with fewer types.
  // Types not listed give an invalid variant.
  switch (value.varType())
  {
  case OdVariant::kString:
    return value.getString().toQString();
  case OdVariant::kBool:
    return value.getBool();
  case OdVariant::kInt8:
    return int(value.getInt8());
  case OdVariant::kInt16:
    return int(value.getInt16());
  case OdVariant::kInt32:
    return int(value.getInt32());
  case OdVariant::kInt64:
    return qlonglong(value.getInt64());
  case OdVariant::kDouble:
    return value.getDouble();
  case OdVariant::kAnsiString:
    return QString::fromLocal8Bit(value.getAnsiString().c_str());
  case OdVariant::kStringArray:
  {
    QStringList list;
    for (const OdString& s : value.getStringArray())
      list.append(s.toQString());
    return list;
  }
  case OdVariant::kInt32Array:
  case OdVariant::kDoubleArray:
    return kvnToQVariant(value);
  default:
    return QVariant();
  }
}

OdVariant toOdVariant(const QVariant& value)
{
  // Types without a case go over as their text, an unsigned int among them, so a round trip does
  // not keep every type. A ULongLong travels as a signed 64-bit number.
  switch (value.userType())
  {
  case QMetaType::Bool:
    return OdVariant(value.toBool());
  case QMetaType::Int:
    return OdVariant(OdInt32(value.toInt()));
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
    return OdVariant(OdInt64(value.toLongLong()));
  case QMetaType::Double:
    return OdVariant(value.toDouble());
  default:
    return OdVariant(OdString::fromQString(value.toString()));
  }
}

QString variantToText(const QVariant& value, bool asUnsigned)
{
  const int type = value.userType();
  if (isTextType(type))
    return value.toString();
  if (type == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  // Must precede the general integer case. This type is written in hexadecimal whatever asUnsigned
  // says: 255 gives "0xFF".
  if (type == QMetaType::ULongLong)
    return QStringLiteral("0x") + QString::number(value.toULongLong(), 16).toUpper();
  if (isIntegerType(type))
  {
    if (!asUnsigned)
      return QString::number(value.toLongLong());
    // The width of the source type decides the unsigned form: -1 gives 4294967295 as an int and
    // 18446744073709551615 as a 64-bit number.
    if (type == QMetaType::LongLong || type == QMetaType::Long)
      return QString::number(qulonglong(value.toLongLong()));
    return QString::number(uint(value.toLongLong()));
  }
  return value.toString();
}

QString variantToText(const OdVariant& value, bool asUnsigned) { return variantToText(toQVariant(value), asUnsigned); }

bool variantToBool(const QVariant& value)
{
  const int type = value.userType();
  // Stricter than the reading of bool entries in buildIndexes: here "TRUE" is true but "1" is
  // false.
  if (isTextType(type))
    return value.toString().toLower() == QLatin1String("true");
  if (type == QMetaType::Bool)
    return value.toBool();
  if (isIntegerType(type))
    return value.toLongLong() != 0;
  if (isPointerType(type))
    return pointerOf(value) != 0;
  return false;
}

int variantToInt(const QVariant& value)
{
  const int type = value.userType();
  // Decimal text only: "12" gives 12, while "0x1F" does not parse and gives 0.
  if (isTextType(type))
    return value.toString().toInt();
  if (type == QMetaType::Bool)
    return value.toBool() ? 1 : 0;
  if (isIntegerType(type))
    return int(value.toLongLong());
  // Keeps the low 32 bits, so on a 64-bit platform the result identifies a pointer but cannot be
  // turned back into one.
  if (isPointerType(type))
    return int(quint32(pointerOf(value) & 0xFFFFFFFFu));
  return 0;
}

double variantToDouble(const QVariant& value)
{
  const int type = value.userType();
  if (isTextType(type))
    return value.toString().toDouble();
  if (type == QMetaType::Bool)
    return value.toBool() ? 1.0 : 0.0;
  if (isIntegerType(type))
    return double(value.toLongLong());
  if (type == QMetaType::Double || type == QMetaType::Float)
    return value.toDouble();
  return 0.0;
}

unsigned int variantToUnsigned(const QVariant& value)
{
  // Numbers convert from their own type, not through their text.
  const int type = value.userType();
  if (type == QMetaType::Bool)
    return value.toBool() ? 1u : 0u;
  // Keeps the low 32 bits, so an int of -1 gives 4294967295 instead of failing as the text "-1"
  // would.
  if (isIntegerType(type))
    return static_cast<unsigned int>(value.toULongLong());
  // Trimmed and lower-cased so that " 0XFF " passes the prefix test and gives 255. Text that does
  // not parse, or a number too large for 32 bits, gives 0.
  const QString text = variantToText(value, true).trimmed().toLower();
  bool ok = false;
  unsigned int result = 0;
  if (text.startsWith(QLatin1String("0x")))
    result = text.mid(2).toUInt(&ok, 16);
  else
    result = text.toUInt(&ok, 10);
  return ok ? result : 0u;
}
