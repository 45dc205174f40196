#ifndef ODQ_XML_UTILS_H
#define ODQ_XML_UTILS_H

// The property store: one XML property document (root "Properties", flat
// "Property" elements with Path, Name, Type, Value, Hidden, VisibleName), the
// path it came from and a modified flag. The key of an element is Path + "/"
// + Name (the Name alone when Path is empty); keys are case-sensitive.
// Every operation takes the store's recursive mutex, so readers may run on
// worker threads.
//
//   OdqXmlUtils store;
//   QString error = store.loadFile(path);      // empty on success
//   QVariant v; store.findVariable("Vars/snap", v);
//   store.setPropertyValue("Vars/snap", OdVariant(false), QString());
//   store.saveFile();                           // atomic; only when modified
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
  // reloads the stored path unless noFallback is set. "qrc:/x" reads ":/x".
  // On failure the previous document stays.
  QString loadFile(const QString& path, bool noFallback = false);
  // Writes the document when modified (true at once otherwise): to the stored
  // path, or for a document read from a resource to its copy in the
  // application's configuration folder; indented by 2, in the encoding of its
  // declaration. The file is replaced only when completely written; false
  // when it cannot be written (the old file is left as it was).
  bool saveFile();

  // The element of a key, or a null element.
  QDomElement findElement(const QString& path) const;
  // The indexed value of a key (converted by its type, "ref" followed).
  bool findVariable(const QString& path, QVariant& value) const;
  // Every key in document order.
  QStringList propertyPaths() const;
  // The type code of a key's element, "ref" followed; 5000 when missing.
  int propertyTypeCode(const QString& path) const;
  // Sets a value (creating a hidden element under the root when the key is
  // new and a type name is given); follows "ref"; colours as "0x" + at least
  // six lower-case hex digits. Marks the document modified.
  bool setPropertyValue(const QString& path, const OdVariant& value, const QString& typeName);

  // The type code of a type name (any letter case); 5000 for unknown names.
  static int typeCodeOf(const QString& typeName);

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

  mutable QRecursiveMutex m_mutex;
  QDomDocument m_document;
  QString m_path;
  bool m_fromResource = false;
  bool m_modified = false;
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
// An OdVariant as the QVariant the store works with.
QVariant toQVariant(const OdVariant& value);

#endif
