#ifndef KVN_SAFE_OBJECT_ID_H
#define KVN_SAFE_OBJECT_ID_H

// An object reference that a tool may keep across commands. It holds one
// reference on the drawing, so the id's stub never dangles, and counts the
// drawing as closed once nobody but safe ids holds it: the next guarded query
// then gives the reference back and the safe id is empty from then on.
#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdDbObjectId.h"

class kvnSafeObjectId
{
public:
  kvnSafeObjectId() : kvnSafeObjectId(nullptr, OdDbHandle()) {}
  // The id of the handle in pDb (not created when missing); pDb is held
  // even when the handle is not found.
  kvnSafeObjectId(OdDbDatabase* pDb, const OdDbHandle& handle);
  // Looked up again through the id's handle in the id's database.
  kvnSafeObjectId(const OdDbObjectId& id); // NOLINT: converts like the bare id
  kvnSafeObjectId(const kvnSafeObjectId& other);
  kvnSafeObjectId(kvnSafeObjectId&& other) noexcept;
  ~kvnSafeObjectId();

  kvnSafeObjectId& operator=(const kvnSafeObjectId& other);
  kvnSafeObjectId& operator=(kvnSafeObjectId&& other) noexcept;
  // Holds the id's database and the id itself, without a lookup.
  void operator=(const OdDbObjectId& id);

  bool isDbValid() const { return dbValid(); }
  bool isNull() const;
  bool isValid() const;
  bool isErased() const;
  OdDbHandle getHandle() const;
  OdDbDatabase* originalDatabase() const;
  OdDbDatabase* database() const { return m_pDb; }

  // The constant conversions test the drawing; the other returns the stored id as it is.
  operator OdDbObjectId() const;
  operator OdDbObjectId() { return m_id; }
  operator OdDbStub*() const;

  // Opens while an id and a drawing are held, also when only safe ids hold the drawing.
  OdDbObjectPtr openObject(OdDb::OpenMode mode = OdDb::kForRead) const;

protected:
  bool dbValid() const;
  OdDbObjectId& asObjectID() const;

private:
  void hold(OdDbDatabase* pDb) const;
  void reset() const;
  // Reset when the drawing is no longer valid; true when it is.
  bool checked() const;

  mutable OdDbObjectId m_id;
  mutable OdDbDatabase* m_pDb = nullptr;
};

#endif
