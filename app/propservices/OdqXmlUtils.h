#ifndef ODQ_XML_UTILS_H
#define ODQ_XML_UTILS_H

// The property store: one XML property document (root "Properties" unless
// told otherwise, flat "Property" elements with Path, Name, Type, Value,
// Hidden, VisibleName), the path it came from and a modified flag. The key of an element is Path + "/"
// + Name (the Name alone when Path is empty); keys are case-sensitive.
// Every operation takes the store's recursive mutex, so readers may run on
// worker threads.
//
//   OdqXmlUtils store;
//   QString error = store.loadFile(path);      // empty on success
//   QVariant v; store.findVariable("Vars/snap", v);
//   store.setPropertyValue("Vars/snap", OdVariant(false), QString());
//   store.saveFile();                           // atomic; only when modified
//
// Indexing: an element whose "SkipBase" is true marks the earlier definitions
// of its key and of the keys below it "Skip" and leaves the document; with a
// path prefix only that key and the keys below it are indexed. A document
// read from a resource is saved to its writable copy, stamped with the size
// and creation time of the built-in file ("BaseSize", "BaseTime").
#include "OdVariant.h"

#include <QDomDocument>
#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

class OdqXmlUtils
{
public:
  OdqXmlUtils();
  ~OdqXmlUtils();
  OdqXmlUtils(const OdqXmlUtils&) = delete;
  OdqXmlUtils& operator=(const OdqXmlUtils&) = delete;

  // Loads a document; answers an error text, empty on success. An empty path
  // reloads the stored path unless preferCopy is set. "qrc:/x" reads ":/x".
  // With preferCopy a resource's writable copy is read instead when its stamp
  // matches the built-in file; a copy of an older built-in file has its values
  // carried into the new document by key and is kept as a backup ("<copy>.old").
  // On failure the previous document stays.
  QString loadFile(const QString& path, bool preferCopy = false);
  // Parses a text; a non-empty rootTag becomes the expected root tag, and the
  // path prefix (also an empty one) limits what is indexed. The file path
  // becomes empty. On failure the previous document stays.
  QString loadFromString(const QString& xml, const QString& pathPrefix = QString(),
                         const QString& rootTag = QString());
  bool hasDocument() const;

  // Several objects in one description: each object's entries follow a
  // header entry at the objects root. The merge appends, below the path
  // prefix, the entries every shown object has, with the common value or
  // "*VARIES*" (and the differing values in "Values"), and indexes only
  // those. A filter value narrows the merge to the objects whose filter
  // attribute (default "Filter") has it.
  // setFilter merges again when a setting changed; false when nothing changed
  // or there is no objects root.
  bool setFilter(const QString& filterValue, const QString& filterAttribute, const QString& objectsRoot);
  // Run by setFilter and loadFromString; false without an objects root, a
  // path prefix, or a document of the expected root tag.
  bool mergeObjects();
  QString objectsRoot() const;
  QString filterValue() const;
  QString filterAttribute() const;
  // The most "Property" elements a description may hold to be merged:
  // "Vars/propobjlimit" (default 5000), read once; a limit set here holds
  // instead (0: read again).
  static int mergeElementLimit();
  static void setMergeElementLimit(int limit);
  // The translated text of rows whose objects disagree.
  static QString variesText();

  QString pathPrefix() const;
  QString rootTag() const;
  // Writes the document when modified (true at once otherwise): to the stored
  // path, or for a document read from a resource to its copy in the
  // application's configuration folder; indented by 2, in the encoding of its
  // declaration. The file is replaced only when completely written; false
  // when it cannot be written (the old file is left as it was).
  bool saveFile();
  bool save() { return saveFile(); }
  // Writes the document to path (atomic); changes neither the stored path nor
  // the modified flag.
  bool saveAs(const QString& path) const;
  // Where a document read from path is saved: itself, or for a resource its
  // copy in the configuration folder (created with create; when that fails
  // the user is told in a warning box and the answer is empty).
  static QString writableCopyPath(const QString& path, bool create);

  // The element of a key, or a null element.
  QDomElement findElement(const QString& path) const;
  // The indexed value of a key (converted by its type, "ref" followed).
  bool findVariable(const QString& path, QVariant& value) const;
  // Every key in document order.
  QStringList propertyPaths() const;
  bool findVariable(const OdString& path, OdVariant& value) const;
  // The type code of a key's element, "ref" followed; 5000 when missing.
  int propertyTypeCode(const QString& path) const;
  int propertyKind(const QString& path) const { return propertyTypeCode(path); }
  // Sets a value (creating a hidden element under the root when the key is
  // new and a type name is given); follows "ref"; colours as "0x" + at least
  // six lower-case hex digits. Marks the document modified.
  bool setPropertyValue(const QString& path, const OdVariant& value, const QString& typeName);
  bool setVariable(const OdString& name, const OdVariant& value, const OdString& typeName)
  {
    return setPropertyValue(name.toQString(), value, typeName.toQString());
  }

  // The type code of a type name (any letter case); 5000 for unknown names.
  static int typeCodeOf(const QString& typeName);
  static int propertyKindFromType(const QString& typeName) { return typeCodeOf(typeName); }

  QString filePath() const;
  bool isModified() const;
  void setModified(bool modified);
  bool isLoaded() const;
  // A copy of the document (for readers that walk it).
  QDomDocument document() const;
  QRecursiveMutex& mutex() const { return m_mutex; }

private:
  void dropIndexes();
  void buildIndexes() const;
  QDomElement followRef(QDomElement element, int depth = 0) const;
  bool isIndexed(const QString& key) const;
  void carryValuesFrom(const QDomDocument& older);

  mutable QRecursiveMutex m_mutex;
  QDomDocument m_document;
  QString m_path;
  bool m_fromResource = false;
  // The built-in document whose writable copy is loaded, else empty.
  QString m_copyOf;
  bool m_modified = false;
  QString m_rootTag = QStringLiteral("Properties");
  QString m_pathPrefix;
  QString m_objectsRoot;
  QString m_filterValue;
  QString m_filterAttribute;
  mutable bool m_indexed = false;
  mutable QStringList m_paths;
  mutable QHash<QString, QDomElement> m_elements;
  mutable QHash<QString, QVariant> m_values;
};

// The store's conversions of values.
QString variantToText(const QVariant& value, bool asUnsigned = false);
QString variantToText(const OdVariant& value, bool asUnsigned = false);
bool variantToBool(const QVariant& value);
int variantToInt(const QVariant& value);
double variantToDouble(const QVariant& value);
// Unsigned text form, lower-cased: hexadecimal after "0x", else decimal; 0
// when it does not convert.
unsigned int variantToUnsigned(const QVariant& value);
// An OdVariant as the QVariant the store works with, and back.
QVariant toQVariant(const OdVariant& value);
OdVariant toOdVariant(const QVariant& value);

#endif
