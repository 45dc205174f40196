#ifndef IKVN_DRAWING_IDENTITY_H
#define IKVN_DRAWING_IDENTITY_H

// Drawing identities and object references: a drawing's "DbGuid", the text reference
// of an object and the object and open drawing a reference names.
// The application is the provider (kvnFindService<IkvnDrawingIdentity>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdDbDatabase.h"
#include "OdDbObject.h"

#include <QCoreApplication>
#include <QString>
#include <QUuid>
#include <QtPlugin>

#define KVN_DRAWINGIDENTITY_IID "kvn.IDrawingIdentity"

class IkvnDrawingIdentity
{
public:
  virtual ~IkvnDrawingIdentity() = default;

  static constexpr const char* serviceId() { return KVN_DRAWINGIDENTITY_IID; }

  // ---- Drawing identity: 32 lower-case hexadecimal digits in the field
  // "DbGuid" of the named-objects dictionary. A "DbGuid" entry of another
  // class raises the wrong-class error.
  // The identity, made when missing. renew: a new one, the drawing's images,
  // textures and light profiles moved to the new identity's project folders
  // first; when they cannot be moved the identity stays and the answer is empty.
  virtual OdString getDbGuid(OdDbDatabase* pDb, bool renew = false)
  {
    (void)pDb; (void)renew;
    return OdString();
  }
  // full: getDbGuid with renew; otherwise a new identity, nothing moved.
  virtual OdString renewDbGuid(OdDbDatabase* pDb, bool full)
  {
    (void)pDb; (void)full;
    return OdString();
  }
  virtual bool hasDbGuid(OdDbDatabase* pDb) const
  {
    (void)pDb;
    return false;
  }
  // The stored identity, empty when none; never creates one.
  virtual OdString readDbGuid(OdDbDatabase* pDb) const
  {
    (void)pDb;
    return OdString();
  }

  // The object of a text reference ("Model", malformed, unknown, erased: a
  // null id); nesting prefixes before "|", "$", "&" are ignored. pDb null:
  // the open drawing of the reference's identity.
  virtual OdDbObjectId objectIdFromReference(const QString& reference, OdDbDatabase* pDb)
  {
    (void)reference; (void)pDb;
    return OdDbObjectId();
  }
  // The text reference of an object: the drawing identity, the class name
  // and the handle joined by "_"; empty for a null id and the block table.
  virtual QString objectReference(const OdDbObjectId& id)
  {
    (void)id;
    return QString();
  }
  virtual QString objectReferenceOf(const OdDbObject* pObject)
  {
    return pObject ? objectReference(pObject->objectId()) : QString();
  }
  // Whether a text has the form of an object reference (parts joined by "_",
  // a hexadecimal handle last); whether it names an object is not asked.
  static bool hasReferenceForm(const QString& text)
  {
    const QString bare = text.trimmed();
    bool hex = false;
    bare.section(QLatin1Char('_'), -1).toULongLong(&hex, 16);
    return bare.count(QLatin1Char('_')) >= 2 && hex;
  }
  // What a command says of an answer that is no object reference at all.
  static QString noObjectText(const QString& reference)
  {
    return QCoreApplication::translate("IkvnDrawingIdentity", "\"%1\" names no object of the drawing: an object's "
                                                               "reference is asked for.")
      .arg(reference.trimmed());
  }
  OdDbObjectId objectFromReference(const QString& reference, OdDbDatabase* pDb)
  {
    return objectIdFromReference(reference, pDb);
  }
  OdDbObjectId referenceToObjectId(const QString& reference, OdDbDatabase* pDb)
  {
    return objectIdFromReference(reference, pDb);
  }
  // The first part of every object reference of the drawing; empty for a
  // drawing without a name.
  QString databaseName(OdDbDatabase* pDb)
  {
    if (!pDb)
      return QString();
    // Every part but the class and the handle.
    const QString reference = objectReference(pDb->getNamedObjectsDictionaryId());
    return reference.count(QLatin1Char('_')) >= 2 ? reference.section(QLatin1Char('_'), 0, -3) : QString();
  }

  // The open drawing (or a reference drawing of one) of an object reference
  // or identity text; null when none.
  virtual OdDbDatabasePtr databaseFromReference(const QString& reference)
  {
    (void)reference;
    return OdDbDatabasePtr();
  }
  virtual OdDbDatabasePtr databaseFromGuid(const QUuid& guid)
  {
    (void)guid;
    return OdDbDatabasePtr();
  }

  OdString drawingIdentity(OdDbDatabase* pDb) const { return readDbGuid(pDb); }
  OdString renewDrawingIdentity(OdDbDatabase* pDb, bool full) { return renewDbGuid(pDb, full); }
  OdString databaseIdentity(OdDbDatabase* pDb, bool renew) { return getDbGuid(pDb, renew); }
  OdString databaseGuid(OdDbDatabase* pDb) { return getDbGuid(pDb, false); }
  OdString drawingGuid(OdDbDatabase* pDb) { return getDbGuid(pDb, false); }

  OdString databaseIdentifier(OdDbDatabase* pDb, bool renew) { return getDbGuid(pDb, renew); }
  // The names the import module uses.
  OdString drawingGuid(OdDbDatabase* pDb, bool renew) { return getDbGuid(pDb, renew); }
};

Q_DECLARE_INTERFACE(IkvnDrawingIdentity, KVN_DRAWINGIDENTITY_IID)

#endif
